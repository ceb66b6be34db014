// The schema history of every data set, version by version. Installations hold databases at any
// of these versions, and the browser upgrades them by replaying the steps after their own, so an
// existing version is never changed: a new table, index or upgrade step is a new version at the
// end. A test compares this list with a committed snapshot and fails on any change to it.
import type { Transaction } from "dexie";
import { upgrade3Artikel, upgrade3Bewegung, upgrade4Artikel } from "./upgrades";

export interface SchemaVersion {
  version: number;
  /** Tables added in this version, in Dexie's notation ("++id" auto key, then the indexes). */
  stores: Readonly<Record<string, string>>;
  /** Carries the records of older versions forward, inside the upgrade transaction. */
  upgrade?: (tx: Transaction) => Promise<void>;
}

export const SCHEMA_VERSIONEN: readonly SchemaVersion[] = [
  {
    version: 1,
    stores: {
      sections: "++id, name",
      articles: "++id, artikelnummer, name, sectionId",
      movements: "++id, articleId, typ, createdAt",
      inventuren: "++id, finishedAt",
    },
  },
  { version: 2, stores: { meta: "key" } },
  {
    version: 3,
    stores: {},
    upgrade: async (tx) => {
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
    },
  },
  {
    version: 4,
    stores: {},
    upgrade: async (tx) => {
      const jetzt = new Date();
      await tx
        .table("articles")
        .toCollection()
        .modify((a, ctx) => {
          ctx.value = upgrade4Artikel(a, jetzt);
        });
    },
  },
  { version: 5, stores: { auftraege: "++id, nummer, status, createdAt" } },
  { version: 6, stores: { kunden: "++id, name" } },
  {
    version: 7,
    stores: { werkzeuge: "++id, name, status", verleihe: "++id, werkzeugId, zurueckgegebenAt" },
  },
  { version: 8, stores: { dokumente: "++id, articleId" } },
  // No table or index changes: it marks data whose photos and documents are stored as bytes
  // inside their records. A release that knows fewer versions must not write them: it reads no
  // photo in them and would save an article back without one (see the open check in db.ts).
  { version: 9, stores: {} },
];

/** The highest version this release knows; data at a higher one were written by a newer release. */
export const HOECHSTE_VERSION = SCHEMA_VERSIONEN[SCHEMA_VERSIONEN.length - 1].version;
