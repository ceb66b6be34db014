// Reading and writing the account list in local storage. Every call reads afresh, so a
// change made by another page of the same origin is seen at the next call.
import { AppFehler } from "@/basis/fehler";
import { SPEICHER } from "@/basis/kennungen";
import type { Konto } from "./typen";

export const KONTEN_KEY = SPEICHER.konten;
export const AKTIV_KEY = SPEICHER.aktiv;
export const DEMO_KEY = SPEICHER.demo;
/** Keeps an unreadable account list before it is overwritten, so it can be recovered by hand. */
export const KONTEN_DEFEKT_KEY = SPEICHER.kontenDefekt;

export interface KontenStand {
  konten: Konto[];
  /** The stored text when it was not a clean account list; it is kept before the next write. */
  defekt: string | null;
}

function istKonto(wert: unknown): wert is Konto {
  if (!wert || typeof wert !== "object") return false;
  const k = wert as Record<string, unknown>;
  return typeof k.id === "string" && typeof k.email === "string";
}

/** Absent, empty or unreadable counts as an empty list. */
export function kontenLesen(): KontenStand {
  const text = localStorage.getItem(KONTEN_KEY);
  if (!text) return { konten: [], defekt: null };
  let wert: unknown;
  try {
    wert = JSON.parse(text);
  } catch {
    return { konten: [], defekt: text };
  }
  if (!Array.isArray(wert)) return { konten: [], defekt: text };
  const konten = wert.filter(istKonto);
  return { konten, defekt: konten.length === wert.length ? null : text };
}

function schreiben(key: string, wert: string): void {
  try {
    localStorage.setItem(key, wert);
  } catch (e) {
    throw new AppFehler("kontenNichtGespeichert", { cause: e });
  }
}

/** Replaces the whole list; an unreadable text is kept once under its own key first. */
export function kontenSchreiben(stand: KontenStand, konten: Konto[]): void {
  if (stand.defekt !== null) schreiben(KONTEN_DEFEKT_KEY, stand.defekt);
  schreiben(KONTEN_KEY, JSON.stringify(konten));
}

export function aktivSetzen(id: string): void {
  schreiben(AKTIV_KEY, id);
}

/**
 * Runs a read-check-write section on the account list. The section itself is synchronous;
 * the Web Locks API, where present, also keeps other pages of the origin out of it.
 */
export async function mitKontenSperre<T>(abschnitt: () => T): Promise<T> {
  const locks = globalThis.navigator?.locks;
  if (!locks) return abschnitt();
  return locks.request(KONTEN_KEY, () => abschnitt()) as Promise<T>;
}
