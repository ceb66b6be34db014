// CSV files for spreadsheets set to German conventions: BOM, ";" and decimal comma, CR LF.
// Writing and reading are plain functions; the database is reached through store/ only.
import { artikelStapelAnlegen, type NeuerArtikelMitSektion } from "@/store/bestand";
import { db } from "@/store/db";
import { formatDatumZeit, parseZahl } from "@/store/format";
import { bewegungTypLabel } from "@/store/labels";
import type { Artikel, Bewegung, Sektion } from "@/store/typen";

export interface CsvImportErgebnis {
  angelegt: number;
  uebersprungen: number;
}

export const BOM = "\uFEFF";
const ZEILENENDE = "\r\n";

export const ARTIKEL_KOPF =
  "Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;EK-Preis;VK-Preis;Lieferant;Gewicht (kg);Maße;Notiz";
export const BEWEGUNGEN_KOPF = "Datum;Artikel;Typ;Menge;Einheit;Neuer Bestand;Wer;Notiz";

export const FEHLER_KEINE_DATEN = "Die CSV enthält keine Datenzeilen.";
export const FEHLER_KEIN_NAME = 'Spalte "Name" fehlt in der CSV.';
export const FEHLER_UNLESBAR = "Die Datei ist keine lesbare CSV-Datei.";
export const FEHLER_ANFUEHRUNG =
  "Die CSV-Datei ist nicht lesbar: Ein Anführungszeichen wird nicht geschlossen.";

// A spreadsheet would run a cell starting with one of these as a formula. A text that already
// starts with "'" before such a character gets one more, so that reading drops exactly one.
const FORMEL_ANFANG = /^'*[=+\-@]/;

/** One cell: quoted when it holds ";", a double quote or a line feed. */
export function csvZelle(text: string | null | undefined): string {
  const t = text ?? "";
  return /[;"\n]/.test(t) ? '"' + t.replaceAll('"', '""') + '"' : t;
}

/** A text cell; a leading formula character is defused with "'". */
export function textZelle(text: string | null | undefined): string {
  const t = text ?? "";
  return csvZelle(FORMEL_ANFANG.test(t) ? "'" + t : t);
}

/** A number cell: shortest decimal text with a decimal comma, empty when absent. */
export function zahlZelle(n: number | null | undefined): string {
  if (n === null || n === undefined) return "";
  return csvZelle(String(n).replace(".", ","));
}

function csvText(zeilen: string[]): string {
  return BOM + zeilen.join(ZEILENENDE);
}

export function artikelCsvText(
  sektionen: Pick<Sektion, "id" | "name">[],
  artikel: Artikel[],
): string {
  const namen = new Map(sektionen.map((s) => [s.id, s.name]));
  const zeilen = [ARTIKEL_KOPF];
  for (const a of [...artikel].sort((x, y) => x.id - y.id)) {
    zeilen.push(
      [
        textZelle(a.artikelnummer),
        textZelle(a.name),
        textZelle(namen.get(a.sectionId) ?? ""),
        zahlZelle(a.menge),
        textZelle(a.einheit),
        zahlZelle(a.mindestbestand),
        textZelle(a.lagerort),
        zahlZelle(a.ekPreis),
        zahlZelle(a.vkPreis),
        textZelle(a.lieferant),
        zahlZelle(a.gewicht),
        textZelle(a.masse),
        textZelle(a.notiz),
      ].join(";"),
    );
  }
  return csvText(zeilen);
}

/** Movements must come newest first. */
export function bewegungenCsvText(bewegungen: Bewegung[]): string {
  const zeilen = [BEWEGUNGEN_KOPF];
  for (const b of bewegungen) {
    zeilen.push(
      [
        textZelle(formatDatumZeit(b.createdAt)),
        textZelle(b.label),
        textZelle(bewegungTypLabel[b.typ] ?? b.typ),
        zahlZelle(b.delta),
        textZelle(b.einheit),
        zahlZelle(b.neuerBestand),
        textZelle(b.von ?? ""),
        textZelle(b.notiz),
      ].join(";"),
    );
  }
  return csvText(zeilen);
}

export async function artikelCsv(): Promise<string> {
  const [sektionen, artikel] = await Promise.all([db.sections.toArray(), db.articles.toArray()]);
  return artikelCsvText(sektionen, artikel);
}

export async function bewegungenCsv(): Promise<string> {
  // The createdAt index orders ties by id, so reversed the higher id comes first.
  const bewegungen = await db.movements.orderBy("createdAt").reverse().toArray();
  return bewegungenCsvText(bewegungen);
}

/**
 * Splits the text into records at line ends outside quotes, so a quoted cell may hold a line
 * break. Blank records are dropped.
 */
export function csvDatensaetze(text: string): string[] {
  const saetze: string[] = [];
  let inQuotes = false;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 34) inQuotes = !inQuotes;
    else if (c === 10 && !inQuotes) {
      saetze.push(text.slice(start, text[i - 1] === "\r" ? i - 1 : i));
      start = i + 1;
    }
  }
  if (inQuotes) throw new Error(FEHLER_ANFUEHRUNG);
  saetze.push(text.slice(start));
  return saetze.filter((s) => s.trim() !== "");
}

/** The cells of one record, each trimmed. */
export function csvZeileLesen(zeile: string): string[] {
  const zellen: string[] = [];
  let zelle = "";
  let inQuotes = false;
  for (let i = 0; i < zeile.length; i++) {
    const c = zeile[i];
    if (inQuotes) {
      if (c === '"') {
        if (zeile[i + 1] === '"') {
          zelle += '"';
          i++;
        } else inQuotes = false;
      } else zelle += c;
    } else if (c === '"') inQuotes = true;
    else if (c === ";") {
      zellen.push(zelle.trim());
      zelle = "";
    } else zelle += c;
  }
  zellen.push(zelle.trim());
  return zellen;
}

/** A text cell as written: one "'" before a formula character is dropped again. */
function textLesen(zelle: string): string {
  return FORMEL_ANFANG.test(zelle) && zelle.startsWith("'") ? zelle.slice(1) : zelle;
}

export interface CsvArtikelZeile {
  /** Empty when the file gives none; a number is generated on creation. */
  artikelnummer: string;
  name: string;
  sektion: string;
  menge: number;
  einheit: string;
  mindestbestand: number | null;
  lagerort: string;
  ekPreis: number | null;
  vkPreis: number | null;
  lieferant: string;
  gewicht: number | null;
  masse: string;
  notiz: string;
}

type Feld =
  | "artikelnummer"
  | "name"
  | "sektion"
  | "menge"
  | "einheit"
  | "mindest"
  | "lagerort"
  | "ek"
  | "vk"
  | "preis"
  | "lieferant"
  | "gewicht"
  | "masse"
  | "notiz";

function spaltenFinden(koepfe: string[]): Record<Feld, number> {
  const finde = (passt: (k: string, i: number) => boolean) => koepfe.findIndex(passt);
  const ek = finde((k) => k.includes("ek") && !k.includes("sektion"));
  const vk = finde((k) => k.includes("vk"));
  return {
    artikelnummer: finde((k) => k.includes("artikelnummer")),
    name: finde((k) => k.includes("name")),
    sektion: finde((k) => k.includes("sektion")),
    menge: finde((k) => k.includes("menge")),
    einheit: finde((k) => k.includes("einheit")),
    mindest: finde((k) => k.includes("mindest")),
    lagerort: finde((k) => k.includes("lagerort")),
    ek,
    vk,
    preis: finde((k, i) => k.includes("preis") && i !== ek && i !== vk),
    lieferant: finde((k) => k.includes("lieferant")),
    gewicht: finde((k) => k.includes("gewicht")),
    masse: finde((k) => k.includes("maße") || k.includes("masse")),
    notiz: finde((k) => k.includes("notiz")),
  };
}

/**
 * Reads the whole file into article rows before anything is written; a file that cannot be
 * read fails here with its German message. Rows without name are left out.
 */
export function artikelCsvLesen(text: string): CsvArtikelZeile[] {
  if (text.includes("\u0000")) throw new Error(FEHLER_UNLESBAR);
  const saetze = csvDatensaetze(text.startsWith(BOM) ? text.slice(1) : text);
  if (saetze.length < 2) throw new Error(FEHLER_KEINE_DATEN);
  const spalten = spaltenFinden(csvZeileLesen(saetze[0]).map((k) => k.toLowerCase()));
  if (spalten.name < 0) throw new Error(FEHLER_KEIN_NAME);

  const zeilen: CsvArtikelZeile[] = [];
  for (const satz of saetze.slice(1)) {
    const zellen = csvZeileLesen(satz);
    const zelle = (f: Feld) => (spalten[f] < 0 ? "" : (zellen[spalten[f]] ?? ""));
    const text = (f: Feld) => textLesen(zelle(f));
    const zahl = (f: Feld) => parseZahl(zelle(f));
    const name = text("name");
    if (!name) continue;
    zeilen.push({
      artikelnummer: text("artikelnummer"),
      name,
      sektion: text("sektion"),
      // A negative opening stock would journal an amount that never moved.
      menge: Math.max(0, zahl("menge") ?? 0),
      einheit: text("einheit") || "Stück",
      mindestbestand: zahl("mindest"),
      lagerort: text("lagerort"),
      ekPreis: zahl("ek") ?? zahl("preis"),
      vkPreis: zahl("vk"),
      lieferant: text("lieferant"),
      gewicht: zahl("gewicht"),
      masse: text("masse"),
      notiz: text("notiz"),
    });
  }
  return zeilen;
}

/** "ART-" + last six digits of the time in ms + "-" + running count. */
export function erzeugteArtikelnummer(lfd: number, jetzt: number = Date.now()): string {
  return "ART-" + String(jetzt).slice(-6) + "-" + lfd;
}

// Rows per transaction: each commit wakes every reader of the articles, so thousands of rows
// go in a few batches; a batch that fails leaves nothing of itself behind.
export const IMPORT_STAPEL = 1000;

/**
 * Creates the articles of the file in file order, in batches of `stapel` rows, each batch one
 * transaction; rows whose number exists (any case, also earlier in this file) are skipped. A
 * database failure midway keeps the rows written before it (a failing batch is written again
 * row by row up to the failing row). `fortschritt` hears the rows worked through after each batch.
 */
export async function artikelCsvImport(
  text: string,
  fortschritt?: (zeilen: number, gesamt: number) => void,
  stapel: number = IMPORT_STAPEL,
): Promise<CsvImportErgebnis> {
  const zeilen = artikelCsvLesen(text);
  const vorhanden = new Set(
    (await db.articles.orderBy("artikelnummer").keys()).map((k) => String(k).toLowerCase()),
  );
  let angelegt = 0;
  let uebersprungen = 0;
  let offen: NeuerArtikelMitSektion[] = [];
  for (let i = 0; i < zeilen.length; i++) {
    const z = zeilen[i];
    if (z.artikelnummer && vorhanden.has(z.artikelnummer.toLowerCase())) {
      uebersprungen++;
    } else {
      const artikelnummer = z.artikelnummer || erzeugteArtikelnummer(angelegt + 1);
      offen.push({
        artikelnummer,
        name: z.name,
        sektion: z.sektion || "Allgemein",
        menge: z.menge,
        einheit: z.einheit,
        mindestbestand: z.mindestbestand,
        lagerort: z.lagerort,
        ekPreis: z.ekPreis,
        vkPreis: z.vkPreis,
        lieferant: z.lieferant,
        gewicht: z.gewicht,
        masse: z.masse,
        bild: null,
        notiz: z.notiz,
      });
      vorhanden.add(artikelnummer.toLowerCase());
      angelegt++;
    }
    if (offen.length >= stapel || i === zeilen.length - 1) {
      try {
        await artikelStapelAnlegen(offen);
      } catch (fehler) {
        if (offen.length <= 1) throw fehler;
        // The batch left nothing behind. Row by row, the rows before the failing one stay
        // created and the import stops at that one, as without batches.
        for (const zeile of offen) await artikelStapelAnlegen([zeile]);
      }
      offen = [];
      fortschritt?.(i + 1, zeilen.length);
    }
  }
  return { angelegt, uebersprungen };
}
