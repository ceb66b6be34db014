// What both views of the plan show of a shelf, and the figures of the search line and the
// analysis card.
import type { RegalStatistik } from "./laufweg";

/** The part of a shelf's name after the last "·", trimmed: "Halle 1 · Regal A2" → "Regal A2". */
export function regalLabel(name: string): string {
  return name.slice(name.lastIndexOf("·") + 1).trim();
}

export interface RegalNutzung {
  /** Withdrawal bookings of the last 60 days, by shelf id. */
  zugriffe: Map<string, number>;
  kritisch: Set<string>;
  /** The busiest shelf's accesses, at least 1. */
  zmax: number;
}

/** Accesses and critical flags come from the analysis' lines: none without them (no gate yet). */
export function regalNutzung(zeilen: readonly RegalStatistik[] | null): RegalNutzung {
  const zugriffe = new Map<string, number>();
  const kritisch = new Set<string>();
  let zmax = 1;
  for (const s of zeilen ?? []) {
    zugriffe.set(s.regal.id, s.zugriffe60Tage);
    if (s.kritisch > 0) kritisch.add(s.regal.id);
    zmax = Math.max(zmax, s.zugriffe60Tage);
  }
  return { zugriffe, kritisch, zmax };
}

/** Fill opacity of a shelf in 2D, as CSS text with two decimals. */
export function deckkraft2d(z: number, zmax: number): string {
  return (0.15 + (z / zmax) * 0.5).toFixed(2);
}

/** Colour strength of a shelf's faces in 3D, unrounded. */
export function staerke3d(z: number, zmax: number): number {
  return 0.22 + (z / zmax) * 0.58;
}

/** Seconds on foot for a distance in metres at 66 m a minute, at least 1. */
export function sekundenZuFuss(meter: number): number {
  return Math.max(1, Math.round((meter / 66) * 60));
}

/** Whole minutes and whole hours a year for minutes a month, as the analysis card shows them. */
export function minutenUndStunden(minutenProMonat: number): { minuten: number; stunden: number } {
  return {
    minuten: Math.round(minutenProMonat),
    stunden: Math.round((12 * minutenProMonat) / 60),
  };
}
