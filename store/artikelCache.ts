// Every article of a database in memory, read whole once and then kept current from Dexie's
// change notices. A booking changes one record; re-reading and deserialising the whole table
// after each commit is what made large stocks slow. A photo is held as its mark only: the page
// shows a few photos at a time and reads their bytes by id (`aktuelleFotoQuelle`).
import Dexie, { type ObservabilitySet } from "dexie";
import { useCallback, useSyncExternalStore } from "react";
import { aktuelleDb, type NorveltaDB } from "./db";
import { betroffeneSchluessel, notizCache, type Betroffen } from "./notizCache";
import { nacheinanderLesen } from "./scheiben";
import { fotoMarke, istDateiinhalt, type FotoMarke, type GespeicherteDatei } from "@/basis/datei";
import type { Artikel } from "@/basis/typen";

export { betroffeneSchluessel, type Betroffen };

/** Which article ids a change notice names; "alles" for ranges, a whole table or unknown keys. */
export function betroffeneArtikel(teile: ObservabilitySet, dbName: string): Betroffen {
  return betroffeneSchluessel(teile, dbName, "articles");
}

/** An article as this cache holds it: the photo as its mark. */
export type ArtikelImSpeicher = Omit<Artikel, "bild"> & { bild: FotoMarke | null };

/** The record without its photo's bytes; the record itself is left as it is. */
export function ohneFotoBytes(a: Artikel): ArtikelImSpeicher {
  return { ...a, bild: fotoMarke(a.bild) };
}

interface Gehalten {
  nachId: Map<number, ArtikelImSpeicher>;
  /** A new array after every change; unchanged records stay the same objects. */
  stand: ArtikelImSpeicher[];
}

/**
 * The articles are read in slices one after another, each of about this many bytes: a slice's
 * photo bytes are let go before the next ones come in, so reading 2,000 photographed articles
 * never holds all their photos at once, and the garbage left behind stays small. The first slice
 * is wide enough that a stock without photos takes few requests.
 */
const SCHEIBENGEWICHT = 8 * 1024 * 1024;
const ERSTE_SCHEIBE = 256;

/**
 * About what a record costs to read: its photo's bytes, and the rest as a small constant. A Blob
 * of an earlier version stays a file beside the database until read.
 */
function lesegewicht(a: Artikel): number {
  return 512 + (istDateiinhalt(a.bild) ? a.bild.bytes.byteLength : 0);
}

async function alleLesen(db: NorveltaDB): Promise<Gehalten> {
  const stand: ArtikelImSpeicher[] = [];
  await nacheinanderLesen(
    db.articles,
    lesegewicht,
    SCHEIBENGEWICHT,
    (scheibe) => {
      for (const a of scheibe) stand.push(ohneFotoBytes(a));
    },
    2,
    ERSTE_SCHEIBE,
  );
  return { nachId: new Map(stand.map((a) => [a.id, a])), stand };
}

const kern = notizCache<Artikel, Gehalten, true>("articles", alleLesen, (g, _anfrage, ids, neu) => {
  const m = g.nachId;
  let hoechste = -Infinity;
  for (const id of m.keys()) hoechste = id;
  let unsortiert = false;
  ids.forEach((id, i) => {
    const a = neu[i];
    if (!a) m.delete(id);
    else {
      if (!m.has(id) && id < hoechste) unsortiert = true;
      m.set(id, ohneFotoBytes(a));
    }
  });
  // Key order as the table gives it; only lost when an id below the highest one came in.
  if (unsortiert) g.nachId = new Map([...m].sort((a, b) => a[0] - b[0]));
  g.stand = [...g.nachId.values()];
});

/**
 * Follows the articles of `db`: `hoerer` is called after each new snapshot. The first listener
 * starts the full read; after the last one leaves, the cache is let go.
 */
export function artikelAbonnieren(db: NorveltaDB, hoerer: () => void): () => void {
  return folgen(db, hoerer, false);
}

/** `ausEigenerAufgabe`: see `anfordern`, for a caller inside a live query. */
function folgen(db: NorveltaDB, hoerer: () => void, ausEigenerAufgabe: boolean): () => void {
  const weg = kern.abonnieren(db, hoerer);
  if (kern.zustand(db).anfrage === null) kern.anfordern(db, true, ausEigenerAufgabe);
  return weg;
}

/**
 * Starts reading the articles before any reader subscribes (from a page's module, while the
 * page is still being set up) and holds them for `frist` ms; a reader that subscribes meanwhile
 * takes them over. The database answers reads one after another, so the sooner this one is
 * queued, the sooner the page can paint.
 */
export function artikelVorlesen(frist = 5000): void {
  const weg = artikelAbonnieren(aktuelleDb(), () => undefined);
  setTimeout(weg, frist);
}

/**
 * The current snapshot: all articles in key order, a new array after every change, unchanged
 * records the same objects as before; `undefined` while loading. Throws a failed read.
 */
export function artikelStand(db: NorveltaDB): ArtikelImSpeicher[] | undefined {
  const n = kern.zustand(db);
  if (n.fehler !== undefined) throw n.fehler;
  return n.daten?.stand;
}

/** Whether every notice received so far has been worked off. */
export function artikelAbgeglichen(db: NorveltaDB): boolean {
  return kern.abgeglichen(db);
}

/** How many changes the snapshot has taken in since it was first read. */
export function artikelAenderungen(db: NorveltaDB): number {
  return kern.zustand(db).aenderungen;
}

/**
 * The snapshot once every notice received so far is worked off; follows the articles meanwhile.
 * Rejects with a failed read.
 */
export async function artikelAbwarten(db: NorveltaDB): Promise<ArtikelImSpeicher[]> {
  const n = kern.zustand(db);
  // Awaited inside the recommendations' live query, among others.
  const weg = folgen(db, () => undefined, true);
  try {
    for (;;) {
      if (n.fehler !== undefined) throw n.fehler;
      if (kern.abgeglichen(db) && n.daten) return n.daten.stand;
      await kern.ruhe(db);
    }
  } finally {
    weg();
  }
}

const ohneStand = () => undefined;

/** All articles in key order, live; `undefined` while loading. */
export function useAlleArtikel(): ArtikelImSpeicher[] | undefined {
  const d = aktuelleDb();
  const abonnieren = useCallback((hoerer: () => void) => artikelAbonnieren(d, hoerer), [d]);
  const lesen = useCallback(() => kern.zustand(d).daten?.stand, [d]);
  const stand = useSyncExternalStore(abonnieren, lesen, ohneStand);
  const { fehler } = kern.zustand(d);
  if (fehler !== undefined) throw fehler;
  return stand;
}

/** Where a list that holds only photo marks reads the photos: one database, named. */
export interface FotoQuelle {
  name: string;
  /** The stored photos of `ids` in one read: `null` for an article without one or one gone. */
  lesen: (ids: readonly number[]) => Promise<(GespeicherteDatei | null)[]>;
}

const fotoQuellen = new WeakMap<NorveltaDB, FotoQuelle>();

/** The photos of the current database; the same object while it stays current. */
export function aktuelleFotoQuelle(): FotoQuelle {
  const db = aktuelleDb();
  let quelle = fotoQuellen.get(db);
  if (!quelle) {
    quelle = {
      name: db.name,
      lesen: async (ids) => {
        const gelesen = await Dexie.ignoreTransaction(() => db.articles.bulkGet([...ids]));
        return gelesen.map((a) => a?.bild ?? null);
      },
    };
    fotoQuellen.set(db, quelle);
  }
  return quelle;
}
