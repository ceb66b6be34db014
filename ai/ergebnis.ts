// Conventions of the tools' answers: labels, amounts, rounding and days as the model reads them.
import { formatMenge } from "@/basis/format";
import { artikelLabel } from "@/basis/labels";
import type { Artikel } from "@/basis/typen";

export { artikelLabel };

/** Two decimals; an exact half goes up. */
export function runde2(x: number): number {
  return Math.round(100 * x) / 100;
}

/** The amount text of an article's own stock. */
export function bestandText(a: Pick<Artikel, "menge" | "einheit">): string {
  return formatMenge(a.menge, a.einheit);
}

/** An empty or missing text as null. */
export function textOderNull(wert: string | null | undefined): string | null {
  return wert === undefined || wert === null || wert === "" ? null : wert;
}

/** The UTC day (YYYY-MM-DD) of a time; null for a value that is no time. */
export function tagVon(t: Date | string | number | null | undefined): string | null {
  if (t === null || t === undefined) return null;
  const d = new Date(t);
  return Number.isNaN(d.getTime()) ? null : d.toISOString().slice(0, 10);
}

export function ms(t: Date | string | number): number {
  return new Date(t).getTime();
}
