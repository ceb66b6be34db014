// CSV files for spreadsheets set to German conventions: BOM, ";" and decimal comma, CR LF.
// Writing and reading are plain functions; the database is reached through store/ only.
import { AppFehler, FEHLER_TEXTE } from "@/basis/fehler";
import { artikelStapelAnlegen, type NeuerArtikelMitSektion } from "@/store/bestand";
import { artikelnummernLesen, sektionenUndArtikelLesen } from "@/store/artikel";
import { bildTakt } from "@/store/leerlauf";
import { alleBewegungenLesen } from "@/store/bewegungen";
import { formatDatumZeit, parseZahl } from "@/basis/format";
import { bewegungTypLabel } from "@/basis/labels";
import type { Artikel, Bewegung, Sektion } from "@/basis/typen";

export interface CsvImportErgebnis {
  angelegt: number;
  uebersprungen: number;
  /** Only when created rows hold characters that could not be decoded (U+FFFD). */
  unlesbar?: { zeilen: number; ersteZeile: number };
}

export const BOM = "\uFEFF";
const ZEILENENDE = "\r\n";

export const ARTIKEL_KOPF =
  "Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;EK-Preis;VK-Preis;Lieferant;Gewicht (kg);Maße;Notiz";
export const BEWEGUNGEN_KOPF = "Datum;Artikel;Typ;Menge;Einheit;Neuer Bestand;Wer;Notiz";

export const FEHLER_KEINE_DATEN = FEHLER_TEXTE.csvKeineDaten;
export const FEHLER_KEIN_NAME = FEHLER_TEXTE.csvKeinName;
export const FEHLER_UNLESBAR = FEHLER_TEXTE.csvUnlesbar;
export const FEHLER_ANFUEHRUNG = FEHLER_TEXTE.csvAnfuehrung;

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
  const { sektionen, artikel } = await sektionenUndArtikelLesen();
  return artikelCsvText(sektionen, artikel);
}

export async function bewegungenCsv(): Promise<string> {
  // The createdAt index orders ties by id, so reversed the higher id comes first.
  return bewegungenCsvText(await alleBewegungenLesen());
}

/** Cell separators of the files spreadsheet programs write: German ones ";", others "," or tab. */
export const TRENNER = [";", ",", "\t"] as const;
export type Trenner = (typeof TRENNER)[number];

/**
 * A byte that no text in Windows-1252 holds: a control character other than tab and line ends,
 * or one of the five that the code page leaves unassigned.
 */
function keinText1252(b: number): boolean {
  if (b < 0x20) return b !== 0x09 && b !== 0x0a && b !== 0x0d;
  return b === 0x7f || b === 0x81 || b === 0x8d || b === 0x8f || b === 0x90 || b === 0x9d;
}

/**
 * Whether undecodable bytes in UTF-8 are a few damaged spots in a UTF-8 file rather than the
 * letters of a single-byte code page: there must be valid multi-byte sequences (each counted
 * once, as the decoder gives one character for each), at least as many as the bytes the decoder
 * had to replace. In a Windows-1252 file, umlauts stand alone between ASCII letters and are each
 * invalid; only a rare pair such as "ß“" happens to form a valid sequence, beside several lone
 * umlauts. A tie goes to UTF-8: one "ä" beside one damaged byte is a UTF-8 file, and the damaged
 * row is then named, while read as Windows-1252 every valid letter would silently be garbled.
 */
function meistUtf8(text: string): boolean {
  let gueltig = 0;
  let ersetzt = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) continue;
    if (c === 0xfffd) ersetzt++;
    // A character above U+FFFF is one sequence but two code units: counted at its first.
    else if (c < 0xdc00 || c > 0xdfff) gueltig++;
  }
  return gueltig > 0 && gueltig >= ersetzt;
}

/**
 * The text of a CSV file's bytes: UTF-16 by its byte-order mark; UTF-8 when it carries the UTF-8
 * mark or its bytes are valid UTF-8, or mostly so, a damaged byte becoming U+FFFD; otherwise
 * Windows-1252, in which German spreadsheet programs still save CSV. Bytes that are no text in
 * that code page either are refused.
 */
export function csvTextDekodieren(daten: ArrayBuffer | Uint8Array): string {
  const bytes = daten instanceof Uint8Array ? daten : new Uint8Array(daten);
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder("utf-16le").decode(bytes);
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder("utf-16be").decode(bytes);
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    // Not clean UTF-8: damaged UTF-8, or the other encoding a user's disk holds.
  }
  const utf8 = new TextDecoder("utf-8").decode(bytes);
  const mitMarke = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  if (mitMarke || meistUtf8(utf8)) return utf8;
  if (bytes.some(keinText1252)) throw new AppFehler("csvUnlesbar");
  return new TextDecoder("windows-1252").decode(bytes);
}

/** One record of a file: its cells, each trimmed, and where it stands in the file. */
export interface CsvDatensatz {
  zellen: string[];
  /** Line of the file (from 1) where the record begins. */
  zeile: number;
  /** Line of its first U+FFFD, the mark of a byte that could not be decoded; null without. */
  unlesbarZeile: number | null;
}

const ANFUEHRUNG = 34;
const ZEILENUMBRUCH = 10;
const LEERZEICHEN = 32;
const TAB = 9;

function zeilenumbrueche(text: string, von: number, bis: number): number {
  let n = 0;
  for (let i = text.indexOf("\n", von); i >= 0 && i < bis; i = text.indexOf("\n", i + 1)) n++;
  return n;
}

/**
 * Reads the records of a CSV text as spreadsheet programs do: a double quote opens a quoted cell
 * only as the first character of a cell (after blanks); elsewhere it is a plain character, as in
 * `Muffe 1/2"`. A quoted cell may hold the separator, line breaks and doubled quotes; what
 * follows its closing quote up to the separator belongs to the cell. Records end at LF (a CR
 * before it goes with the trimming). Blank lines are dropped. Stops after `hoechstens` records.
 * A quote left open fails, unless `offenBisEnde`: then the cell runs to the end of the text.
 */
export function csvDatensaetzeLesen(
  text: string,
  trenner: Trenner = ";",
  hoechstens: number = Infinity,
  offenBisEnde = false,
): CsvDatensatz[] {
  const sep = trenner.charCodeAt(0);
  const n = text.length;
  const saetze: CsvDatensatz[] = [];
  let zeile = 1;
  let naechstesErsetzt = text.indexOf("\uFFFD");
  let i = 0;
  while (i < n && saetze.length < hoechstens) {
    const anfang = i;
    const satzZeile = zeile;
    const zellen: string[] = [];
    let gequotet = false;
    for (;;) {
      let j = i;
      while (j < n) {
        const c = text.charCodeAt(j);
        if ((c === LEERZEICHEN || c === TAB) && c !== sep) j++;
        else break;
      }
      let e: number;
      let zelle: string;
      if (j < n && text.charCodeAt(j) === ANFUEHRUNG) {
        gequotet = true;
        zelle = "";
        let k = j + 1;
        for (;;) {
          let q = text.indexOf('"', k);
          if (q < 0) {
            if (!offenBisEnde) throw new AppFehler("csvAnfuehrung");
            q = n;
          }
          if (text.charCodeAt(q + 1) === ANFUEHRUNG) {
            zelle += text.slice(k, q + 1);
            k = q + 2;
          } else {
            zelle += text.slice(k, q);
            k = q + 1;
            break;
          }
        }
        zeile += zeilenumbrueche(text, j, k);
        e = k;
        while (e < n && text.charCodeAt(e) !== sep && text.charCodeAt(e) !== ZEILENUMBRUCH) e++;
        zelle += text.slice(k, e);
      } else {
        e = j;
        while (e < n && text.charCodeAt(e) !== sep && text.charCodeAt(e) !== ZEILENUMBRUCH) e++;
        zelle = text.slice(j, e);
      }
      zellen.push(zelle.trim());
      i = e + 1;
      if (e >= n || text.charCodeAt(e) === ZEILENUMBRUCH) break;
    }
    const ende = Math.min(i, n);
    if (i <= n) zeile += 1;
    let unlesbarZeile: number | null = null;
    if (naechstesErsetzt >= 0 && naechstesErsetzt < ende) {
      unlesbarZeile = satzZeile + zeilenumbrueche(text, anfang, naechstesErsetzt);
      naechstesErsetzt = text.indexOf("\uFFFD", ende);
    }
    if (gequotet || zellen.length > 1 || zellen[0] !== "") {
      saetze.push({ zellen, zeile: satzZeile, unlesbarZeile });
    }
  }
  return saetze;
}

/** The cells of the first record of `zeile`, each trimmed; `[""]` for a blank text. */
export function csvZeileLesen(zeile: string, trenner: Trenner = ";"): string[] {
  return csvDatensaetzeLesen(zeile, trenner, 1)[0]?.zellen ?? [""];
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
  /** Line of the file holding the row's first undecodable character (U+FFFD); null without. */
  unlesbarZeile: number | null;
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
 * The separator of a file and its columns, taken from its first record: of the separators that
 * give a name column, the one that splits the header into the most known columns, then into the
 * most cells; ";" first on a tie. Null when none gives a name column.
 */
function kopfLesen(text: string): { trenner: Trenner; spalten: Record<Feld, number> } | null {
  let beste: { trenner: Trenner; spalten: Record<Feld, number> } | null = null;
  let besteBekannt = 0;
  let besteZellen = 0;
  for (const trenner of TRENNER) {
    // A quote left open is the whole file's fault, reported when the file is read with the
    // separator chosen here.
    const [kopf] = csvDatensaetzeLesen(text, trenner, 1, true);
    if (!kopf) return null;
    const koepfe = kopf.zellen.map((k) => k.toLowerCase());
    const spalten = spaltenFinden(koepfe);
    if (spalten.name < 0) continue;
    // Split at a separator it does not use, a header is one cell that holds every token at once:
    // it counts as one known column.
    const bekannt = new Set(Object.values(spalten).filter((i) => i >= 0)).size;
    if (bekannt > besteBekannt || (bekannt === besteBekannt && koepfe.length > besteZellen)) {
      beste = { trenner, spalten };
      besteBekannt = bekannt;
      besteZellen = koepfe.length;
    }
  }
  return beste;
}

/**
 * Reads the whole file into article rows before anything is written; a file that cannot be
 * read fails here with its German message. Rows without name are left out.
 */
export function artikelCsvLesen(text: string): CsvArtikelZeile[] {
  if (text.includes("\u0000")) throw new AppFehler("csvUnlesbar");
  const ohneMarke = text.startsWith(BOM) ? text.slice(1) : text;
  const kopf = kopfLesen(ohneMarke);
  if (kopf === null) {
    const zwei = csvDatensaetzeLesen(ohneMarke, ";", 2).length === 2;
    throw new AppFehler(zwei ? "csvKeinName" : "csvKeineDaten");
  }
  const { trenner, spalten } = kopf;
  const saetze = csvDatensaetzeLesen(ohneMarke, trenner);
  if (saetze.length < 2) throw new AppFehler("csvKeineDaten");

  const zeilen: CsvArtikelZeile[] = [];
  for (const { zellen, unlesbarZeile } of saetze.slice(1)) {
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
      unlesbarZeile,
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
  const vorhanden = new Set((await artikelnummernLesen()).map((k) => k.toLowerCase()));
  let angelegt = 0;
  let uebersprungen = 0;
  let unlesbar: CsvImportErgebnis["unlesbar"];
  let offen: NeuerArtikelMitSektion[] = [];
  // Batches come back to back from the database: the page paints between them now and then.
  const bild = bildTakt();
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
      if (z.unlesbarZeile !== null) {
        unlesbar = {
          zeilen: (unlesbar?.zeilen ?? 0) + 1,
          ersteZeile: unlesbar?.ersteZeile ?? z.unlesbarZeile,
        };
      }
    }
    if (offen.length >= stapel || i === zeilen.length - 1) {
      await bild();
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
  return unlesbar ? { angelegt, uebersprungen, unlesbar } : { angelegt, uebersprungen };
}
