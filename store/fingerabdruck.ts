// What the sync step's fingerprint of a data set is made of: the counts of the eight data tables,
// the newest change times of articles, orders and tools, and a check value of every table's
// content. The counts and times alone miss an edit that changes neither (a customer's address,
// a section's name, a lending's return, a change time set behind the newest by a slower clock),
// so each record's stored form is hashed as well, and a table's check value is the sum of its
// records' hashes. Being a function of the stored data alone, it means the same after a reload
// and in every window. The movements are only ever added (every booking writes a new one), so
// their ids stand for their content.
//
// No index holds `updatedAt`, and no index can hash a record, so both can only be learnt by
// reading every record. That read happens once per page load: afterwards each table's marks are
// held in memory and patched from Dexie's change notices (only the records a commit names are
// read again), with the sums kept up to date. A fingerprint then costs a check of each table's
// highest id and count against what is held, and a walk over the held times.
import { istDateiinhalt } from "@/basis/datei";
import { aktuelleDb, type NorveltaDB } from "./db";
import { notizCache } from "./notizCache";
import { DATENTABELLEN, type Datentabelle } from "./sicherung";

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
  /** Each table's check value over its records' content (16 hexadecimal digits). */
  inhalt: Record<Datentabelle, string>;
}

/** The change time as the fingerprint counts it: NaN for a missing or invalid one. */
function zeitwert(r: Record<string, unknown>): number {
  return new Date(r.updatedAt as Date).getTime();
}

/**
 * Two 32-bit hashes of `text` (the mixing of the public-domain cyrb53). A table's sums change
 * exactly when a record's hashes do, so an edit goes unnoticed only when both hashes of the
 * record come out as before: a chance of the order of one in 2^53.
 */
export function textPruefwert(text: string): [number, number] {
  let a = 0xdeadbeef;
  let b = 0x41c6ce57;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    a = Math.imul(a ^ c, 2654435761);
    b = Math.imul(b ^ c, 1597334677);
  }
  a = Math.imul(a ^ (a >>> 16), 2246822507) ^ Math.imul(b ^ (b >>> 13), 3266489909);
  b = Math.imul(b ^ (b >>> 16), 2246822507) ^ Math.imul(a ^ (a >>> 13), 3266489909);
  return [a >>> 0, b >>> 0];
}

function hex(a: number, b: number): string {
  return a.toString(16).padStart(8, "0") + b.toString(16).padStart(8, "0");
}

/** `textPruefwert` as 16 hexadecimal digits. */
export function textPruefwertHex(text: string): string {
  return hex(...textPruefwert(text));
}

/** The record's stored form as text; a photo counts by its type and size, as JSON sees no bytes. */
function datensatzText(r: Record<string, unknown>): string {
  const bild = r.bild;
  if (bild instanceof Blob) return JSON.stringify({ ...r, bild: [bild.type, bild.size] });
  if (istDateiinhalt(bild))
    return JSON.stringify({ ...r, bild: [bild.typ, bild.bytes.byteLength] });
  return JSON.stringify(r);
}

/** A record's marks: its change time and the two hashes of its content. */
interface Spur {
  zeit: number;
  a: number;
  b: number;
}

/** What is held of a table: the ids (their count is the table's), and the sums of the hashes. */
interface Gehalten {
  ids: { size: number; keys(): IterableIterator<number> };
  a: number;
  b: number;
}

interface Inhalt extends Gehalten {
  ids: Map<number, Spur>;
}

type Datensatz = { id: number } & Record<string, unknown>;

function aufnehmen(g: Inhalt, r: Datensatz): void {
  const [a, b] = textPruefwert(datensatzText(r));
  g.ids.set(r.id, { zeit: zeitwert(r), a, b });
  g.a = (g.a + a) >>> 0;
  g.b = (g.b + b) >>> 0;
}

function entfernen(g: Inhalt, id: number): void {
  const alt = g.ids.get(id);
  if (!alt) return;
  g.ids.delete(id);
  g.a = (g.a - alt.a) >>> 0;
  g.b = (g.b - alt.b) >>> 0;
}

/** Each record's marks by id. */
function inhaltCache(tabelle: Exclude<Datentabelle, "movements">) {
  return notizCache<Datensatz, Inhalt, true>(
    tabelle,
    async (db) => {
      const g: Inhalt = { ids: new Map(), a: 0, b: 0 };
      for (const r of await db.table<Datensatz, number>(tabelle).toArray()) aufnehmen(g, r);
      return g;
    },
    (g, _anfrage, ids, neu) => {
      ids.forEach((id, i) => {
        entfernen(g, id);
        const r = neu[i];
        if (r) aufnehmen(g, r);
      });
    },
  );
}

/** The hashes of a movement: of its id alone (a movement never changes once written). */
function idPruefwert(id: number): [number, number] {
  return [
    Math.imul(id ^ 0x9e3779b9, 0x85ebca6b) >>> 0,
    Math.imul(id ^ 0x7f4a7c15, 0xc2b2ae35) >>> 0,
  ];
}

interface Ids extends Gehalten {
  ids: Set<number>;
}

function idAufnehmen(g: Ids, id: number, dazu: boolean): void {
  if (g.ids.has(id) === dazu) return;
  const [a, b] = idPruefwert(id);
  if (dazu) {
    g.ids.add(id);
    g.a = (g.a + a) >>> 0;
    g.b = (g.b + b) >>> 0;
  } else {
    g.ids.delete(id);
    g.a = (g.a - a) >>> 0;
    g.b = (g.b - b) >>> 0;
  }
}

/** The ids alone, read from the key range without the records. */
function idCache(tabelle: "movements") {
  return notizCache<unknown, Ids, true>(
    tabelle,
    async (db) => {
      const g: Ids = { ids: new Set(), a: 0, b: 0 };
      const ids = (await db.table(tabelle).toCollection().primaryKeys()) as number[];
      for (const id of ids) idAufnehmen(g, id, true);
      return g;
    },
    (g, _anfrage, geaendert, neu) => {
      geaendert.forEach((id, i) => idAufnehmen(g, id, neu[i] !== undefined));
    },
  );
}

const KERNE = {
  sections: inhaltCache("sections"),
  articles: inhaltCache("articles"),
  movements: idCache("movements"),
  inventuren: inhaltCache("inventuren"),
  auftraege: inhaltCache("auftraege"),
  kunden: inhaltCache("kunden"),
  werkzeuge: inhaltCache("werkzeuge"),
  verleihe: inhaltCache("verleihe"),
} satisfies Record<Datentabelle, unknown>;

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

/** Largest change time from 0; one NaN makes the result NaN on purpose, so a bad record shows. */
function neuesteZeit(g: Inhalt): number {
  let neueste = 0;
  for (const s of g.ids.values()) neueste = Math.max(neueste, s.zeit);
  return neueste;
}

/** The highest id held, or undefined for none. */
function hoechsteId(g: Gehalten): number | undefined {
  let hoechste: number | undefined;
  for (const id of g.ids.keys()) if (hoechste === undefined || id > hoechste) hoechste = id;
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
 * Counts, newest change times and check values as of the last change notice: a commit of this
 * page is always included, one of another tab once its notice has arrived.
 */
export async function fingerabdruckDatenLesen(): Promise<FingerabdruckDaten> {
  const db = aktuelleDb();
  const lesen = () =>
    Promise.all(
      DATENTABELLEN.map(
        async (name) => [name, await gehalten<Gehalten>(db, KERNE[name] as never)] as const,
      ),
    ).then((l) => new Map<Datentabelle, Gehalten>(l));
  let held = await lesen();
  let neu = false;
  for (const { name, letzte, anzahl } of await abgleichLesen(db)) {
    const g = held.get(name) as Gehalten;
    if (hoechsteId(g) !== letzte || (anzahl !== undefined && anzahl !== g.ids.size)) {
      KERNE[name].anfordern(db, true);
      neu = true;
    }
  }
  if (neu) held = await lesen();
  const anzahl = (name: Datentabelle) => (held.get(name) as Gehalten).ids.size;
  const neueste = (name: Datentabelle) => neuesteZeit(held.get(name) as Inhalt);
  const inhalt = Object.fromEntries(
    DATENTABELLEN.map((name) => {
      const g = held.get(name) as Gehalten;
      return [name, hex(g.a, g.b)];
    }),
  ) as Record<Datentabelle, string>;
  return {
    sektionen: anzahl("sections"),
    artikel: anzahl("articles"),
    bewegungen: anzahl("movements"),
    inventuren: anzahl("inventuren"),
    artikelNeueste: neueste("articles"),
    auftraege: anzahl("auftraege"),
    auftraegeNeueste: neueste("auftraege"),
    kunden: anzahl("kunden"),
    werkzeuge: anzahl("werkzeuge"),
    werkzeugeNeueste: neueste("werkzeuge"),
    verleihe: anzahl("verleihe"),
    inhalt,
  };
}
