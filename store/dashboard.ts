// Reads of the start page, the reorder proposals and the recommendations engine. Recent
// movements come through the `createdAt` index; the journal is never read whole here.
import Dexie from "dexie";
import { useLiveQuery } from "dexie-react-hooks";
import { useCallback, useRef, useSyncExternalStore } from "react";
import {
  artikelAbgeglichen,
  artikelAbonnieren,
  artikelAbwarten,
  artikelAenderungen,
  artikelStand,
  ohneFotoBytes,
} from "./artikelCache";
import {
  bewegungenAb,
  bewegungsfensterAbgeglichen,
  bewegungsfensterAbonnieren,
  bewegungsfensterAenderungen,
} from "./bewegungsfenster";
import { aktuelleDb, db, type NorveltaDB } from "./db";
import type { MetaSchluessel } from "@/basis/kennungen";
import { letzteEntnahmenVor } from "./ki";
import { imLeerlauf } from "./leerlauf";
import { getMeta } from "./meta";
import type { ArtikelEintrag, Auftrag, Bewegung, Inventur, Werkzeug } from "@/basis/typen";
import { lokaleMitternacht } from "@/basis/zeit";

/**
 * All articles without their photos' bytes, and the movements whose `createdAt` lies strictly
 * after `beginn`.
 */
export async function artikelUndBewegungenSeit(
  beginn: Date,
): Promise<{ artikel: ArtikelEintrag[]; bewegungen: Bewegung[] }> {
  const [artikel, bewegungen] = await Promise.all([
    db.articles.toArray(),
    db.movements.where("createdAt").above(beginn).toArray(),
  ]);
  return { artikel: artikel.map(ohneFotoBytes), bewegungen };
}

/**
 * The articles and the movements from `beginn` on, from the memory of both, once each has taken
 * in every notice received and neither changed while the other was awaited.
 */
async function artikelUndFensterAbgeglichen(
  d: NorveltaDB,
  beginn: Date,
): Promise<{ artikel: ArtikelEintrag[]; bewegungen: Bewegung[] }> {
  const weg = [
    artikelAbonnieren(d, () => undefined),
    bewegungsfensterAbonnieren(d, () => undefined),
  ];
  try {
    for (;;) {
      const [artikel, [bewegungen, stand]] = await Promise.all([
        artikelAbwarten(d),
        bewegungenAb(d, beginn).then((l) => [l, bewegungsfensterAenderungen(d)] as const),
      ]);
      if (
        artikelAbgeglichen(d) &&
        bewegungsfensterAbgeglichen(d) &&
        artikelStand(d) === artikel &&
        bewegungsfensterAenderungen(d) === stand
      )
        return { artikel, bewegungen };
    }
  } finally {
    for (const w of weg) w();
  }
}

/**
 * The same answer as `artikelUndBewegungenSeit`, from the articles and recent movements held in
 * memory (read on first use, then patched from change notices), so that asking again after a
 * booking costs the booked records, not the tables. Whoever asks repeatedly keeps the memory
 * held meanwhile (`useBestandImSpeicher`); otherwise it is let go after each answer.
 */
export function artikelUndBewegungenSeitImSpeicher(
  beginn: Date,
): Promise<{ artikel: ArtikelEintrag[]; bewegungen: Bewegung[] }> {
  // Times are whole milliseconds: "after beginn" is "at or after beginn + 1 ms".
  return artikelUndFensterAbgeglichen(aktuelleDb(), new Date(beginn.getTime() + 1));
}

/**
 * The five tables of the recommendations engine, as far as its rules look. They look back at
 * most 180 days except for "was this article ever withdrawn", so only the movements from
 * `beginn` on are taken; `artikelMitEntnahmeVor` answers the rest. Of the orders only the offers
 * count, of the tools only the lent ones: both come through their status index, not read whole.
 * Articles and those movements come from memory (a booking would otherwise cost reading months
 * of the journal again); a commit whose notice is still on its way can leave them a step apart,
 * and its notice then starts the next run of `useLiveBerechnung`.
 */
export async function empfehlungsDatenLesen(beginn: Date): Promise<{
  artikel: ArtikelEintrag[];
  bewegungen: Bewegung[];
  inventuren: Inventur[];
  werkzeuge: Werkzeug[];
  auftraege: Auftrag[];
}> {
  const [{ artikel, bewegungen }, { inventuren, werkzeuge, auftraege }] = await Promise.all([
    artikelUndFensterAbgeglichen(aktuelleDb(), beginn),
    db.transaction("r", [db.inventuren, db.werkzeuge, db.auftraege], async () => {
      const [inventuren, werkzeuge, auftraege] = await Promise.all([
        db.inventuren.toArray(),
        db.werkzeuge.where("status").equals("verliehen").toArray(),
        db.auftraege.where("status").equals("angebot").toArray(),
      ]);
      return { inventuren, werkzeuge, auftraege };
    }),
  ]);
  return { artikel, bewegungen, inventuren, werkzeuge, auftraege };
}

/**
 * Which of these articles have a withdrawal booked before `vor`. Many candidates are cheaper to
 * find in one read of the older journal than article by article, which the lookup decides.
 */
export async function artikelMitEntnahmeVor(ids: number[], vor: Date): Promise<Set<number>> {
  return new Set((await letzteEntnahmenVor(ids, vor)).keys());
}

/** The `anzahl` newest movements, newest first. */
export function useLetzteBewegungen(anzahl: number): Bewegung[] | undefined {
  return useLiveQuery(
    () => db.movements.orderBy("createdAt").reverse().limit(anzahl).toArray(),
    [anzahl],
  );
}

/** Movements after local midnight; `takt` changes when the day may have changed. */
export function useBewegungenHeute(takt: number): number | undefined {
  return useLiveQuery(
    () => db.movements.where("createdAt").above(lokaleMitternacht()).count(),
    [takt],
  );
}

export function useWerkzeugListe(takt: number): Werkzeug[] | undefined {
  return useLiveQuery(() => db.werkzeuge.toArray(), [takt]);
}

export function useAuftragZahlen(): { alle: number; angebote: number } | undefined {
  return useLiveQuery(async () => {
    const [alle, angebote] = await Promise.all([
      db.auftraege.count(),
      db.auftraege.where("status").equals("angebot").count(),
    ]);
    return { alle, angebote };
  }, []);
}

export function useMetaWert(key: MetaSchluessel): string | null | undefined {
  return useLiveQuery(() => getMeta(key), [key]);
}

/** Resolves once the page has no other work queued (soon, where idle callbacks are missing). */
function ruhigerMoment(): Promise<void> {
  return new Promise((weiter) => imLeerlauf(weiter));
}

/** Changes taken in by the articles and the recent movements held in memory. */
function speicherStand(d: NorveltaDB): string {
  return `${artikelAenderungen(d)}:${bewegungsfensterAenderungen(d)}`;
}

/**
 * Runs a heavy `rechnen` inside a live query: again after every committed change to what it
 * reads, from the database or from the articles and recent movements held in memory (which it
 * keeps held while mounted). It starts when the page is idle, after the other live queries of
 * the same change have answered and rendered, so that the key figures never wait for it; and
 * not before `bereit` holds, which the page sets once its first figures are in, so that the
 * heavy reads do not queue in front of theirs either.
 */
export function useLiveBerechnung<T>(
  rechnen: () => Promise<T>,
  deps: unknown[],
  bereit = true,
): T | undefined {
  const d = aktuelleDb();
  const abonnieren = useCallback(
    (hoerer: () => void) => {
      const weg = [artikelAbonnieren(d, hoerer), bewegungsfensterAbonnieren(d, hoerer)];
      return () => weg.forEach((w) => w());
    },
    [d],
  );
  const stand = useSyncExternalStore(
    abonnieren,
    () => speicherStand(d),
    () => "",
  );
  const letzte = useRef<T | undefined>(undefined);
  return useLiveQuery(async () => {
    if (!bereit) return undefined;
    await Dexie.waitFor(ruhigerMoment());
    // Memory moved on while waiting: a newer run replaces this one, so spare the work.
    if (speicherStand(d) !== stand) return letzte.current;
    const ergebnis = await rechnen();
    letzte.current = ergebnis;
    return ergebnis;
  }, [...deps, stand, bereit]);
}
