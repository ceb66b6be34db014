// Reads of the start page, the reorder proposals and the recommendations engine. Recent
// movements come through the `createdAt` index; the journal is never read whole here.
import Dexie from "dexie";
import { useLiveQuery } from "dexie-react-hooks";
import { useAlleArtikel } from "./artikelCache";
import { db } from "./db";
import { planParsen } from "@/plan/lagerplan";
import { getMeta, setMeta } from "./meta";
import type { Artikel, Auftrag, Bewegung, Inventur, Sektion, Werkzeug } from "./typen";

/** All articles, and the movements whose `createdAt` lies strictly after `beginn`. */
export async function artikelUndBewegungenSeit(
  beginn: Date,
): Promise<{ artikel: Artikel[]; bewegungen: Bewegung[] }> {
  const [artikel, bewegungen] = await Promise.all([
    db.articles.toArray(),
    db.movements.where("createdAt").above(beginn).toArray(),
  ]);
  return { artikel, bewegungen };
}

/**
 * The five tables of the recommendations engine in one snapshot. Its rules look back at most
 * 180 days except for "was this article ever withdrawn", so the journal is read through the
 * `createdAt` index from `beginn` on; `artikelMitEntnahmeVor` answers the rest.
 */
export async function empfehlungsDatenLesen(beginn: Date): Promise<{
  artikel: Artikel[];
  bewegungen: Bewegung[];
  inventuren: Inventur[];
  werkzeuge: Werkzeug[];
  auftraege: Auftrag[];
}> {
  return db.transaction(
    "r",
    [db.articles, db.movements, db.inventuren, db.werkzeuge, db.auftraege],
    async () => {
      const [artikel, bewegungen, inventuren, werkzeuge, auftraege] = await Promise.all([
        db.articles.toArray(),
        db.movements.where("createdAt").aboveOrEqual(beginn).toArray(),
        db.inventuren.toArray(),
        db.werkzeuge.toArray(),
        db.auftraege.toArray(),
      ]);
      return { artikel, bewegungen, inventuren, werkzeuge, auftraege };
    },
  );
}

/** Which of these articles have a withdrawal booked before `vor`. */
export async function artikelMitEntnahmeVor(ids: number[], vor: Date): Promise<Set<number>> {
  if (ids.length === 0) return new Set();
  const treffer = await db.movements
    .where("articleId")
    .anyOf(ids)
    .filter((m) => m.typ === "entnahme" && new Date(m.createdAt).getTime() < vor.getTime())
    .toArray();
  return new Set(treffer.map((m) => m.articleId));
}

export function planTextLesen(): Promise<string | null> {
  return getMeta("lagerplan");
}

/** Local midnight at the start of the day of `jetzt`. */
export function lokaleMitternacht(jetzt = new Date()): Date {
  return new Date(jetzt.getFullYear(), jetzt.getMonth(), jetzt.getDate());
}

export function useSektionen(): Sektion[] | undefined {
  return useLiveQuery(() => db.sections.toArray(), []);
}

/** All articles in key order; `undefined` while loading. */
export function useArtikelListe(): Artikel[] | undefined {
  return useAlleArtikel();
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

export function useMetaWert(key: string): string | null | undefined {
  return useLiveQuery(() => getMeta(key), [key]);
}

/** Resolves once the page has no other work queued (soon, where idle callbacks are missing). */
function ruhigerMoment(): Promise<void> {
  return new Promise((weiter) => {
    if (typeof requestIdleCallback === "function")
      requestIdleCallback(() => weiter(), { timeout: 1000 });
    else setTimeout(weiter, 0);
  });
}

/**
 * Runs a heavy `rechnen` inside a live query: again after every committed change to what it
 * reads. It starts when the page is idle, after the other live queries of the same change have
 * answered and rendered, so that the key figures never wait for its large reads.
 */
export function useLiveBerechnung<T>(rechnen: () => Promise<T>, deps: unknown[]): T | undefined {
  return useLiveQuery(async () => {
    await Dexie.waitFor(ruhigerMoment());
    return rechnen();
  }, deps);
}

export interface LeitfadenStand {
  /** Shelves of the stored plan when the page was mounted. */
  regale: number;
  cloud: boolean;
  ausgeblendet: boolean;
}

/** The checklist values that are read once on mounting. */
export async function leitfadenStandLesen(): Promise<LeitfadenStand> {
  const [plan, syncZuletzt, weg] = await Promise.all([
    getMeta("lagerplan"),
    getMeta("syncZuletzt"),
    getMeta("onboardingWeg"),
  ]);
  return {
    regale: planParsen(plan).regale.length,
    cloud: !!syncZuletzt,
    ausgeblendet: weg === "1",
  };
}

export function leitfadenAusblenden(): Promise<void> {
  return setMeta("onboardingWeg", "1");
}
