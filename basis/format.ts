// de-DE formatting and number parsing; one cached Intl formatter per format.
import { einheitPlural } from "./labels";

const zahlFormat = new Intl.NumberFormat("de-DE", { maximumFractionDigits: 3 });
const euroFormat = new Intl.NumberFormat("de-DE", { style: "currency", currency: "EUR" });
const datumZeitFormat = new Intl.DateTimeFormat("de-DE", {
  day: "2-digit",
  month: "2-digit",
  year: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});
const datumFormat = new Intl.DateTimeFormat("de-DE", { dateStyle: "medium" });

export type Zeitwert = Date | number | string;

export function formatZahl(n: number): string {
  return zahlFormat.format(n);
}

export function formatMenge(n: number, einheit: string): string {
  const form = Math.abs(n) === 1 ? einheit : (einheitPlural[einheit] ?? einheit);
  return formatZahl(n) + " " + form;
}

export function formatEuro(n: number): string {
  return euroFormat.format(n);
}

function alsDatum(t: Zeitwert): Date | null {
  const d = t instanceof Date ? t : new Date(t);
  return Number.isNaN(d.getTime()) ? null : d;
}

/** Day, month, year, hours and minutes in local time; "–" for a value that is no date. */
export function formatDatumZeit(t: Zeitwert): string {
  const d = alsDatum(t);
  return d ? datumZeitFormat.format(d) : "–";
}

/** The medium date in local time; "–" for a value that is no date. */
export function formatDatum(t: Zeitwert): string {
  const d = alsDatum(t);
  return d ? datumFormat.format(d) : "–";
}

const ZAHL_ANFANG = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?/;

/** Reads a number as users type it: decimal comma or point, trailing text ignored. */
export function parseZahl(text: string): number | null {
  let t = text.trim();
  if (!t) return null;
  if (t.includes(",")) t = t.replaceAll(".", "").replace(",", ".");
  const treffer = ZAHL_ANFANG.exec(t);
  if (!treffer) return null;
  const n = Number(treffer[0]);
  return Number.isFinite(n) ? n : null;
}
