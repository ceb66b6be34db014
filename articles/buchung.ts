// Arithmetic of the booking dialog; the booking itself is the store's `bucheBestand`.
import { runde3 } from "@/store/bestand";
import { parseZahl } from "@/basis/format";

export type Richtung = "entnahme" | "zugang";

export const MENGE_FEHLER = "Bitte eine Menge größer 0 eingeben.";

/** The quantity typed; 0 when the text holds no number. */
export function buchungsMenge(text: string): number {
  return parseZahl(text) ?? 0;
}

export function buchungsVorschau(bestand: number, richtung: Richtung, menge: number): number {
  return richtung === "entnahme" ? runde3(Math.max(0, bestand - menge)) : runde3(bestand + menge);
}

export function buchungsDelta(richtung: Richtung, menge: number): number {
  return richtung === "entnahme" ? -menge : menge;
}
