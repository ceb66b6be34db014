// Finding one article from a text that may be its number or part of its name. The booking tool
// takes the text as the model wrote it (a leading blank finds no number); the history and the
// place tool trim it first. Candidates come in table order.
import { alleArtikel, artikelMitIds, artikelMitNummerKlein } from "@/store/ki";
import type { Artikel, ArtikelEintrag } from "@/basis/typen";
import { artikelLabel } from "./ergebnis";
import type { ToolFehler } from "./eingaben";

export type SuchArt = "buchen" | "historie" | "wo";

const HOECHSTENS = 5;

/** The search text of `roh` for the tool. */
export function suchText(roh: string, art: SuchArt): string {
  return (art === "buchen" ? roh : roh.trim()).toLowerCase();
}

/** Candidate ids: the exact numbers, else the numbers (place tool only) or names containing it. */
async function kandidaten(text: string, art: SuchArt): Promise<number[]> {
  const genau = await artikelMitNummerKlein(text);
  if (genau.length > 0) return genau;
  const enthaelt = (wert: unknown) =>
    String(wert ?? "")
      .toLowerCase()
      .includes(text);
  return (await alleArtikel())
    .filter((a) => enthaelt(a.name) || (art === "wo" && enthaelt(a.artikelnummer)))
    .map((a) => a.id);
}

function keinTreffer(roh: string): ToolFehler {
  return { fehler: 'Kein Artikel zu "' + roh + '" gefunden.' };
}

/**
 * The one article that `roh` names, or the refusal: none found, or several (the place tool
 * instead answers up to five, see `artikelFuerOrt`).
 */
export async function einArtikel(
  roh: string,
  art: "buchen" | "historie",
): Promise<Artikel | ToolFehler> {
  const ids = await kandidaten(suchText(roh, art), art);
  const ersten = await artikelMitIds(ids.slice(0, HOECHSTENS));
  if (ersten.length === 0) return keinTreffer(roh);
  if (ids.length > 1) {
    return {
      fehler: "Mehrere Artikel gefunden – bitte präzisieren.",
      treffer: ersten.map(artikelLabel),
    };
  }
  return ersten[0];
}

/** Up to five articles that `roh` names, or the refusal when there is none. */
export async function artikelFuerOrt(roh: string): Promise<ArtikelEintrag[] | ToolFehler> {
  const ids = await kandidaten(suchText(roh, "wo"), "wo");
  const ersten = await artikelMitIds(ids.slice(0, HOECHSTENS));
  return ersten.length === 0 ? keinTreffer(roh) : ersten;
}
