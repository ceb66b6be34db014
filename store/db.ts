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
import { upgrade3Artikel, upgrade3Bewegung, upgrade4Artikel } from "./upgrades";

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

export const DB_DEMO = "norvelta-demo";
export const DB_OHNE_KONTO = "quandor";
export const DB_KONTO_PREFIX = "norvelta-k";

/** Database name for the identity in local storage: account, demo mode, or none. */
export function datenbankNameWaehlen(speicher?: Pick<Storage, "getItem">): string {
  try {
    const s = speicher ?? globalThis.localStorage;
    if (!s) return DB_OHNE_KONTO;
    const aktiv = s.getItem("norvelta.aktiv");
    if (aktiv) return DB_KONTO_PREFIX + aktiv;
    if (s.getItem("norvelta.demo") === "1") return DB_DEMO;
  } catch {
    // Storage not available (privacy mode, sandbox): the page runs without an identity.
  }
  return DB_OHNE_KONTO;
}

/** Builds the Dexie object with the whole schema history; nothing is opened yet. */
export function datenbankErstellen(name: string): NorveltaDB {
  const d = new Dexie(name) as NorveltaDB;
  d.version(1).stores({
    sections: "++id, name",
    articles: "++id, artikelnummer, name, sectionId",
    movements: "++id, articleId, typ, createdAt",
    inventuren: "++id, finishedAt",
  });
  d.version(2).stores({ meta: "key" });
  d.version(3)
    .stores({})
    .upgrade(async (tx) => {
      await tx
        .table("articles")
        .toCollection()
        .modify((a, ctx) => {
          ctx.value = upgrade3Artikel(a);
        });
      await tx
        .table("movements")
        .toCollection()
        .modify((m, ctx) => {
          ctx.value = upgrade3Bewegung(m);
        });
    });
  d.version(4)
    .stores({})
    .upgrade(async (tx) => {
      const jetzt = new Date();
      await tx
        .table("articles")
        .toCollection()
        .modify((a, ctx) => {
          ctx.value = upgrade4Artikel(a, jetzt);
        });
    });
  d.version(5).stores({ auftraege: "++id, nummer, status, createdAt" });
  d.version(6).stores({ kunden: "++id, name" });
  d.version(7).stores({
    werkzeuge: "++id, name, status",
    verleihe: "++id, werkzeugId, zurueckgegebenAt",
  });
  d.version(8).stores({ dokumente: "++id, articleId" });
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
