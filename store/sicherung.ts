// The database side of the backup file: one consistent read of the data tables, and the one
// transaction that replaces them. Checking and converting the file happens before, elsewhere.
import type { Table } from "dexie";
import { db } from "./db";
import { inScheibenLesen } from "./scheiben";
import type {
  Artikel,
  Auftrag,
  Bewegung,
  Dokument,
  Inventur,
  Kunde,
  Sektion,
  Verleih,
  Werkzeug,
} from "@/basis/typen";

/** The eight tables of every backup, in the file's order; documents come last when present. */
export const DATENTABELLEN = [
  "sections",
  "articles",
  "movements",
  "inventuren",
  "auftraege",
  "kunden",
  "werkzeuge",
  "verleihe",
] as const;

export type Datentabelle = (typeof DATENTABELLEN)[number];

/** The records of a data set; without `dokumente` the documents table is neither read nor touched. */
export interface SicherungsTabellen {
  sections: Sektion[];
  articles: Artikel[];
  movements: Bewegung[];
  inventuren: Inventur[];
  auftraege: Auftrag[];
  kunden: Kunde[];
  werkzeuge: Werkzeug[];
  verleihe: Verleih[];
  dokumente?: Dokument[];
}

function tabelle(name: Datentabelle | "dokumente"): Table<unknown, number> {
  return db.table(name);
}

// Records per slice of a large table's key range, and the most slices of one table: no single
// unpacking of hundreds of thousands of records blocks the page for seconds.
const SCHEIBE = 10_000;
const MAX_SCHEIBEN = 32;

interface Zusage {
  promise: Promise<unknown[]>;
  resolve: (wert: unknown[]) => void;
  reject: (grund: unknown) => void;
}

function zusage(): Zusage {
  let resolve: Zusage["resolve"] = () => undefined;
  let reject: Zusage["reject"] = () => undefined;
  const promise = new Promise<unknown[]>((ja, nein) => {
    resolve = ja;
    reject = nein;
  });
  return { promise, resolve, reject };
}

/** Each table's records, to be awaited one by one; `dokumente` only when it was asked for. */
export type SicherungsLesung = {
  [N in keyof SicherungsTabellen]-?: Promise<NonNullable<SicherungsTabellen[N]>>;
};

/**
 * Every record of the data tables in key order, read in one read-only transaction. Every table
 * is requested at once, and each one's records are handed over as soon as they are read: the
 * caller can work on one table while the database still reads the next, and the state read
 * stays one. Without `mitDokumenten`, `dokumente` holds an empty list and its table is not read.
 */
export function sicherungLesenNacheinander(mitDokumenten: boolean): SicherungsLesung {
  const namen = mitDokumenten ? [...DATENTABELLEN, "dokumente" as const] : [...DATENTABELLEN];
  const tabellen = namen.map(tabelle);
  const zusagen = namen.map(zusage);
  db.transaction("r", tabellen, () =>
    Promise.all(
      tabellen.map((t, i) =>
        inScheibenLesen(t, SCHEIBE, MAX_SCHEIBEN).then(zusagen[i].resolve, zusagen[i].reject),
      ),
    ),
  ).catch((fehler: unknown) => {
    // A failed open or transaction fails every table not yet handed over.
    for (const z of zusagen) z.reject(fehler);
  });
  const lesung: Record<string, Promise<unknown[]>> = { dokumente: Promise.resolve([]) };
  namen.forEach((name, i) => {
    // Awaited by the caller in turn; this only keeps a later table's failure from counting as
    // unhandled while the caller stops at an earlier one.
    zusagen[i].promise.catch(() => undefined);
    lesung[name] = zusagen[i].promise;
  });
  return lesung as unknown as SicherungsLesung;
}

// Records added per request batch: each batch is serialised in one go on the main thread, and
// between batches the page gets to run.
const STUECK = 2_500;
// Batches requested at once: while the database writes the earlier ones, the page serialises the
// next, so neither waits for the other.
const IM_FLUG = 4;

/** Records written so far and records in all; called after each batch. */
export type Schreibstand = (geschrieben: number, gesamt: number) => void;

/**
 * Replaces the data set in one read-write transaction: the eight tables always, the documents
 * only when `dokumente` is given. Records keep the ids they carry, so references stay valid;
 * one without id gets a new one. A failing add (a duplicate id) rolls everything back: the bulk
 * error must reach the transaction, so it is not caught here.
 */
export async function sicherungSchreiben(
  daten: SicherungsTabellen,
  stand?: Schreibstand,
): Promise<void> {
  const mitDokumenten = daten.dokumente !== undefined;
  const alle = [...DATENTABELLEN, "dokumente" as const].map(tabelle);
  const namen = mitDokumenten ? [...DATENTABELLEN, "dokumente" as const] : [...DATENTABELLEN];
  const listen = namen.map((name) => daten[name] as unknown[]);
  const gesamt = listen.reduce((n, l) => n + l.length, 0);
  await db.transaction("rw", alle, async () => {
    await Promise.all(namen.map((name) => tabelle(name).clear()));
    let geschrieben = 0;
    const laufend: Promise<number>[] = [];
    const fertig = async () => {
      geschrieben += await (laufend.shift() as Promise<number>);
      stand?.(geschrieben, gesamt);
    };
    for (let t = 0; t < namen.length; t++) {
      const liste = listen[t];
      for (let i = 0; i < liste.length; i += STUECK) {
        if (laufend.length >= IM_FLUG) await fertig();
        const teil = liste.slice(i, i + STUECK);
        const p = tabelle(namen[t])
          .bulkAdd(teil)
          .then(() => teil.length);
        // Awaited in turn; this only keeps a later batch's failure from counting as unhandled
        // while an earlier one is still awaited. The failure still ends the transaction.
        p.catch(() => undefined);
        laufend.push(p);
      }
    }
    while (laufend.length > 0) await fertig();
  });
}
