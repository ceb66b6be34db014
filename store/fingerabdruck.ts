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

type Zeitentabelle = "articles" | "auftraege" | "werkzeuge";
type Zaehltabelle = "sections" | "movements" | "inventuren" | "kunden" | "verleihe";

/** Each record's change time by id: the count is the size. */
function zeitenCache(tabelle: Zeitentabelle) {
  return notizCache<{ id: number; updatedAt?: unknown }, Zeiten, true>(
    tabelle,
    async (db) => {
      const alle = await db.table<{ id: number; updatedAt?: unknown }, number>(tabelle).toArray();
      return new Map(alle.map((r) => [r.id, zeitwert(r)]));
    },
    (zeiten, _anfrage, ids, neu) => {
      ids.forEach((id, i) => {
        if (neu[i]) zeiten.set(id, zeitwert(neu[i]));
        else zeiten.delete(id);
      });
    },
  );
}

/** The ids alone, read from the key range without the records: the count is the size. */
function idCache(tabelle: Zaehltabelle) {
  return notizCache<unknown, Set<number>, true>(
    tabelle,
    async (db) => new Set((await db.table(tabelle).toCollection().primaryKeys()) as number[]),
    (ids, _anfrage, geaendert, neu) => {
      geaendert.forEach((id, i) => {
        if (neu[i]) ids.add(id);
        else ids.delete(id);
      });
    },
  );
}

const ZEITEN = {
  articles: zeitenCache("articles"),
  auftraege: zeitenCache("auftraege"),
  werkzeuge: zeitenCache("werkzeuge"),
};

const IDS = {
  sections: idCache("sections"),
  movements: idCache("movements"),
  inventuren: idCache("inventuren"),
  kunden: idCache("kunden"),
  verleihe: idCache("verleihe"),
};

/**
 * What `kern` holds for `db` once every change notice received so far is worked off. The first
 * call of a database reads the table and from then on follows it for the page's life.
 */
async function gehalten<D>(
  db: NorveltaDB,
  kern: ReturnType<typeof notizCache<never, D, true>>,
): Promise<D> {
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
    if (kern.abgeglichen(db) && n.daten) return n.daten;
    await kern.ruhe(db);
  }
}

/**
 * Counts and newest change times as of the last change notice: a commit of this page is always
 * included, one of another tab once its notice has arrived.
 */
export async function fingerabdruckDatenLesen(): Promise<FingerabdruckDaten> {
  const db = aktuelleDb();
  const [artikel, auftraege, werkzeuge] = await Promise.all([
    gehalten(db, ZEITEN.articles),
    gehalten(db, ZEITEN.auftraege),
    gehalten(db, ZEITEN.werkzeuge),
  ]);
  const [sektionen, bewegungen, inventuren, kunden, verleihe] = await Promise.all([
    gehalten(db, IDS.sections),
    gehalten(db, IDS.movements),
    gehalten(db, IDS.inventuren),
    gehalten(db, IDS.kunden),
    gehalten(db, IDS.verleihe),
  ]);
  return {
    sektionen: sektionen.size,
    artikel: artikel.size,
    bewegungen: bewegungen.size,
    inventuren: inventuren.size,
    artikelNeueste: neuesteZeit(artikel.values()),
    auftraege: auftraege.size,
    auftraegeNeueste: neuesteZeit(auftraege.values()),
    kunden: kunden.size,
    werkzeuge: werkzeuge.size,
    werkzeugeNeueste: neuesteZeit(werkzeuge.values()),
    verleihe: verleihe.size,
  };
}
