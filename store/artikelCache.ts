// Every article of a database in memory, read whole once and then kept current from Dexie's
// change notices. A booking changes one record; re-reading and deserialising the whole table
// after each commit is what made large stocks slow. The notices come from commits in this
// page and, through Dexie's own propagation, from other pages and tabs of the same origin.
import Dexie, { type IntervalTree, type IntervalTreeNode, type ObservabilitySet } from "dexie";
import { useSyncExternalStore } from "react";
import { aktuelleDb, type NorveltaDB } from "./db";
import type { Artikel } from "./typen";

export type Betroffen = "nichts" | "alles" | number[];

/** Which article ids a change notice names; "alles" for ranges, a whole table or unknown keys. */
export function betroffeneArtikel(teile: ObservabilitySet, dbName: string): Betroffen {
  return betroffeneSchluessel(teile, dbName, "articles");
}

/** The numeric primary keys of `tabelle` a change notice names, as for the articles. */
export function betroffeneSchluessel(
  teile: ObservabilitySet,
  dbName: string,
  tabelle: string,
): Betroffen {
  // Dexie announces "all" when every query must run again (a page coming back from the cache).
  if ("all" in teile) return "alles";
  const baum = teile[`idb://${dbName}/${tabelle}/`];
  if (!baum || baum.d === 0) return "nichts";
  const ids: number[] = [];
  // Notices from other tabs arrive structured-cloned: plain nodes without RangeSet's methods.
  const stapel: IntervalTree[] = [baum];
  while (stapel.length > 0) {
    const knoten = stapel.pop() as IntervalTree;
    if (knoten.d === 0) continue;
    const { from, to, l, r } = knoten as IntervalTreeNode;
    if (typeof from !== "number" || from !== to) return "alles";
    ids.push(from);
    if (l) stapel.push(l);
    if (r) stapel.push(r);
  }
  return ids;
}

interface Cache {
  db: NorveltaDB;
  nachId: Map<number, Artikel> | null;
  stand: Artikel[] | undefined;
  fehler: unknown;
  offen: Set<number>;
  allesNeu: boolean;
  laeuft: boolean;
  /** Counts teardowns, so work begun before one is dropped after it. */
  generation: number;
  /** Counts snapshots that replaced an earlier one: changes, not the first read. */
  aenderungen: number;
  /** Called once the queued notices are all worked off. */
  wartende: (() => void)[];
  hoerer: Set<() => void>;
  abbau: ReturnType<typeof setTimeout> | undefined;
  aufAenderung: (teile: ObservabilitySet) => void;
  abonnieren: (hoerer: () => void) => () => void;
  lesen: () => Artikel[] | undefined;
}

const caches = new WeakMap<NorveltaDB, Cache>();

function cacheFuer(db: NorveltaDB): Cache {
  let c = caches.get(db);
  if (!c) {
    const neu: Cache = {
      db,
      nachId: null,
      stand: undefined,
      fehler: undefined,
      offen: new Set(),
      allesNeu: false,
      laeuft: false,
      generation: 0,
      aenderungen: 0,
      wartende: [],
      hoerer: new Set(),
      abbau: undefined,
      aufAenderung: (teile) => {
        const b = betroffeneArtikel(teile, db.name);
        if (b === "nichts") return;
        if (b === "alles") neu.allesNeu = true;
        else for (const id of b) neu.offen.add(id);
        void abarbeiten(neu);
      },
      abonnieren: (hoerer) => artikelAbonnieren(db, hoerer),
      lesen: () => neu.stand,
    };
    caches.set(db, neu);
    c = neu;
  }
  return c;
}

function melden(c: Cache): void {
  for (const h of [...c.hoerer]) h();
}

/** Key order as the table gives it; only needed when an id below the highest one came in. */
function nachIdSortiert(m: Map<number, Artikel>): Map<number, Artikel> {
  return new Map([...m].sort((a, b) => a[0] - b[0]));
}

/**
 * Works off the queued notices one read at a time. Every read starts after the notice it serves,
 * so it sees that commit; notices arriving during the first full read are patched in after it.
 */
async function abarbeiten(c: Cache): Promise<void> {
  if (c.laeuft) return;
  c.laeuft = true;
  const gen = c.generation;
  try {
    while (c.allesNeu || c.offen.size > 0) {
      if (c.allesNeu || !c.nachId) {
        c.allesNeu = false;
        c.offen.clear();
        // A notice can fire inside a finished transaction's zone; read outside of it.
        const alle = await Dexie.ignoreTransaction(() => c.db.articles.toArray());
        if (gen !== c.generation) return;
        c.nachId = new Map(alle.map((a) => [a.id, a]));
      } else {
        const ids = [...c.offen];
        c.offen.clear();
        const neu = await Dexie.ignoreTransaction(() => c.db.articles.bulkGet(ids));
        if (gen !== c.generation) return;
        const m: Map<number, Artikel> = c.nachId;
        let hoechste = -Infinity;
        for (const id of m.keys()) hoechste = id;
        let unsortiert = false;
        ids.forEach((id, i) => {
          const a = neu[i];
          if (!a) m.delete(id);
          else {
            if (!m.has(id) && id < hoechste) unsortiert = true;
            m.set(id, a);
          }
        });
        if (unsortiert) c.nachId = nachIdSortiert(m);
      }
      if (c.stand !== undefined) c.aenderungen += 1;
      c.stand = [...c.nachId.values()];
      c.fehler = undefined;
      melden(c);
    }
  } catch (e) {
    if (gen !== c.generation) return;
    // Shown like a failed live query; the next change reads everything again.
    c.fehler = e;
    c.allesNeu = false;
    c.offen.clear();
    c.nachId = null;
    melden(c);
  } finally {
    if (gen === c.generation) {
      c.laeuft = false;
      for (const w of c.wartende.splice(0)) w();
    }
  }
}

function abbauen(c: Cache): void {
  Dexie.on.storagemutated.unsubscribe(c.aufAenderung);
  c.generation += 1;
  c.laeuft = false;
  c.nachId = null;
  c.stand = undefined;
  c.fehler = undefined;
  c.offen.clear();
  c.allesNeu = false;
  for (const w of c.wartende.splice(0)) w();
}

/**
 * Follows the articles of `db`: `hoerer` is called after each new snapshot. The first listener
 * starts the full read; after the last one leaves, the cache is let go (a page change that
 * unmounts one reader and mounts the next in the same task keeps it).
 */
export function artikelAbonnieren(db: NorveltaDB, hoerer: () => void): () => void {
  const c = cacheFuer(db);
  if (c.abbau !== undefined) {
    clearTimeout(c.abbau);
    c.abbau = undefined;
  } else if (c.hoerer.size === 0) {
    Dexie.on("storagemutated", c.aufAenderung);
    c.allesNeu = true;
    void abarbeiten(c);
  }
  c.hoerer.add(hoerer);
  return () => {
    c.hoerer.delete(hoerer);
    if (c.hoerer.size > 0 || c.abbau !== undefined) return;
    c.abbau = setTimeout(() => {
      c.abbau = undefined;
      if (c.hoerer.size === 0) abbauen(c);
    }, 0);
  };
}

/**
 * The current snapshot: all articles in key order, a new array after every change, unchanged
 * records the same objects as before; `undefined` while loading. Throws a failed read.
 */
export function artikelStand(db: NorveltaDB): Artikel[] | undefined {
  const c = cacheFuer(db);
  if (c.fehler !== undefined) throw c.fehler;
  return c.stand;
}

/** Whether every notice received so far has been worked off. */
export function artikelAbgeglichen(db: NorveltaDB): boolean {
  const c = cacheFuer(db);
  return !c.laeuft && !c.allesNeu && c.offen.size === 0;
}

/** How many changes the snapshot has taken in since it was first read. */
export function artikelAenderungen(db: NorveltaDB): number {
  return cacheFuer(db).aenderungen;
}

/**
 * The snapshot once every notice received so far is worked off; follows the articles meanwhile.
 * Rejects with a failed read.
 */
export async function artikelAbwarten(db: NorveltaDB): Promise<Artikel[]> {
  const c = cacheFuer(db);
  const weg = artikelAbonnieren(db, () => undefined);
  try {
    for (;;) {
      if (c.fehler !== undefined) throw c.fehler;
      if (artikelAbgeglichen(db) && c.stand !== undefined) return c.stand;
      await new Promise<void>((weiter) => c.wartende.push(weiter));
    }
  } finally {
    weg();
  }
}

const ohneStand = () => undefined;

/** All articles in key order, live; `undefined` while loading. */
export function useAlleArtikel(): Artikel[] | undefined {
  const d = aktuelleDb();
  const c = cacheFuer(d);
  const stand = useSyncExternalStore(c.abonnieren, c.lesen, ohneStand);
  if (c.fehler !== undefined) throw c.fehler;
  return stand;
}
