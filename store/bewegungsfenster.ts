// The recent movements of a database in memory: those whose `createdAt` lies at or after a
// beginning, read once through the index and then kept current from Dexie's change notices,
// like the articles. Bookings only add movements, so a notice normally costs one small read
// instead of reading and deserialising months of the journal again.
import { cmp } from "dexie";
import { useEffect, useState } from "react";
import { aktuelleDb, type NorveltaDB } from "./db";
import { notizCache } from "./notizCache";
import type { Bewegung } from "@/basis/typen";

interface Gehalten {
  nachId: Map<number, Bewegung>;
  /** The held movements in the order of the `createdAt` index: by time, then by id. */
  liste: Bewegung[];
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

/** Puts the re-read records of `ids` in; `neu[i]` is the record of `ids[i]` or absent. */
function einarbeiten(g: Gehalten, ab: Date, ids: number[], neu: (Bewegung | undefined)[]): void {
  const m = g.nachId;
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
  const letzte = g.liste[g.liste.length - 1];
  if (!ersetzt && (!letzte || !dazu[0] || indexFolge(letzte, dazu[0]) < 0)) {
    // The usual case: new bookings, later than everything held. A new array, so a run that
    // still works on the previous one never sees it change under it.
    g.liste = g.liste.concat(dazu);
  } else {
    g.liste = [...m.values()].sort(indexFolge);
  }
}

const SCHEIBEN = 8;

/**
 * The movements from `ab` on in index order, read in time slices that are all requested at once:
 * while the database works on one slice the page unpacks the one before. The last slice is open
 * upwards, so it also holds what sorts after every date, as the single query would.
 */
async function fensterLesen(db: NorveltaDB, ab: Date): Promise<Bewegung[]> {
  const beginn = ab.getTime();
  const spanne = Math.max(0, Date.now() - beginn);
  const grenze = (i: number) => new Date(beginn + Math.floor((spanne * i) / SCHEIBEN));
  const zeit = () => db.movements.where("createdAt");
  const scheiben = Array.from({ length: SCHEIBEN }, (_, i) =>
    i === SCHEIBEN - 1
      ? zeit().aboveOrEqual(grenze(i)).toArray()
      : zeit()
          .between(grenze(i), grenze(i + 1), true, false)
          .toArray(),
  );
  return (await Promise.all(scheiben)).flat();
}

/** `anfrage` is the beginning of what is held. */
const kern = notizCache<Bewegung, Gehalten, Date>(
  "movements",
  (db, ab) =>
    fensterLesen(db, ab).then((alle) => ({
      nachId: new Map(alle.map((m) => [m.id, m])),
      liste: alle,
    })),
  einarbeiten,
);

/**
 * Follows the recent movements of `db`: `hoerer` is called after each change taken in. Holding
 * a listener keeps them in memory; nothing is read until `bewegungenAb` asks.
 */
export function bewegungsfensterAbonnieren(db: NorveltaDB, hoerer: () => void): () => void {
  return kern.abonnieren(db, hoerer);
}

/**
 * Starts reading the movements from `ab` on before any reader asks (from a page's module, while
 * the page is still being set up) and holds them for `frist` ms; a reader that asks meanwhile for
 * the same or a later beginning takes them over. A failed read is kept for that reader to see.
 */
export function bewegungsfensterVorlesen(db: NorveltaDB, ab: Date, frist: number): void {
  const n = kern.zustand(db);
  const weg = bewegungsfensterAbonnieren(db, () => undefined);
  if (n.anfrage === null || n.anfrage.getTime() > ab.getTime()) kern.anfordern(db, ab, true);
  setTimeout(weg, frist);
}

/** Whether every notice received so far has been worked off. */
export function bewegungsfensterAbgeglichen(db: NorveltaDB): boolean {
  return kern.abgeglichen(db);
}

/** How many changes have been taken in since the movements were first read. */
export function bewegungsfensterAenderungen(db: NorveltaDB): number {
  return kern.zustand(db).aenderungen;
}

/** The held movements from `beginn` on; `null` while they are not (yet) complete for it. */
function ausschnitt(db: NorveltaDB, beginn: Date): Bewegung[] | null {
  const n = kern.zustand(db);
  const g = n.daten;
  if (n.anfrage === null || g === null || n.anfrage.getTime() > beginn.getTime()) return null;
  const l = g.liste;
  let unten = 0;
  let oben = l.length;
  while (unten < oben) {
    const mitte = (unten + oben) >> 1;
    if (zeitVergleich(l[mitte].createdAt, beginn) < 0) unten = mitte + 1;
    else oben = mitte;
  }
  if (unten > 0) {
    // Time moved on: what fell out of the window is let go.
    for (const m of l.slice(0, unten)) g.nachId.delete(m.id);
    g.liste = l.slice(unten);
    n.anfrage = beginn;
  }
  return g.liste.slice();
}

/**
 * The movements whose `createdAt` lies at or after `beginn`, in the order of the `createdAt`
 * index, once every notice received so far is worked off; the same list as that index query.
 * The first call reads them; an earlier `beginn` than the one held reads everything again.
 * Records are shared with later calls and must not be changed. Rejects with a failed read.
 */
export async function bewegungenAb(db: NorveltaDB, beginn: Date): Promise<Bewegung[]> {
  const n = kern.zustand(db);
  const weg = bewegungsfensterAbonnieren(db, () => undefined);
  try {
    for (;;) {
      if (n.anfrage === null || n.anfrage.getTime() > beginn.getTime() || (!n.daten && !n.laeuft))
        kern.anfordern(db, beginn, true);
      await kern.ruhe(db);
      if (n.fehler !== undefined) throw n.fehler;
      if (kern.abgeglichen(db)) {
        const l = ausschnitt(db, beginn);
        if (l) return l;
      }
    }
  } finally {
    weg();
  }
}

/**
 * The movements from `beginn` on, live: read again from memory after every change taken in;
 * `undefined` while loading. Throws a failed read.
 */
export function useBewegungenAb(beginn: Date): Bewegung[] | undefined {
  const d = aktuelleDb();
  const ab = beginn.getTime();
  const [stand, setStand] = useState<{ ab: number; liste: Bewegung[] } | undefined>(undefined);
  const [fehler, setFehler] = useState<{ e: unknown } | undefined>(undefined);
  useEffect(() => {
    let aktiv = true;
    let lauf = 0;
    const holen = () => {
      // After a failed read the page shows the error; reading again here would loop.
      if (!aktiv) return;
      const nr = ++lauf;
      bewegungenAb(d, new Date(ab)).then(
        (liste) => {
          if (aktiv && nr === lauf) setStand({ ab, liste });
        },
        (e: unknown) => {
          if (!aktiv) return;
          aktiv = false;
          setFehler({ e });
        },
      );
    };
    const weg = bewegungsfensterAbonnieren(d, holen);
    holen();
    return () => {
      aktiv = false;
      weg();
    };
  }, [d, ab]);
  if (fehler) throw fehler.e;
  return stand?.ab === ab ? stand.liste : undefined;
}
