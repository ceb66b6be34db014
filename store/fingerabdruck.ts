// What the sync step's fingerprint of a data set is made of: the counts of the eight data tables
// and the newest change times of articles, orders and tools.
//
// No index holds `updatedAt`, so a newest time can only be learnt by reading every record. That
// read happens once per page load: afterwards each table's change times are held in memory and
// patched from Dexie's change notices (only the records a commit names are read again). The other
// five tables are held as their ids, since counting the journal walks all of it. A fingerprint
// then costs a check of each table's highest id and count against what is held, and a walk over
// the held times.
import { aktuelleDb, type NorveltaDB } from "./db";
import { notizCache } from "./notizCache";
import { DATENTABELLEN } from "./sicherung";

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

type Gehalten = { size: number; keys(): IterableIterator<number> };

/** The highest id held, or undefined for none. */
function hoechsteId(g: Gehalten): number | undefined {
  let hoechste: number | undefined;
  for (const id of g.keys()) if (hoechste === undefined || id > hoechste) hoechste = id;
  return hoechste;
}

/**
 * What the database itself says, cheaply: the count of every table but the movements, and the
 * highest id of all eight. A write that passed the store (and so sent no notice) shows here as
 * a difference, and that table is read again. The movements are not counted: counting walks
 * them all, and the journal only grows, so a new one always raises the highest id.
 */
async function abgleichLesen(db: NorveltaDB) {
  const tabellen = DATENTABELLEN.map((n) => db.table(n));
  return db.transaction("r", tabellen, () =>
    Promise.all(
      tabellen.map(async (t, i) => {
        const [letzte] = await t.orderBy(":id").reverse().limit(1).primaryKeys();
        const anzahl = DATENTABELLEN[i] === "movements" ? undefined : await t.count();
        return { name: DATENTABELLEN[i], letzte: letzte as number | undefined, anzahl };
      }),
    ),
  );
}

/**
 * Counts and newest change times as of the last change notice: a commit of this page is always
 * included, one of another tab once its notice has arrived.
 */
export async function fingerabdruckDatenLesen(): Promise<FingerabdruckDaten> {
  const db = aktuelleDb();
  const kerne = { ...ZEITEN, ...IDS };
  const lesen = () =>
    Promise.all(
      (Object.keys(kerne) as (keyof typeof kerne)[]).map(
        async (name) => [name, await gehalten<Gehalten>(db, kerne[name] as never)] as const,
      ),
    ).then((l) => new Map<string, Gehalten>(l));
  let held = await lesen();
  let neu = false;
  for (const { name, letzte, anzahl } of await abgleichLesen(db)) {
    const g = held.get(name) as Gehalten;
    if (hoechsteId(g) !== letzte || (anzahl !== undefined && anzahl !== g.size)) {
      kerne[name].anfordern(db, true);
      neu = true;
    }
  }
  if (neu) held = await lesen();
  const artikel = held.get("articles") as Zeiten;
  const auftraege = held.get("auftraege") as Zeiten;
  const werkzeuge = held.get("werkzeuge") as Zeiten;
  return {
    sektionen: (held.get("sections") as Gehalten).size,
    artikel: artikel.size,
    bewegungen: (held.get("movements") as Gehalten).size,
    inventuren: (held.get("inventuren") as Gehalten).size,
    artikelNeueste: neuesteZeit(artikel.values()),
    auftraege: auftraege.size,
    auftraegeNeueste: neuesteZeit(auftraege.values()),
    kunden: (held.get("kunden") as Gehalten).size,
    werkzeuge: werkzeuge.size,
    werkzeugeNeueste: neuesteZeit(werkzeuge.values()),
    verleihe: (held.get("verleihe") as Gehalten).size,
  };
}
