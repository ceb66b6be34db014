// Form texts of the article dialog and the fields they give; document sizes and viewing rules.
import { parseZahl } from "@/basis/format";
import type { Dateiinhalt } from "@/basis/datei";
import type { Artikel, ArtikelFelder } from "@/basis/typen";

export const FEHLER_NAME = "Bitte einen Namen eingeben.";
export const FEHLER_SEKTION = 'Bitte zuerst eine Sektion anlegen (Button „Neu").';
export const FEHLER_ANFANGSBESTAND = "Bitte einen Anfangsbestand von 0 oder mehr eingeben.";
export const DOKUMENT_MAX_BYTES = 8388608;
export const DOKUMENT_ZU_GROSS = "Die Datei ist größer als 8 MB – bitte verkleinern.";

export function nummerVergebenText(nummer: string): string {
  return "Die Artikelnummer " + nummer + " ist bereits vergeben.";
}

export interface ArtikelFormular {
  artikelnummer: string;
  name: string;
  sektion: string;
  anfangsbestand: string;
  einheit: string;
  mindestbestand: string;
  lagerort: string;
  ekPreis: string;
  vkPreis: string;
  lieferant: string;
  gewicht: string;
  masse: string;
  notiz: string;
}

/** Shortest decimal form with a point, which `parseZahl` reads back unchanged. */
export function zahlText(n: number | null | undefined): string {
  return n === null || n === undefined || !Number.isFinite(n) ? "" : String(n);
}

function text(x: unknown): string {
  return typeof x === "string" ? x : "";
}

export function formularAus(
  artikel: Artikel | undefined,
  ersteSektion: number | undefined,
): ArtikelFormular {
  if (!artikel) {
    return {
      artikelnummer: "",
      name: "",
      sektion: ersteSektion === undefined ? "" : String(ersteSektion),
      anfangsbestand: "0",
      einheit: "Stück",
      mindestbestand: "",
      lagerort: "",
      ekPreis: "",
      vkPreis: "",
      lieferant: "",
      gewicht: "",
      masse: "",
      notiz: "",
    };
  }
  return {
    artikelnummer: text(artikel.artikelnummer),
    name: text(artikel.name),
    sektion: String(artikel.sectionId),
    anfangsbestand: "",
    einheit: text(artikel.einheit) || "Stück",
    mindestbestand: zahlText(artikel.mindestbestand),
    lagerort: text(artikel.lagerort),
    ekPreis: zahlText(artikel.ekPreis),
    vkPreis: zahlText(artikel.vkPreis),
    lieferant: text(artikel.lieferant),
    gewicht: zahlText(artikel.gewicht),
    masse: text(artikel.masse),
    notiz: text(artikel.notiz),
  };
}

/** "ART-" and the last six digits of the time in milliseconds. */
export function automatischeNummer(jetztMs: number): string {
  return "ART-" + String(Math.trunc(jetztMs)).slice(-6);
}

export type FormularPruefung =
  { ok: true; felder: ArtikelFelder; anfangsbestand: number } | { ok: false; fehler: string };

/** Checks the form and builds the fields; `neu` tells whether an opening stock is read. */
export function formularPruefen(
  f: ArtikelFormular,
  bild: Dateiinhalt | null,
  neu: boolean,
  jetztMs: number,
): FormularPruefung {
  const name = f.name.trim();
  if (!name) return { ok: false, fehler: FEHLER_NAME };
  if (f.sektion === "") return { ok: false, fehler: FEHLER_SEKTION };
  const anfangsbestand = neu ? (parseZahl(f.anfangsbestand) ?? 0) : 0;
  if (anfangsbestand < 0) return { ok: false, fehler: FEHLER_ANFANGSBESTAND };
  return {
    ok: true,
    anfangsbestand,
    felder: {
      artikelnummer: f.artikelnummer.trim() || automatischeNummer(jetztMs),
      name,
      sectionId: Number(f.sektion),
      einheit: f.einheit,
      mindestbestand: parseZahl(f.mindestbestand),
      lagerort: f.lagerort.trim(),
      ekPreis: parseZahl(f.ekPreis),
      vkPreis: parseZahl(f.vkPreis),
      lieferant: f.lieferant.trim(),
      gewicht: parseZahl(f.gewicht),
      masse: f.masse.trim(),
      bild,
      notiz: f.notiz.trim(),
    },
  };
}

/** Distinct non-empty trimmed values in character code order (the suggestion lists). */
export function vorschlaege(werte: Iterable<unknown>): string[] {
  const menge = new Set<string>();
  for (const w of werte) {
    const t = text(w).trim();
    if (t) menge.add(t);
  }
  return [...menge].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export function groesseText(bytes: number): string {
  if (bytes >= 1048576) return (bytes / 1048576).toFixed(1) + " MB";
  return Math.max(1, Math.round(bytes / 1024)) + " KB";
}

// Types a window may show without running script under the application's origin.
const ANZEIGBAR = new Set([
  "application/pdf",
  "image/png",
  "image/jpeg",
  "image/gif",
  "image/webp",
  "image/bmp",
  "text/plain",
]);

/** Whether a stored document opens in a window; everything else is handed out as a download. */
export function dokumentAnzeigbar(typ: string): boolean {
  return ANZEIGBAR.has(typ.split(";")[0].trim().toLowerCase());
}

export function dokumentLoeschenFrage(name: string): string {
  return "„" + name + '" löschen?';
}

export function artikelLoeschenFrage(a: Pick<Artikel, "name" | "artikelnummer">): string {
  return "Artikel " + '"' + a.name + '"' + " (" + a.artikelnummer + ") wirklich löschen?";
}
