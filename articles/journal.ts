// Filters and texts of the movement journal.
import { formatDatumZeit, formatMenge } from "@/store/format";
import type { Bewegung, BewegungTyp } from "@/store/typen";
import { lokaleMitternacht, TAG_MS } from "@/store/zeit";

export const JOURNAL_LIMIT = 300;

export type Zeitraum = "alle" | "heute" | "7" | "30";

export interface JournalFilter {
  typ: "alle" | BewegungTyp;
  zeitraum: Zeitraum;
  suche: string;
}

export const typOptionen: ReadonlyArray<{ wert: "alle" | BewegungTyp; text: string }> = [
  { wert: "alle", text: "Alle Typen" },
  { wert: "zugang", text: "Zugang" },
  { wert: "entnahme", text: "Entnahme" },
  { wert: "inventur", text: "Inventur" },
  { wert: "neu", text: "Neu angelegt" },
  { wert: "korrektur", text: "Korrektur" },
  { wert: "import", text: "Import" },
];

export const zeitraumOptionen: ReadonlyArray<{ wert: Zeitraum; text: string }> = [
  { wert: "alle", text: "Ganzer Zeitraum" },
  { wert: "heute", text: "Heute" },
  { wert: "7", text: "Letzte 7 Tage" },
  { wert: "30", text: "Letzte 30 Tage" },
];

/** Earliest time the period admits, in ms; null for the whole period. */
export function zeitraumBeginn(zeitraum: Zeitraum, jetzt: Date): number | null {
  switch (zeitraum) {
    case "heute":
      return lokaleMitternacht(jetzt).getTime();
    case "7":
      return jetzt.getTime() - 7 * TAG_MS;
    case "30":
      return jetzt.getTime() - 30 * TAG_MS;
    default:
      return null;
  }
}

function zeit(x: unknown): number {
  return x instanceof Date ? x.getTime() : new Date(x as string).getTime();
}

function klein(x: unknown): string {
  return typeof x === "string" ? x.toLowerCase() : "";
}

/** Keeps the query's order (newest first). */
export function bewegungenFiltern(
  liste: readonly Bewegung[],
  filter: JournalFilter,
  jetzt: Date,
): Bewegung[] {
  const beginn = zeitraumBeginn(filter.zeitraum, jetzt);
  const suche = filter.suche.trim().toLowerCase();
  return liste.filter(
    (b) =>
      (filter.typ === "alle" || b.typ === filter.typ) &&
      (beginn === null || zeit(b.createdAt) >= beginn) &&
      (suche === "" || klein(b.label).includes(suche) || klein(b.notiz).includes(suche)),
  );
}

export function mengeMitVorzeichen(delta: number, einheit: string): string {
  return (delta >= 0 ? "+" : "") + formatMenge(delta, einheit);
}

export function stornierbar(b: Pick<Bewegung, "typ" | "delta">): boolean {
  return b.typ !== "neu" && b.delta !== 0;
}

export function stornoFrage(b: Pick<Bewegung, "label" | "delta" | "einheit">): string {
  return [
    "Buchung stornieren?",
    b.label + ": " + (b.delta > 0 ? "+" : "") + formatMenge(b.delta, b.einheit),
    "",
    "Es wird eine Gegenbuchung (Korrektur) erstellt.",
  ].join("\n");
}

export function stornoNotiz(b: Pick<Bewegung, "createdAt">): string {
  return "Storno der Buchung vom " + formatDatumZeit(b.createdAt);
}

export const STORNO_OHNE_ARTIKEL = "Der Artikel existiert nicht mehr – Storno nicht möglich.";

/** Alert text of a failed reversal. */
export function stornoFehlerText(e: unknown): string {
  const nachricht = e instanceof Error ? e.message : String(e);
  return nachricht === "Artikel nicht gefunden" ? STORNO_OHNE_ARTIKEL : nachricht;
}

export function journalFussText(anzahl: number): string {
  return anzahl + " Bewegung(en) · es werden die letzten 300 angezeigt";
}
