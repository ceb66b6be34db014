// The long jobs of the program: at most one per data set (database name) at a time, in this
// window and in every other window of the origin. The state lives here, not in a page: a page
// left and opened again shows what runs. Across windows a Web Lock keeps a second start out and
// a broadcast tells the others what runs and how far it is.
import Dexie from "dexie";
import { FEHLER_TEXTE } from "@/basis/fehler";

/** The long jobs that take the data set. */
export type ArbeitsArt =
  | "wiederherstellen"
  | "cloudLaden"
  | "cloudSichern"
  | "loeschen"
  | "csvImport"
  | "inventurAbschluss";

/** What a job is called where another start is refused or the data are being replaced. */
export const ARBEITS_NAMEN: Readonly<Record<ArbeitsArt, string>> = {
  wiederherstellen: "Wiederherstellung einer Sicherung",
  cloudLaden: "Laden der Cloud-Sicherung",
  cloudSichern: "Sichern in die Cloud",
  loeschen: "Löschen aller Daten",
  csvImport: "CSV-Import",
  inventurAbschluss: "Abschluss der Inventur",
};

// Jobs after which none of the data shown before stands: meanwhile nothing else may write.
const ERSETZEND: ReadonlySet<ArbeitsArt> = new Set(["wiederherstellen", "cloudLaden", "loeschen"]);

/** Done and in all, as far as the job knows it. */
export type ArbeitsStand = [number, number];

export interface LaufendeArbeit {
  art: ArbeitsArt;
  stand: ArbeitsStand | null;
  /** Whether the job replaces the data set (restore, cloud load, deleting everything). */
  ersetzt: boolean;
  /** Whether it runs in this window. */
  hier: boolean;
}

/** Refusal of a start: what runs already, where it is known. */
export class ArbeitLaeuft extends Error {
  readonly laufend: LaufendeArbeit | null;
  constructor(laufend: LaufendeArbeit | null) {
    super(arbeitLaeuftText(laufend));
    this.name = "ArbeitLaeuft";
    this.laufend = laufend;
  }
}

/** The German notice for a refused start. */
export function arbeitLaeuftText(laufend: LaufendeArbeit | null): string {
  return laufend
    ? `Es läuft bereits eine andere Arbeit: ${ARBEITS_NAMEN[laufend.art]}. Bitte warten Sie, bis sie fertig ist.`
    : FEHLER_TEXTE.arbeitLaeuft;
}

type Nachricht =
  | { typ: "stand"; db: string; arbeit: { art: ArbeitsArt; stand: ArbeitsStand | null } | null }
  | { typ: "frage" };

const KANAL = "norvelta-arbeiten";
const sperrName = (db: string) => "norvelta-arbeit:" + db;

const eigene = new Map<string, LaufendeArbeit>();
const fremde = new Map<string, LaufendeArbeit>();
const hoerer = new Set<() => void>();
let kanal: BroadcastChannel | null | undefined;

function melden(): void {
  for (const h of hoerer) h();
}

function sperren(): LockManager | undefined {
  return typeof navigator !== "undefined" ? navigator.locks : undefined;
}

function senden(db: string): void {
  const a = eigene.get(db);
  kanalOeffnen()?.postMessage({
    typ: "stand",
    db,
    arbeit: a ? { art: a.art, stand: a.stand } : null,
  } satisfies Nachricht);
}

function empfangen(n: Nachricht): void {
  if (n.typ === "frage") {
    for (const db of eigene.keys()) senden(db);
    return;
  }
  if (n.arbeit === null) fremde.delete(n.db);
  else {
    const neu = !fremde.has(n.db);
    fremde.set(n.db, { ...n.arbeit, ersetzt: ERSETZEND.has(n.arbeit.art), hier: false });
    if (neu) fremdeBeobachten(n.db);
  }
  melden();
}

// A window that closes or crashes sends no end: its lock is freed then, and that ends it here.
function fremdeBeobachten(db: string): void {
  const locks = sperren();
  if (!locks) return;
  locks
    .request(sperrName(db), { mode: "shared" }, () => {
      if (fremde.delete(db)) melden();
    })
    .catch((e: unknown) => console.warn("Arbeitssperre nicht beobachtbar:", e));
}

function kanalOeffnen(): BroadcastChannel | null {
  if (kanal !== undefined) return kanal;
  if (typeof BroadcastChannel === "undefined") return (kanal = null);
  kanal = new BroadcastChannel(KANAL);
  kanal.onmessage = (e: MessageEvent<Nachricht>) => empfangen(e.data);
  kanal.postMessage({ typ: "frage" } satisfies Nachricht);
  return kanal;
}

/** The job running on data set `db`, in this window or another one; null when none. */
export function laufendeArbeit(db: string): LaufendeArbeit | null {
  kanalOeffnen();
  return eigene.get(db) ?? fremde.get(db) ?? null;
}

/** Calls `h` whenever a job starts, moves on or ends; the answer ends the subscription. */
export function arbeitAbonnieren(h: () => void): () => void {
  kanalOeffnen();
  hoerer.add(h);
  return () => void hoerer.delete(h);
}

/** Whether data set `db` is being replaced now, here or in another window. */
export function wirdErsetzt(db: string): boolean {
  return laufendeArbeit(db)?.ersetzt ?? false;
}

/** A claimed job of this window: moves its stand on and ends it. */
export interface ArbeitsPlatz {
  melde: (erledigt: number, gesamt: number) => void;
  freigeben: () => void;
}

/**
 * Claims data set `db` for a job of kind `art` in this window, synchronously: two starts in one
 * tick cannot both pass. Null when a job is known to run on it already.
 */
export function arbeitBeanspruchen(db: string, art: ArbeitsArt): ArbeitsPlatz | null {
  if (laufendeArbeit(db)) return null;
  let eintrag: LaufendeArbeit = { art, stand: null, ersetzt: ERSETZEND.has(art), hier: true };
  eigene.set(db, eintrag);
  melden();
  return {
    melde: (erledigt, gesamt) => {
      if (eigene.get(db) !== eintrag) return;
      eintrag = { ...eintrag, stand: [erledigt, gesamt] };
      eigene.set(db, eintrag);
      senden(db);
      melden();
    },
    freigeben: () => {
      if (eigene.get(db) !== eintrag) return;
      eigene.delete(db);
      senden(db);
      melden();
    },
  };
}

/**
 * Runs `job` as the one job of data set `db` across the program, holding its Web Lock; throws
 * `ArbeitLaeuft` when one runs already, here or in another window. `vorher` runs once the data
 * set is taken, before the lock is asked for (the caller draws its working sign there).
 */
export async function arbeitAusfuehren<T>(
  db: string,
  art: ArbeitsArt,
  job: (melde: (erledigt: number, gesamt: number) => void) => Promise<T>,
  vorher?: () => Promise<void>,
): Promise<T> {
  const platz = arbeitBeanspruchen(db, art);
  if (!platz) throw new ArbeitLaeuft(laufendeArbeit(db));
  try {
    await vorher?.();
    const locks = sperren();
    if (!locks) return await job(platz.melde);
    let erhalten = false;
    let ergebnis: T | undefined;
    try {
      ergebnis = await locks.request(sperrName(db), { ifAvailable: true }, (lock) => {
        if (!lock) return undefined;
        erhalten = true;
        // Told only now: a window that hears of it finds the lock held when it watches for its end.
        senden(db);
        return job(platz.melde);
      });
    } catch (e) {
      if (erhalten) throw e;
      // The engine refuses the lock itself: this window's claim still keeps its own pages out.
      console.warn("Arbeitssperre nicht verfügbar:", e);
      senden(db);
      return await job(platz.melde);
    }
    if (!erhalten) throw new ArbeitLaeuft(fremde.get(db) ?? null);
    return ergebnis as T;
  } finally {
    platz.freigeben();
  }
}

// Database transactions the replacing job of this window runs itself; every other write on the
// data set meanwhile is refused.
const ersetzungsTransaktionen = new WeakSet<object>();

/**
 * Marks the database transaction this is called in as the replacing job's own, so that its
 * writes pass. Only the replacing job of this window can do so.
 */
export function alsErsetzungMarkieren(): void {
  const t = Dexie.currentTransaction;
  if (!t || eigene.get(t.db.name)?.ersetzt !== true) return;
  ersetzungsTransaktionen.add(t.idbtrans);
}

/** Whether `trans` (a database core transaction) was marked by the replacing job. */
export function istErsetzungsTransaktion(trans: object): boolean {
  return ersetzungsTransaktionen.has(trans);
}

const ablehnungsHoerer = new Set<() => void>();

/** Tells the subscribers that a write was refused because the data set is being replaced. */
export function schreibenAbgelehnt(): void {
  for (const h of ablehnungsHoerer) h();
}

/** Calls `h` for every write refused during a replacement; the answer ends the subscription. */
export function ablehnungAbonnieren(h: () => void): () => void {
  ablehnungsHoerer.add(h);
  return () => void ablehnungsHoerer.delete(h);
}
