// The running count of this device (one local-storage text shared by every identity) and the
// finished counts of the open database.
import { useLiveQuery } from "dexie-react-hooks";
import { useCallback, useSyncExternalStore } from "react";
import { bucheStapelImTransaktion, runde3 } from "./bestand";
import { aktuelleDb, db, type NorveltaDB } from "./db";
import { notizCache } from "./notizCache";
import { aktuellerNutzerName } from "./nutzer";
import type { KopfAntwort, KopfAuftrag } from "./inventurKoepfe.worker";
import { kopfVon, type InventurKopf } from "./inventurKopf";
import { korrekturenPraefix, korrekturNotizenLoeschen } from "./korrekturNotizen";
import { SPEICHER } from "@/basis/kennungen";
import type { Inventur, InventurPosition } from "@/basis/typen";

export type { InventurKopf };

export const INVENTUR_SCHLUESSEL = SPEICHER.inventur;

/** The running count as stored: every count text as typed, keyed by the article id. */
export interface InventurSitzung {
  /** ISO-8601 start time; also tells two counts apart. */
  startedAt: string;
  counts: Record<string, string>;
  /** The database the count belongs to; a count stored without it belongs to the open one. */
  datenbank?: string;
}

/** What the stored text means for the open database. */
export type SitzungsStand =
  { art: "keine" } | { art: "fremd" } | { art: "eigen"; sitzung: InventurSitzung };

const KEINE: SitzungsStand = { art: "keine" };

function istObjekt(wert: unknown): wert is Record<string, unknown> {
  return typeof wert === "object" && wert !== null && !Array.isArray(wert);
}

/**
 * Reads a stored text for the database `dbName`. Unreadable JSON and a record of the wrong shape
 * count as no count at all: a hand-written text must not reach the finishing.
 */
export function sitzungPruefen(text: string | null, dbName: string): SitzungsStand {
  if (text === null) return KEINE;
  let roh: unknown;
  try {
    roh = JSON.parse(text);
  } catch {
    return KEINE;
  }
  if (!istObjekt(roh)) return KEINE;
  const { startedAt, counts, datenbank } = roh;
  if (typeof startedAt !== "string" || Number.isNaN(Date.parse(startedAt))) return KEINE;
  if (!istObjekt(counts)) return KEINE;
  if (!Object.values(counts).every((v) => typeof v === "string")) return KEINE;
  if (datenbank !== undefined && typeof datenbank !== "string") return KEINE;
  if (datenbank !== undefined && datenbank !== dbName) return { art: "fremd" };
  return {
    art: "eigen",
    sitzung: { startedAt, counts: { ...(counts as Record<string, string>) }, datenbank: dbName },
  };
}

/** The name the running count is stored under for the database of this page load. */
export function offeneDatenbank(): string {
  return aktuelleDb().name;
}

function lesen(speicher: Storage): string | null {
  try {
    return speicher.getItem(INVENTUR_SCHLUESSEL);
  } catch {
    // Storage that cannot be read (privacy mode) holds no count.
    return null;
  }
}

/** The stored running count as it stands now. */
export function sitzungLesen(dbName: string, speicher: Storage = localStorage): SitzungsStand {
  return sitzungPruefen(lesen(speicher), dbName);
}

function schreiben(sitzung: InventurSitzung, speicher: Storage): void {
  speicher.setItem(INVENTUR_SCHLUESSEL, JSON.stringify(sitzung));
}

/** Starts a new count, replacing whatever the key held. */
export function sitzungStarten(
  dbName: string,
  jetzt: Date = new Date(),
  speicher: Storage = localStorage,
): InventurSitzung {
  const sitzung: InventurSitzung = {
    startedAt: jetzt.toISOString(),
    counts: {},
    datenbank: dbName,
  };
  schreiben(sitzung, speicher);
  return sitzung;
}

/**
 * Writes one count text. Another window may have written other counts of the same count since
 * this page last looked, so the stored record is read again and only this key changes. When the
 * stored count is no longer the page's (ended or replaced elsewhere), nothing is written and the
 * page follows what is stored.
 */
export function zaehlungSchreiben(
  startedAt: string,
  artikelId: number,
  text: string,
  dbName: string,
  speicher: Storage = localStorage,
): SitzungsStand {
  const stand = sitzungLesen(dbName, speicher);
  if (stand.art !== "eigen" || stand.sitzung.startedAt !== startedAt) return stand;
  const sitzung: InventurSitzung = {
    ...stand.sitzung,
    counts: { ...stand.sitzung.counts, [String(artikelId)]: text },
  };
  schreiben(sitzung, speicher);
  return { art: "eigen", sitzung };
}

/** Ends the count started at `startedAt`; a count started elsewhere meanwhile stays. */
export function sitzungBeenden(
  startedAt: string,
  dbName: string,
  speicher: Storage = localStorage,
): void {
  const stand = sitzungLesen(dbName, speicher);
  if (stand.art === "eigen" && stand.sitzung.startedAt !== startedAt) return;
  if (stand.art === "fremd") return;
  speicher.removeItem(INVENTUR_SCHLUESSEL);
}

function zeitwert(t: unknown): number {
  const n = new Date(t as Date).getTime();
  return Number.isNaN(n) ? -Infinity : n;
}

function neuesteZuerst(koepfe: InventurKopf[]): InventurKopf[] {
  return koepfe.sort((a, b) => zeitwert(b.finishedAt) - zeitwert(a.finishedAt) || b.id - a.id);
}

interface Koepfe {
  nachId: Map<number, InventurKopf>;
  /** Newest first; a new array after every change. */
  liste: InventurKopf[];
}

/** Workers that read the heads side by side, each a slice of the keys. */
const KOPF_WORKER = 4;
/** Counts per worker below which fewer workers start. */
const KOPF_JE_WORKER = 8;

/** The heads of `auftrag`'s key range read in a worker; rejects where none can run or read. */
function koepfeImWorker(auftrag: KopfAuftrag): Promise<InventurKopf[]> {
  return new Promise((ok, fehler) => {
    if (typeof Worker === "undefined") {
      fehler(new Error("kein Worker"));
      return;
    }
    const w = new Worker(new URL("./inventurKoepfe.worker.ts", import.meta.url), {
      type: "module",
    });
    w.onmessage = (e: MessageEvent<KopfAntwort>) => {
      w.terminate();
      if ("koepfe" in e.data) ok(e.data.koepfe);
      else fehler(new Error(e.data.fehler));
    };
    w.onerror = (e) => {
      w.terminate();
      fehler(new Error(e.message));
    };
    w.postMessage(auftrag);
  });
}

/** The heads read by workers, slices of the keys side by side, off the page's thread. */
async function koepfeInWorkern(d: NorveltaDB): Promise<InventurKopf[]> {
  const ids = (await d.inventuren.toCollection().primaryKeys()) as number[];
  if (ids.length === 0) return [];
  const anzahl = Math.min(KOPF_WORKER, Math.ceil(ids.length / KOPF_JE_WORKER));
  const auftraege: KopfAuftrag[] = Array.from({ length: anzahl }, (_, i) => ({
    name: d.name,
    von: ids[Math.floor((ids.length * i) / anzahl)],
    // The last slice is open upwards: a count stored meanwhile belongs to the read or its notice.
    bis: i === anzahl - 1 ? null : ids[Math.floor((ids.length * (i + 1)) / anzahl) - 1],
  }));
  return (await Promise.all(auftraege.map(koepfeImWorker))).flat();
}

async function koepfeLesen(d: NorveltaDB): Promise<InventurKopf[]> {
  try {
    return await koepfeInWorkern(d);
  } catch {
    // No worker here (or its read failed): the same heads, unpacked on the page's thread.
    const koepfe: InventurKopf[] = [];
    await d.inventuren.each((i) => {
      koepfe.push(kopfVon(i));
    });
    return koepfe;
  }
}

// A head costs reading its whole record, thousands of positions each: held in memory and patched
// from the change notices, a finished count reads its own record only.
const koepfeKern = notizCache<Inventur, Koepfe, true>(
  "inventuren",
  async (d) => {
    const koepfe = await koepfeLesen(d);
    return { nachId: new Map(koepfe.map((k) => [k.id, k])), liste: neuesteZuerst(koepfe) };
  },
  (g, _anfrage, ids, neu) => {
    ids.forEach((id, i) => {
      const inventur = neu[i];
      if (inventur) g.nachId.set(id, kopfVon(inventur));
      else g.nachId.delete(id);
    });
    g.liste = neuesteZuerst([...g.nachId.values()]);
  },
);

function koepfeAbonnieren(d: NorveltaDB, hoerer: () => void): () => void {
  const weg = koepfeKern.abonnieren(d, hoerer);
  if (koepfeKern.zustand(d).anfrage === null) koepfeKern.anfordern(d, true);
  return weg;
}

/**
 * Starts reading the heads of the finished counts before the list is shown (a count's finish
 * shows it next) and holds them until the returned function is called.
 */
export function inventurKoepfeVorlesen(): () => void {
  return koepfeAbonnieren(aktuelleDb(), () => undefined);
}

const ohneKoepfe = () => undefined;

/**
 * The finished counts, newest first (equal times: higher id first), without their positions: a
 * count's positions are read when its card opens. `undefined` while loading.
 */
export function useInventurKoepfe(): InventurKopf[] | undefined {
  const d = aktuelleDb();
  const abonnieren = useCallback((hoerer: () => void) => koepfeAbonnieren(d, hoerer), [d]);
  const lesen = useCallback(() => koepfeKern.zustand(d).daten?.liste, [d]);
  const stand = useSyncExternalStore(abonnieren, lesen, ohneKoepfe);
  const { fehler } = koepfeKern.zustand(d);
  if (fehler !== undefined) throw fehler;
  return stand;
}

/** One finished count with its positions; `undefined` while loading and when it is gone. */
export function useInventur(id: number): Inventur | undefined {
  return useLiveQuery(() => db.inventuren.get(id), [id]);
}

export async function inventurLesen(id: number): Promise<Inventur | undefined> {
  return db.inventuren.get(id);
}

/** The positions with a difference, and the sum of their value differences. */
export function inventurSummen(positionen: readonly InventurPosition[]): {
  differenzen: number;
  wertdifferenz: number;
} {
  let differenzen = 0;
  let summe = 0;
  for (const p of positionen) {
    if (p.diff !== 0) differenzen += 1;
    summe += p.wertdiff;
  }
  return { differenzen, wertdifferenz: runde3(summe) };
}

/** A counted position and, for the finish only, the article it was made from. */
export interface ZaehlPosition extends InventurPosition {
  artikelId: number;
}

/** What a finish hands over to be stored: the positions as it built them. */
export interface InventurAbschluss {
  /** The running count's start as stored (ISO-8601). */
  startedAt: string;
  finishedAt: Date;
  positionen: ZaehlPosition[];
}

/** The corrections noted for the count started at `startedAt`, in booking order. */
async function gebuchteKorrekturenLesen(startedAt: string): Promise<ZaehlPosition[]> {
  const eintraege = await db.meta.where("key").startsWith(korrekturenPraefix(startedAt)).toArray();
  return eintraege.reduce<ZaehlPosition[]>(
    (bisher, e) => korrekturenVermerken(bisher, JSON.parse(e.wert) as ZaehlPosition[]),
    [],
  );
}

/**
 * `bisher` with the corrections of `neu` added: an article corrected again keeps the stock it
 * had before its first correction and sums the differences; the rest follows the newest count.
 */
export function korrekturenVermerken(
  bisher: readonly ZaehlPosition[],
  neu: readonly ZaehlPosition[],
): ZaehlPosition[] {
  const nachId = new Map(bisher.map((p) => [p.artikelId, p]));
  for (const p of neu) {
    const alt = nachId.get(p.artikelId);
    nachId.set(
      p.artikelId,
      alt
        ? {
            ...p,
            soll: alt.soll,
            diff: runde3(alt.diff + p.diff),
            wertdiff: runde3(alt.wertdiff + p.wertdiff),
          }
        : p,
    );
  }
  return [...nachId.values()];
}

/**
 * The positions of the record: those of the last finish, where a correction was booked for the
 * article by this count (in any finish) with the booked figures, and the corrected articles the
 * last finish no longer counted (deleted, count removed) added. In the articles' key order.
 */
export function mitGebuchtenKorrekturen(
  positionen: readonly ZaehlPosition[],
  gebucht: readonly ZaehlPosition[],
): InventurPosition[] {
  const nachId = new Map(gebucht.map((p) => [p.artikelId, p]));
  const alle = positionen.map((p) => {
    const k = nachId.get(p.artikelId);
    nachId.delete(p.artikelId);
    return k ? { ...p, soll: k.soll, diff: k.diff, wertdiff: k.wertdiff } : p;
  });
  alle.push(...nachId.values());
  return alle.sort((a, b) => a.artikelId - b.artikelId).map(({ artikelId: _weg, ...p }) => p);
}

/**
 * Books the corrections of `positionen` (each its `diff` on its article) for the count started
 * at `startedAt`, all or none, and notes them for the count's record in the same transaction.
 */
export async function inventurKorrekturenBuchen(
  startedAt: string,
  positionen: readonly ZaehlPosition[],
): Promise<void> {
  if (positionen.length === 0) return;
  const von = await aktuellerNutzerName();
  await db.transaction("rw", db.articles, db.movements, db.meta, async () => {
    await bucheStapelImTransaktion(
      db,
      positionen.map((p) => ({ articleId: p.artikelId, delta: p.diff })),
      "inventur",
      "Inventur",
      von,
    );
    const praefix = korrekturenPraefix(startedAt);
    const nummer = await db.meta.where("key").startsWith(praefix).count();
    await db.meta.add({
      key: praefix + String(nummer).padStart(8, "0"),
      wert: JSON.stringify(positionen),
    });
  });
}

/**
 * Stores the finished count with every correction booked for it, whichever finish booked it,
 * and forgets the noted corrections in the same transaction. Gives the record's id.
 */
export async function inventurAbschliessen(abschluss: InventurAbschluss): Promise<number> {
  return db.transaction("rw", db.inventuren, db.meta, async () => {
    const gebucht = await gebuchteKorrekturenLesen(abschluss.startedAt);
    const positionen = mitGebuchtenKorrekturen(abschluss.positionen, gebucht);
    const id = await db.inventuren.add({
      startedAt: new Date(abschluss.startedAt),
      finishedAt: abschluss.finishedAt,
      positionen,
      ...inventurSummen(positionen),
    } as Inventur);
    // Notes of counts that never finished (ended with "Abbrechen") go as well.
    await korrekturNotizenLoeschen(db);
    return id;
  });
}
