// What the sync step's fingerprint of a data set is made of: the counts of the eight data tables
// and the newest change times of articles, orders and tools.
//
// No index holds `updatedAt`, so a newest time can only be learnt by reading every record. That
// read happens once per page load: afterwards each table's change times are held in memory and
// patched from Dexie's change notices (only the records a commit names are read again), and a
// fingerprint costs eight native counts and a walk over the held times.
import { aktuelleDb, type NorveltaDB } from "./db";
import { notizCache } from "./notizCache";

export interface FingerabdruckDaten {
  sektionen: number;
  artikel: number;
  bewegungen: number;
  inventuren: number;
  /** Newest `updatedAt` of the articles in ms, from 0; NaN when one has no valid time. */
  artikelNeueste: number;
  auftraege: number;
  auftraegeNeueste: number;
  kunden: number;
  werkzeuge: number;
  werkzeugeNeueste: number;
  verleihe: number;
}

type Zeiten = Map<number, number>;

/** The change time as the fingerprint counts it: NaN for a missing or invalid one. */
function zeitwert(r: { updatedAt?: unknown } | undefined): number {
  return new Date(r?.updatedAt as Date).getTime();
}

/** Largest time from 0; one NaN makes the result NaN on purpose, so a bad record shows. */
export function neuesteZeit(zeiten: Iterable<number>): number {
  let neueste = 0;
  for (const t of zeiten) neueste = Math.max(neueste, t);
  return neueste;
}

function zeitenCache(tabelle: "articles" | "auftraege" | "werkzeuge") {
  return notizCache<{ id: number; updatedAt?: unknown }, Zeiten, true>(
    tabelle,
    async (db) => {
      const alle = await db.table<{ id: number; updatedAt?: unknown }, number>(tabelle).toArray();
      return new Map(alle.map((r) => [r.id, zeitwert(r)]));
    },
    (zeiten, _anfrage, ids, neu) => {
      ids.forEach((id, i) => {
        const r = neu[i];
        if (r) zeiten.set(id, zeitwert(r));
        else zeiten.delete(id);
      });
    },
  );
}

const CACHES = {
  articles: zeitenCache("articles"),
  auftraege: zeitenCache("auftraege"),
  werkzeuge: zeitenCache("werkzeuge"),
};

/**
 * The newest change time of `tabelle` once every change notice received so far is worked off.
 * The first call of a database reads the table and from then on follows it for the page's life.
 */
async function neuesteVon(db: NorveltaDB, tabelle: keyof typeof CACHES): Promise<number> {
  const kern = CACHES[tabelle];
  const n = kern.zustand(db);
  if (n.anfrage === null) {
    kern.abonnieren(db, () => undefined);
    kern.anfordern(db, true);
  }
  for (;;) {
    if (n.fehler !== undefined) {
      // The next call reads the table again.
      const fehler = n.fehler;
      kern.anfordern(db, true);
      throw fehler;
    }
    if (kern.abgeglichen(db) && n.daten) return neuesteZeit(n.daten.values());
    await kern.ruhe(db);
  }
}

/**
 * The counts of the eight tables, read side by side in one read-only transaction, and the newest
 * change times as of the last change notice (a commit of this page is always included).
 */
export async function fingerabdruckDatenLesen(): Promise<FingerabdruckDaten> {
  const db = aktuelleDb();
  const tabellen = [
    db.sections,
    db.articles,
    db.movements,
    db.inventuren,
    db.auftraege,
    db.kunden,
    db.werkzeuge,
    db.verleihe,
  ];
  const [sektionen, artikel, bewegungen, inventuren, auftraege, kunden, werkzeuge, verleihe] =
    await db.transaction("r", tabellen, () => Promise.all(tabellen.map((t) => t.count())));
  const [artikelNeueste, auftraegeNeueste, werkzeugeNeueste] = await Promise.all([
    neuesteVon(db, "articles"),
    neuesteVon(db, "auftraege"),
    neuesteVon(db, "werkzeuge"),
  ]);
  return {
    sektionen,
    artikel,
    bewegungen,
    inventuren,
    artikelNeueste,
    auftraege,
    auftraegeNeueste,
    kunden,
    werkzeuge,
    werkzeugeNeueste,
    verleihe,
  };
}
