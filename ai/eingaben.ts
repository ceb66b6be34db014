// Reading the model's tool inputs. The model may send any JSON for a field, so every value is
// converted here and checked before a tool writes anything.

export type ToolEingabe = Record<string, unknown>;

/** A refusal the model reads and explains to the user. */
export interface ToolFehler {
  fehler: string;
  treffer?: string[];
}

export const ARTIKEL_FEHLT = "Bitte Artikelnummer oder Namen angeben.";
export const NAME_FEHLT = "Bitte einen Namen angeben.";
export const NAME_UND_SEKTION_FEHLEN = "Bitte Name und Sektion angeben.";
export const ANFANGSBESTAND_NEGATIV = "Bitte einen Anfangsbestand von 0 oder mehr angeben.";

export function keineZahl(feld: string): ToolFehler {
  return { fehler: "Bitte für " + feld + " eine Zahl angeben." };
}

export function istFehler(wert: unknown): wert is ToolFehler {
  return typeof wert === "object" && wert !== null && "fehler" in wert;
}

/** The field as text; `undefined` when it is absent or null. */
export function textLesen(eingabe: ToolEingabe, feld: string): string | undefined {
  const wert = eingabe[feld];
  return wert === undefined || wert === null ? undefined : String(wert);
}

/** Whether a required text is missing or holds only blanks. */
export function textFehlt(eingabe: ToolEingabe, feld: string): boolean {
  return (textLesen(eingabe, feld) ?? "").trim() === "";
}

/**
 * The field as a number: `undefined` when absent or null, NaN when it is neither a finite
 * number nor a text that reads as one. A blank text is no number (`Number("")` would be 0).
 */
export function zahlLesen(eingabe: ToolEingabe, feld: string): number | undefined {
  const wert = eingabe[feld];
  if (wert === undefined || wert === null) return undefined;
  let n = NaN;
  if (typeof wert === "number") n = wert;
  else if (typeof wert === "string" && wert.trim() !== "") n = Number(wert);
  return Number.isFinite(n) ? n : NaN;
}

/** A period or count: the number given, its default when absent or no number, at least 1. */
export function anzahlLesen(eingabe: ToolEingabe, feld: string, standard: number): number {
  const n = zahlLesen(eingabe, feld);
  return Math.max(1, n === undefined || Number.isNaN(n) ? standard : n);
}
