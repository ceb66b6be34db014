// The business figures of the data set, each stated once: the dashboard, the evaluation, the
// recommendations, the purchasing and article lists and the assistant's tools take them from here.
import type { Artikel, ArtikelEintrag, Bewegung, Werkzeug } from "@/basis/typen";
import { TAG_MS, zeitMs } from "@/basis/zeit";
import { istKritisch } from "@/store/bestand";
import { istUeberfaellig } from "@/store/werkzeuge";

/** The stock value of an article: quantity × purchase price; an article without price adds 0. */
export function lagerwert(a: Pick<Artikel, "menge" | "ekPreis">): number {
  return a.menge * (a.ekPreis ?? 0);
}

/** The stock value of all articles, added in list order. */
export function lagerwertSumme(artikel: readonly Pick<Artikel, "menge" | "ekPreis">[]): number {
  return artikel.reduce((s, a) => s + lagerwert(a), 0);
}

/** A slow mover has stock on hand and no withdrawal for longer than this many days. */
export const LADENHUETER_TAGE = 180;
export const LADENHUETER_MS = LADENHUETER_TAGE * TAG_MS;

/** The slow-mover boundary at `jetzt`: what was last withdrawn before it lies still. */
export function ladenhueterGrenze(jetzt: number, dauer: number = LADENHUETER_MS): number {
  return jetzt - dauer;
}

/**
 * Whether the article is a slow mover at `grenze` (see `ladenhueterGrenze`): stock on hand, and its
 * latest withdrawal, `letzteEntnahme`, lies before the boundary; an article never withdrawn
 * (`undefined`) counts from its creation. A withdrawal exactly at the boundary still counts as
 * recent. Where only "withdrawn at some time before the boundary" is known, any earlier time
 * gives the same answer.
 */
export function istLadenhueter(
  a: Pick<Artikel, "menge" | "createdAt">,
  letzteEntnahme: number | undefined,
  grenze: number,
): boolean {
  return a.menge > 0 && (letzteEntnahme ?? zeitMs(a.createdAt)) < grenze;
}

/**
 * The articles whose verdict at `grenze` depends on a withdrawal older than those at hand: stock
 * on hand, none of `entnommen` (withdrawn within the movements read), created after the
 * boundary. Any other article is decided without the older journal.
 */
export function ladenhueterOffen<T extends Pick<Artikel, "id" | "menge" | "createdAt">>(
  artikel: readonly T[],
  entnommen: { has(id: number): boolean },
  grenze: number,
): T[] {
  return artikel.filter(
    (a) => a.menge > 0 && !entnommen.has(a.id) && !istLadenhueter(a, undefined, grenze),
  );
}

/** The time of each article's latest withdrawal among `bewegungen`; other kinds are skipped. */
export function letzteEntnahmen(bewegungen: readonly Bewegung[]): Map<number, number> {
  const letzte = new Map<number, number>();
  for (const b of bewegungen) {
    if (b.typ !== "entnahme") continue;
    const t = zeitMs(b.createdAt);
    if (t > (letzte.get(b.articleId) ?? -Infinity)) letzte.set(b.articleId, t);
  }
  return letzte;
}

/** The daily consumption spreads the withdrawals of this many days evenly. */
export const VERBRAUCH_TAGE = 60;
export const VERBRAUCH_FENSTER_MS = VERBRAUCH_TAGE * TAG_MS;

/**
 * Withdrawn quantity per article of the withdrawals that `zaehlt` (all unless given), articles in
 * the order of their first counted withdrawal.
 */
export function entnahmeSummen<B extends Pick<Bewegung, "articleId" | "typ" | "delta">>(
  bewegungen: readonly B[],
  zaehlt: (b: B) => boolean = () => true,
): Map<number, number> {
  const summen = new Map<number, number>();
  for (const b of bewegungen) {
    if (b.typ !== "entnahme" || !zaehlt(b)) continue;
    summen.set(b.articleId, (summen.get(b.articleId) ?? 0) + Math.abs(b.delta));
  }
  return summen;
}

/** The daily consumption from what was withdrawn within the consumption window. */
export function verbrauchProTag(entnommen: number): number {
  return entnommen / VERBRAUCH_TAGE;
}

/** Whole days the stock lasts at `proTag`; null without consumption. */
export function reichweiteTage(menge: number, proTag: number): number | null {
  return proTag > 0 ? Math.floor(menge / proTag) : null;
}

/** The stock figures of the start page and of the assistant's stock overview. */
export interface BestandsKennzahlen {
  /** Articles below their minimum stock, in list order. */
  kritisch: ArtikelEintrag[];
  lagerwert: number;
  /** How many articles each section holds; sections without articles are missing. */
  artikelJeSektion: Map<number, number>;
}

export function bestandsKennzahlen(artikel: readonly ArtikelEintrag[]): BestandsKennzahlen {
  const artikelJeSektion = new Map<number, number>();
  for (const a of artikel) {
    artikelJeSektion.set(a.sectionId, (artikelJeSektion.get(a.sectionId) ?? 0) + 1);
  }
  return {
    kritisch: artikel.filter((a) => istKritisch(a)),
    lagerwert: lagerwertSumme(artikel),
    artikelJeSektion,
  };
}

/** How many lent tools are past their return date at `jetzt`. */
export function ueberfaelligeWerkzeuge(werkzeuge: readonly Werkzeug[], jetzt: Date): number {
  return werkzeuge.filter((w) => istUeberfaellig(w, jetzt)).length;
}
