// The movement journal as the pages read it, and the reversal of one movement.
import { useLiveQuery } from "dexie-react-hooks";
import { bucheBestand } from "./bestand";
import { db } from "./db";
import { bewegungenFiltern, JOURNAL_LIMIT, stornoNotiz, type JournalFilter } from "./journal";
import type { Artikel, Bewegung } from "@/basis/typen";

/** The newest movements through the time index, never the whole table; ties newest id first. */
export function neuesteBewegungenLesen(anzahl = JOURNAL_LIMIT): Promise<Bewegung[]> {
  return db.movements.orderBy("createdAt").reverse().limit(anzahl).toArray();
}

/** The whole journal through the time index, newest first; ties newest id first. */
export function alleBewegungenLesen(): Promise<Bewegung[]> {
  return db.movements.orderBy("createdAt").reverse().toArray();
}

export function useNeuesteBewegungen(anzahl = JOURNAL_LIMIT): Bewegung[] | undefined {
  return useLiveQuery(() => neuesteBewegungenLesen(anzahl), [anzahl]);
}

/** The newest 300 movements with the journal's filters; `undefined` while loading. */
export function useBewegungen(filter: JournalFilter): Bewegung[] | undefined {
  const liste = useNeuesteBewegungen();
  // The period bound is taken at every render, so "today" moves on with the clock.
  return liste && bewegungenFiltern(liste, filter, new Date());
}

export async function artikelLesen(id: number): Promise<Artikel | undefined> {
  return db.articles.get(id);
}

/** Books the counter-movement of `b`; resolves to the new stock. */
export async function bewegungStornieren(b: Bewegung): Promise<number> {
  return bucheBestand(b.articleId, -b.delta, "korrektur", stornoNotiz(b));
}
