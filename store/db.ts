// The one database object of a page load, chosen by the identity stored on the device.
import Dexie, { type EntityTable, type Table } from "dexie";
import type {
  Artikel,
  Auftrag,
  Bewegung,
  Dokument,
  Inventur,
  Kunde,
  MetaEintrag,
  Sektion,
  Verleih,
  Werkzeug,
} from "@/basis/typen";
import { DB_DEMO, DB_KONTO_PREFIX, DB_OHNE_KONTO, SPEICHER } from "@/basis/kennungen";
import { AppFehler } from "@/basis/fehler";
import { HOECHSTE_VERSION, SCHEMA_VERSIONEN } from "./schema";
import { schreibSperre } from "./schreibSperre";

export type NorveltaDB = Dexie & {
  sections: EntityTable<Sektion, "id">;
  articles: EntityTable<Artikel, "id">;
  movements: EntityTable<Bewegung, "id">;
  inventuren: EntityTable<Inventur, "id">;
  meta: Table<MetaEintrag, string>;
  auftraege: EntityTable<Auftrag, "id">;
  kunden: EntityTable<Kunde, "id">;
  werkzeuge: EntityTable<Werkzeug, "id">;
  verleihe: EntityTable<Verleih, "id">;
  dokumente: EntityTable<Dokument, "id">;
};

export { DB_DEMO, DB_KONTO_PREFIX, DB_OHNE_KONTO };

/** Database name for the identity in local storage: account, demo mode, or none. */
export function datenbankNameWaehlen(speicher?: Pick<Storage, "getItem">): string {
  try {
    const s = speicher ?? globalThis.localStorage;
    if (!s) return DB_OHNE_KONTO;
    const aktiv = s.getItem(SPEICHER.aktiv);
    if (aktiv) return DB_KONTO_PREFIX + aktiv;
    if (s.getItem(SPEICHER.demo) === "1") return DB_DEMO;
  } catch {
    // Storage not available (privacy mode, sandbox): the page runs without an identity.
  }
  return DB_OHNE_KONTO;
}

// The browser closes a connection on its own only when the storage beneath it failed (WebKit's
// storage process died, the site's data were cleared). Until the page loads afresh the engine may
// refuse every new open of this document, so the frame offers the new load instead of the page.
let verbindungWeg = false;
const verbindungHoerer = new Set<() => void>();

function verbindungVerloren(): void {
  if (verbindungWeg) return;
  verbindungWeg = true;
  for (const h of verbindungHoerer) h();
}

// Data of a newer release, refused at the open. A page whose reads wait in a cache would only
// stay empty, so the frame shows why in its place, as for a lost connection.
let datenNeuer = false;

function neuereDatenAbgelehnt(): void {
  if (datenNeuer) return;
  datenNeuer = true;
  for (const h of verbindungHoerer) h();
}

/** Whether this page load refused to open data written by a newer release. */
export function sindDatenNeuer(): boolean {
  return datenNeuer;
}

/** Whether the browser has closed a database connection of this page load. */
export function istVerbindungVerloren(): boolean {
  return verbindungWeg;
}

/**
 * Calls `hoerer` once the browser closes a connection or an open refuses newer data; the answer
 * ends the subscription.
 */
export function verbindungVerlorenAbonnieren(hoerer: () => void): () => void {
  verbindungHoerer.add(hoerer);
  return () => void verbindungHoerer.delete(hoerer);
}

/** Builds the Dexie object with the whole schema history; nothing is opened yet. */
export function datenbankErstellen(name: string): NorveltaDB {
  const d = new Dexie(name) as NorveltaDB;
  for (const v of SCHEMA_VERSIONEN) {
    const version = d.version(v.version).stores(v.stores);
    if (v.upgrade) version.upgrade(v.upgrade);
  }
  d.use(schreibSperre(name));
  // Sticky: every later open of the object is watched as well.
  d.on(
    "ready",
    (offen) => {
      // Dexie opens a database of a higher version than declared as it stands. Data of a newer
      // release may hold forms this release cannot read and would overwrite: the open fails.
      // Dexie keeps version n as n × 10 and may add one when it repairs a schema on its own.
      if (Math.floor(offen.backendDB().version / 10) > HOECHSTE_VERSION) {
        neuereDatenAbgelehnt();
        throw new AppFehler("datenbankNeuer");
      }
      offen.backendDB().addEventListener("close", verbindungVerloren);
    },
    true,
  );
  return d;
}

// The browser chooses once, when the store is first loaded. Prerendering in Node never touches
// the database, so the name is chosen lazily there (and in unit tests, which inject their own).
let instanz: NorveltaDB | undefined =
  typeof window !== "undefined" ? datenbankErstellen(datenbankNameWaehlen()) : undefined;

/** The real database object behind `db` (identity for per-database caches). */
export function aktuelleDb(): NorveltaDB {
  instanz ??= datenbankErstellen(datenbankNameWaehlen());
  return instanz;
}

/** Replaces the database object of this module; for tests and benchmarks only. */
export function datenbankVerwenden(neu: NorveltaDB): void {
  instanz = neu;
}

/** The database object of the page load. */
export const db: NorveltaDB = new Proxy({} as NorveltaDB, {
  get(_ziel, eigenschaft) {
    const d = aktuelleDb();
    const wert = Reflect.get(d, eigenschaft, d);
    return typeof wert === "function" ? wert.bind(d) : wert;
  },
});

/**
 * For live queries that return whole tables: the read runs in an explicit read transaction,
 * which Dexie's query cache leaves alone, so the records are not deep-cloned for it on every
 * run. The live query still follows every change to what it reads.
 */
export function ohneAbfrageCache<T>(tabelle: Table, lesen: () => Promise<T>): Promise<T> {
  return db.transaction("r", tabelle, lesen);
}
