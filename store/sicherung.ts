// The database side of the backup file: one consistent read of the data tables, and the one
// transaction that replaces them. Checking and converting the file happens before, elsewhere.
import Dexie, { type Table } from "dexie";
import { alsErsetzungMarkieren } from "./arbeiten";
import { db } from "./db";
import { korrekturNotizenLoeschen } from "./korrekturNotizen";
import { nachDemNaechstenBild } from "./leerlauf";
import { nacheinanderLesen } from "./scheiben";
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

/** A record's weight in a slice: one, and one more for each position of a count or an order. */
export function datensatzGewicht(datensatz: unknown): number {
  const positionen = (datensatz as { positionen?: unknown }).positionen;
  return 1 + (Array.isArray(positionen) ? positionen.length : 0);
}

// Weight of a slice of a table read in slices: the slice held at once, and the work done on it
// in one go (unpacked, serialised and encoded in one task of the page's thread), stay small, and
// requests are few.
const SCHEIBENGEWICHT = 2_000;

export type Sicherungstabelle = Datentabelle | "dokumente";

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
  // Awaited by the caller when it gets there; this only keeps a failure from counting as
  // unhandled while the caller still waits for something else.
  promise.catch(() => undefined);
  return { promise, resolve, reject };
}

/** A backup read under way. */
export interface SicherungsLesung {
  /** The records of each table read whole, handed over as soon as that table is read. */
  ganz: Partial<Record<Sicherungstabelle, Promise<unknown[]>>>;
  /** Settles once every table is read and handed over; fails with the read. */
  fertig: Promise<void>;
}

/**
 * Every record of the data tables in key order, read in one read-only transaction, so the state
 * read is one; the documents only with `mitDokumenten`. The tables in `ganz` are read whole and
 * handed over as lists (their records wait for work outside the database, such as photos to
 * convert). Every other table goes to `scheibe` slice by slice, synchronously, while the
 * database reads the next slice: a large table is never held whole, so the caller should let go
 * of each slice once it has written it. All tables are read at once, each in its own turn of
 * slices.
 */
export function sicherungLesen(
  mitDokumenten: boolean,
  ganz: readonly Sicherungstabelle[],
  scheibe: (name: Sicherungstabelle, datensaetze: unknown[]) => void,
): SicherungsLesung {
  const namen: Sicherungstabelle[] = mitDokumenten
    ? [...DATENTABELLEN, "dokumente"]
    : [...DATENTABELLEN];
  const zusagen = new Map(namen.filter((n) => ganz.includes(n)).map((n) => [n, zusage()]));
  const fertig = db
    .transaction("r", namen.map(tabelle), () =>
      Promise.all(
        namen.map((name) => {
          const z = zusagen.get(name);
          // A table read whole is read in slices as well: the transaction's requests are served
          // in turn, and one large request would hold up every other table's next slice.
          const alle: unknown[] = [];
          return nacheinanderLesen(tabelle(name), datensatzGewicht, SCHEIBENGEWICHT, (d) => {
            if (z) for (const x of d) alle.push(x);
            else scheibe(name, d);
          }).then(() => z?.resolve(alle));
        }),
      ),
    )
    .then(
      () => undefined,
      (fehler: unknown) => {
        // A failed open or transaction fails every table not yet handed over.
        for (const z of zusagen.values()) z.reject(fehler);
        throw fehler;
      },
    );
  return {
    ganz: Object.fromEntries([...zusagen].map(([n, z]) => [n, z.promise])),
    fertig,
  };
}

// Records added per request batch at most: each batch is serialised in one go on the main
// thread, and between batches the page gets to run.
const STUECK = 2_500;
// A table's first batch, before its records' cost is known: an order with many positions or an
// article costs many times a movement, and WebKit serialises several times slower than Chromium.
const ERSTES_STUECK = 100;
// What one batch's serialising may take; the batch size follows the cost measured so far.
const STUECK_ZIEL_MS = 30;
// Batches requested at once: while the database writes the earlier ones, the page serialises the
// next, so neither waits for the other.
const IM_FLUG = 4;
// Time the page may go without a painted frame while batches are serialised; the batches still
// in flight keep the database busy while it paints.
const BILD_FRIST_MS = 50;

/** Records written so far and records in all; called after each batch. */
export type Schreibstand = (geschrieben: number, gesamt: number) => void;

/**
 * Replaces the data set in one read-write transaction: the eight tables always, the documents
 * only when `dokumente` is given. The corrections noted for a running count go with the bookings
 * they described; the count itself stays open with its counted numbers. Records keep the ids
 * they carry, so references stay valid; one without id gets a new one. A failing add (a
 * duplicate id) rolls everything back: the bulk error must reach the transaction, so it is not
 * caught here.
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
  await db.transaction("rw", [...alle, db.meta], async () => {
    alsErsetzungMarkieren();
    await Promise.all([
      ...namen.map((name) => tabelle(name).clear()),
      korrekturNotizenLoeschen(db),
    ]);
    let geschrieben = 0;
    const laufend: Promise<number>[] = [];
    let gemalt = performance.now();
    const fertig = async () => {
      geschrieben += await (laufend.shift() as Promise<number>);
      stand?.(geschrieben, gesamt);
    };
    for (let t = 0; t < namen.length; t++) {
      const liste = listen[t];
      let groesse = ERSTES_STUECK;
      for (let i = 0; i < liste.length;) {
        if (laufend.length >= IM_FLUG) await fertig();
        // Checked before every batch, the first ones too: batches queued back to back are
        // serialised in one task.
        if (performance.now() - gemalt > BILD_FRIST_MS) {
          // Kept open meanwhile by the transaction's own waiting, not only by the batches in flight.
          await Dexie.waitFor(nachDemNaechstenBild());
          gemalt = performance.now();
        }
        const teil = liste.slice(i, i + groesse);
        i += teil.length;
        const anfang = performance.now();
        const p = tabelle(namen[t])
          .bulkAdd(teil)
          .then(() => teil.length);
        // The records are serialised within the call.
        const jeDatensatz = (performance.now() - anfang) / teil.length;
        groesse = Math.max(
          1,
          Math.min(STUECK, jeDatensatz > 0 ? Math.floor(STUECK_ZIEL_MS / jeDatensatz) : STUECK),
        );
        // Awaited in turn; this only keeps a later batch's failure from counting as unhandled
        // while an earlier one is still awaited. The failure still ends the transaction.
        p.catch(() => undefined);
        laufend.push(p);
      }
    }
    while (laufend.length > 0) await fertig();
  });
}
