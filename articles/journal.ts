// Option lists and texts of the movement journal page.
import { fehlerText, istFehler } from "@/basis/fehler";
import { formatMenge } from "@/basis/format";
import type { Zeitraum } from "@/store/journal";
import type { Bewegung, BewegungTyp } from "@/basis/typen";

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

export const STORNO_OHNE_ARTIKEL = "Der Artikel existiert nicht mehr – Storno nicht möglich.";

/** Alert text of a failed reversal: an article deleted meanwhile is told as such. */
export function stornoFehlerText(e: unknown): string {
  return istFehler(e, "artikelFehlt") ? STORNO_OHNE_ARTIKEL : fehlerText(e);
}

export function journalFussText(anzahl: number): string {
  return anzahl + " Bewegung(en) · es werden die letzten 300 angezeigt";
}
