// What the in-memory copies of single tables share: each follows Dexie's change notices, which
// come from commits in this page and, through Dexie's own propagation, from other pages and tabs
// of the same origin. A notice that names single records re-reads just those; anything wider
// reads everything again. Reads run one at a time, each started after the notice it serves.
import Dexie, { type IntervalTree, type IntervalTreeNode, type ObservabilitySet } from "dexie";
import type { NorveltaDB } from "./db";
import type { Datentabelle } from "./sicherung";

export type Betroffen = "nichts" | "alles" | number[];

/** The numeric primary keys of `tabelle` a change notice names; "alles" for ranges or unknowns. */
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
  // The tree walk gives no particular order; callers rely on ascending keys.
  return ids.sort((a, b) => a - b);
}

/** Tables with numeric keys that a cache can follow: the data tables of a backup. */
export type CacheTabelle = Datentabelle;

/**
 * Runs `lesen` from a task of its own, so that no zone of the caller's (a live query, a
 * finished transaction) reaches the reads it starts.
 */
function inEigenerAufgabe<T>(lesen: () => Promise<T>): Promise<T> {
  return new Promise((ok, fehler) => {
    setTimeout(() => {
      lesen().then(ok, fehler);
    }, 0);
  });
}

/** One table of one database in memory: `A` is what was asked to be held, `D` what is held. */
export interface Notizen<D, A> {
  db: NorveltaDB;
  /** What the reads serve; `null` until asked for, and notices are ignored until then. */
  anfrage: A | null;
  /** `null` until read, after a failed read and once let go. */
  daten: D | null;
  fehler: unknown;
  /** Counts snapshots that replaced an earlier one: changes, not the first read. */
  aenderungen: number;
  laeuft: boolean;
  /** Whether a snapshot went out since the cache was taken up. */
  gelesen: boolean;
  offen: Set<number>;
  allesNeu: boolean;
  /** Whether the next full read starts from a task of its own (see `anfordern`). */
  eigeneAufgabe: boolean;
  /** Counts teardowns, so work begun before one is dropped after it. */
  generation: number;
  /** Called once the queued notices are all worked off. */
  wartende: (() => void)[];
  hoerer: Set<() => void>;
  abbau: ReturnType<typeof setTimeout> | undefined;
  aufAenderung: (teile: ObservabilitySet) => void;
}

/**
 * A cache of `tabelle` over every database: `allesLesen` reads what `anfrage` asks for,
 * `einarbeiten` takes in the re-read records of `ids` (`neu[i]` that of `ids[i]`, or absent).
 */
export function notizCache<T, D, A>(
  tabelle: CacheTabelle,
  allesLesen: (db: NorveltaDB, anfrage: A) => Promise<D>,
  einarbeiten: (daten: D, anfrage: A, ids: number[], neu: (T | undefined)[]) => void,
) {
  const alle = new WeakMap<NorveltaDB, Notizen<D, A>>();

  function zustand(db: NorveltaDB): Notizen<D, A> {
    let n = alle.get(db);
    if (!n) {
      const neu: Notizen<D, A> = {
        db,
        anfrage: null,
        daten: null,
        fehler: undefined,
        aenderungen: 0,
        laeuft: false,
        gelesen: false,
        offen: new Set(),
        allesNeu: false,
        eigeneAufgabe: false,
        generation: 0,
        wartende: [],
        hoerer: new Set(),
        abbau: undefined,
        aufAenderung: (teile) => {
          // Nothing asked for yet: the first read will see the change anyway.
          if (neu.anfrage === null) return;
          const b = betroffeneSchluessel(teile, db.name, tabelle);
          if (b === "nichts") return;
          if (b === "alles") neu.allesNeu = true;
          else for (const id of b) neu.offen.add(id);
          void abarbeiten(neu);
        },
      };
      alle.set(db, neu);
      n = neu;
    }
    return n;
  }

  function melden(n: Notizen<D, A>): void {
    for (const h of [...n.hoerer]) h();
  }

  async function abarbeiten(n: Notizen<D, A>): Promise<void> {
    if (n.laeuft) return;
    n.laeuft = true;
    const gen = n.generation;
    try {
      while (n.allesNeu || n.offen.size > 0) {
        if (n.allesNeu || n.daten === null) {
          n.allesNeu = false;
          n.offen.clear();
          const anfrage = n.anfrage as A;
          const eigen = n.eigeneAufgabe;
          n.eigeneAufgabe = false;
          // A notice can fire inside a finished transaction's zone; read outside of it.
          const lesen = () => allesLesen(n.db, anfrage);
          const daten = await (eigen ? inEigenerAufgabe(lesen) : Dexie.ignoreTransaction(lesen));
          if (gen !== n.generation) return;
          n.daten = daten;
        } else {
          const ids = [...n.offen];
          n.offen.clear();
          const neu = await Dexie.ignoreTransaction(() =>
            n.db.table<T, number>(tabelle).bulkGet(ids),
          );
          if (gen !== n.generation) return;
          einarbeiten(n.daten, n.anfrage as A, ids, neu);
        }
        if (n.gelesen) n.aenderungen += 1;
        n.gelesen = true;
        n.fehler = undefined;
        melden(n);
      }
    } catch (e) {
      if (gen !== n.generation) return;
      // Shown like a failed live query; the next change or request reads everything again.
      n.fehler = e;
      n.allesNeu = false;
      n.offen.clear();
      n.daten = null;
      melden(n);
    } finally {
      if (gen === n.generation) {
        n.laeuft = false;
        for (const w of n.wartende.splice(0)) w();
      }
    }
  }

  function abbauen(n: Notizen<D, A>): void {
    Dexie.on.storagemutated.unsubscribe(n.aufAenderung);
    n.generation += 1;
    n.laeuft = false;
    n.anfrage = null;
    n.daten = null;
    n.gelesen = false;
    n.fehler = undefined;
    n.offen.clear();
    n.allesNeu = false;
    n.eigeneAufgabe = false;
    for (const w of n.wartende.splice(0)) w();
  }

  /**
   * `hoerer` is called after each snapshot. After the last listener leaves, the cache is let go
   * (a page change that unmounts one reader and mounts the next in the same task keeps it).
   */
  function abonnieren(db: NorveltaDB, hoerer: () => void): () => void {
    const n = zustand(db);
    if (n.abbau !== undefined) {
      clearTimeout(n.abbau);
      n.abbau = undefined;
    } else if (n.hoerer.size === 0) {
      Dexie.on("storagemutated", n.aufAenderung);
    }
    n.hoerer.add(hoerer);
    return () => {
      n.hoerer.delete(hoerer);
      if (n.hoerer.size > 0 || n.abbau !== undefined) return;
      n.abbau = setTimeout(() => {
        n.abbau = undefined;
        if (n.hoerer.size === 0) abbauen(n);
      }, 0);
    };
  }

  /**
   * Reads everything again for `anfrage`. `ausEigenerAufgabe` is for callers that may run inside
   * a live query: in its zone Dexie would clone every record read for its query cache and note
   * every key of an index read for change tracking, which costs more than the read itself. The
   * cache follows its own notices, so the read then starts from a task of its own, outside it.
   */
  function anfordern(db: NorveltaDB, anfrage: A, ausEigenerAufgabe = false): void {
    const n = zustand(db);
    n.anfrage = anfrage;
    n.eigeneAufgabe ||= ausEigenerAufgabe;
    n.allesNeu = true;
    n.fehler = undefined;
    void abarbeiten(n);
  }

  /** Whether every notice received so far has been worked off. */
  function abgeglichen(db: NorveltaDB): boolean {
    const n = zustand(db);
    return !n.laeuft && !n.allesNeu && n.offen.size === 0;
  }

  /** Resolves once no read is running. */
  function ruhe(db: NorveltaDB): Promise<void> {
    const n = zustand(db);
    return new Promise((weiter) => {
      if (n.laeuft) n.wartende.push(weiter);
      else weiter();
    });
  }

  return { zustand, abonnieren, anfordern, abgeglichen, ruhe };
}
