// The recent movements of a database in memory: those whose `createdAt` lies at or after a
// beginning, read once through the index and then kept current from Dexie's change notices,
// like the articles. Bookings only add movements, so a notice normally costs one small read
// instead of reading and deserialising months of the journal again.
import Dexie, { cmp, type ObservabilitySet } from "dexie";
import { betroffeneSchluessel } from "./artikelCache";
import type { NorveltaDB } from "./db";
import type { Bewegung } from "./typen";

interface Fenster {
  db: NorveltaDB;
  /** Beginning of what is held; `null` until someone asks for movements. */
  ab: Date | null;
  nachId: Map<number, Bewegung> | null;
  /** The held movements in the order of the `createdAt` index: by time, then by id. */
  liste: Bewegung[];
  fehler: unknown;
  offen: Set<number>;
  allesNeu: boolean;
  laeuft: boolean;
  generation: number;
  aenderungen: number;
  wartende: (() => void)[];
  hoerer: Set<() => void>;
  abbau: ReturnType<typeof setTimeout> | undefined;
  aufAenderung: (teile: ObservabilitySet) => void;
}

const fenster = new WeakMap<NorveltaDB, Fenster>();

function fensterFuer(db: NorveltaDB): Fenster {
  let f = fenster.get(db);
  if (!f) {
    const neu: Fenster = {
      db,
      ab: null,
      nachId: null,
      liste: [],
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
        // Nothing held yet: the first read will see the change anyway.
        if (neu.ab === null) return;
        const b = betroffeneSchluessel(teile, db.name, "movements");
        if (b === "nichts") return;
        if (b === "alles") neu.allesNeu = true;
        else for (const id of b) neu.offen.add(id);
        void abarbeiten(neu);
      },
    };
    fenster.set(db, neu);
    f = neu;
  }
  return f;
}

/** Index order of `createdAt` values (a Date before any text), as the database sorts them. */
function zeitVergleich(x: unknown, y: unknown): number {
  if (x instanceof Date && y instanceof Date) return x.getTime() - y.getTime();
  return cmp(x, y);
}

function indexFolge(a: Bewegung, b: Bewegung): number {
  return zeitVergleich(a.createdAt, b.createdAt) || a.id - b.id;
}

/** Whether the `createdAt` index holds `m` at or after `ab` (invalid keys are not indexed). */
function imFenster(m: Bewegung, ab: Date): boolean {
  const t: unknown = m.createdAt;
  if (t instanceof Date) return !Number.isNaN(t.getTime()) && t.getTime() >= ab.getTime();
  return zeitVergleich(t, ab) >= 0;
}

function melden(f: Fenster): void {
  for (const h of [...f.hoerer]) h();
}

/** Puts the re-read records of `ids` in; `neu[i]` is the record of `ids[i]` or absent. */
function einarbeiten(f: Fenster, ids: number[], neu: (Bewegung | undefined)[]): void {
  const m = f.nachId as Map<number, Bewegung>;
  const ab = f.ab as Date;
  const dazu: Bewegung[] = [];
  let ersetzt = false;
  ids.forEach((id, i) => {
    const b = neu[i];
    if (m.has(id)) {
      ersetzt = true;
      m.delete(id);
    }
    if (b && imFenster(b, ab)) {
      m.set(id, b);
      dazu.push(b);
    }
  });
  dazu.sort(indexFolge);
  const letzte = f.liste[f.liste.length - 1];
  if (!ersetzt && (!letzte || !dazu[0] || indexFolge(letzte, dazu[0]) < 0)) {
    // The usual case: new bookings, later than everything held.
    f.liste.push(...dazu);
  } else {
    f.liste = [...m.values()].sort(indexFolge);
  }
}

/** Works off the queued notices as the article cache does: every read starts after its notice. */
async function abarbeiten(f: Fenster): Promise<void> {
  if (f.laeuft) return;
  f.laeuft = true;
  const gen = f.generation;
  try {
    while (f.allesNeu || f.offen.size > 0) {
      const ab = f.ab as Date;
      if (f.allesNeu || !f.nachId) {
        f.allesNeu = false;
        f.offen.clear();
        const alle = await Dexie.ignoreTransaction(() =>
          f.db.movements.where("createdAt").aboveOrEqual(ab).toArray(),
        );
        if (gen !== f.generation) return;
        if (f.nachId) f.aenderungen += 1;
        f.nachId = new Map(alle.map((m) => [m.id, m]));
        f.liste = alle;
      } else {
        const ids = [...f.offen];
        f.offen.clear();
        const neu = await Dexie.ignoreTransaction(() => f.db.movements.bulkGet(ids));
        if (gen !== f.generation) return;
        einarbeiten(f, ids, neu);
        f.aenderungen += 1;
      }
      f.fehler = undefined;
      melden(f);
    }
  } catch (e) {
    if (gen !== f.generation) return;
    // The next change or the next request reads everything again.
    f.fehler = e;
    f.allesNeu = false;
    f.offen.clear();
    f.nachId = null;
    f.liste = [];
    melden(f);
  } finally {
    if (gen === f.generation) {
      f.laeuft = false;
      for (const w of f.wartende.splice(0)) w();
    }
  }
}

function abbauen(f: Fenster): void {
  Dexie.on.storagemutated.unsubscribe(f.aufAenderung);
  f.generation += 1;
  f.laeuft = false;
  f.ab = null;
  f.nachId = null;
  f.liste = [];
  f.fehler = undefined;
  f.offen.clear();
  f.allesNeu = false;
  for (const w of f.wartende.splice(0)) w();
}

/**
 * Follows the recent movements of `db`: `hoerer` is called after each change taken in. Holding
 * a listener keeps them in memory; nothing is read until `bewegungenAb` asks.
 */
export function bewegungsfensterAbonnieren(db: NorveltaDB, hoerer: () => void): () => void {
  const f = fensterFuer(db);
  if (f.abbau !== undefined) {
    clearTimeout(f.abbau);
    f.abbau = undefined;
  } else if (f.hoerer.size === 0) {
    Dexie.on("storagemutated", f.aufAenderung);
  }
  f.hoerer.add(hoerer);
  return () => {
    f.hoerer.delete(hoerer);
    if (f.hoerer.size > 0 || f.abbau !== undefined) return;
    f.abbau = setTimeout(() => {
      f.abbau = undefined;
      if (f.hoerer.size === 0) abbauen(f);
    }, 0);
  };
}

/** Whether every notice received so far has been worked off. */
export function bewegungsfensterAbgeglichen(db: NorveltaDB): boolean {
  const f = fensterFuer(db);
  return !f.laeuft && !f.allesNeu && f.offen.size === 0;
}

/** How many changes have been taken in since the movements were first read. */
export function bewegungsfensterAenderungen(db: NorveltaDB): number {
  return fensterFuer(db).aenderungen;
}

/** The held movements from `beginn` on; `null` while they are not (yet) complete for it. */
function ausschnitt(f: Fenster, beginn: Date): Bewegung[] | null {
  if (f.ab === null || f.nachId === null || f.ab.getTime() > beginn.getTime()) return null;
  const l = f.liste;
  let unten = 0;
  let oben = l.length;
  while (unten < oben) {
    const mitte = (unten + oben) >> 1;
    if (zeitVergleich(l[mitte].createdAt, beginn) < 0) unten = mitte + 1;
    else oben = mitte;
  }
  if (unten > 0) {
    // Time moved on: what fell out of the window is let go.
    for (const m of l.slice(0, unten)) f.nachId.delete(m.id);
    f.liste = l.slice(unten);
    f.ab = beginn;
  }
  return f.liste.slice();
}

/**
 * The movements whose `createdAt` lies at or after `beginn`, in the order of the `createdAt`
 * index, once every notice received so far is worked off; the same list as that index query.
 * The first call reads them; an earlier `beginn` than the one held reads everything again.
 * Records are shared with later calls and must not be changed. Rejects with a failed read.
 */
export async function bewegungenAb(db: NorveltaDB, beginn: Date): Promise<Bewegung[]> {
  const f = fensterFuer(db);
  const weg = bewegungsfensterAbonnieren(db, () => undefined);
  try {
    for (;;) {
      if (f.ab === null || f.ab.getTime() > beginn.getTime() || (!f.nachId && !f.laeuft)) {
        f.ab = beginn;
        f.allesNeu = true;
        f.fehler = undefined;
        void abarbeiten(f);
      }
      await new Promise<void>((weiter) => {
        if (f.laeuft) f.wartende.push(weiter);
        else weiter();
      });
      if (f.fehler !== undefined) throw f.fehler;
      if (bewegungsfensterAbgeglichen(db)) {
        const l = ausschnitt(f, beginn);
        if (l) return l;
      }
    }
  } finally {
    weg();
  }
}
