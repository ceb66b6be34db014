// The drawing steps every PDF of the system shares: the library, loaded on the first PDF only so
// no page carries it at start; the page, text, rule and table in the house style; handing the
// finished document to the user. Each document has its own file beside this one with a
// `…Bauen` function that returns the document.
import type { jsPDF } from "jspdf";
import type { UserOptions } from "jspdf-autotable";
import { langesDatum } from "@/documents/auftragDokument";
import { dateiHerunterladen } from "@/documents/download";

/** A finished document and the name it is saved under. */
export interface PdfDokument {
  pdf: jsPDF;
  dateiname: string;
}

type TabellenSchreiber = (pdf: jsPDF, optionen: UserOptions) => void;
export interface PdfBibliothek {
  JsPdf: typeof jsPDF;
  autoTable: TabellenSchreiber;
}

let bibliothekLaden: Promise<PdfBibliothek> | null = null;

export function pdfBibliothek(): Promise<PdfBibliothek> {
  if (!bibliothekLaden) {
    bibliothekLaden = Promise.all([import("jspdf"), import("jspdf-autotable")]).then(([j, t]) => ({
      JsPdf: j.jsPDF,
      autoTable: t.autoTable as TabellenSchreiber,
    }));
    // A failed load (for example offline) may succeed on the next PDF.
    bibliothekLaden.catch(() => {
      bibliothekLaden = null;
    });
  }
  return bibliothekLaden;
}

/** The standard fonts cannot draw the no-break spaces that the de-DE money format contains. */
export function pdfText(text: unknown): string {
  return String(text ?? "").replace(/[\u202f\u00a0]/g, " ");
}

/**
 * Opens the PDF in a new window; when none opens (blocked), saves it under `dateiname` instead.
 * The window's address stays valid for the life of the page.
 */
export function zeigePdf(pdf: jsPDF, dateiname: string): void {
  const blob = pdf.output("blob");
  const url = URL.createObjectURL(blob);
  // The fragment names the document, as PDF viewers name their own object URLs: the desktop
  // program titles the window with it and saves the document under it.
  const fenster = window.open(url + "#" + encodeURIComponent(dateiname), "_blank");
  if (fenster) return;
  URL.revokeObjectURL(url);
  dateiHerunterladen(blob, dateiname, "application/pdf");
}

export const RAND = 18;
export const BREITE = 210;
const HOEHE = 297;
export const UNTEN = HOEHE - RAND;
export const KOPF_FARBE: [number, number, number] = [45, 45, 45];

export function neuesPdf(bib: PdfBibliothek): jsPDF {
  const pdf = new bib.JsPdf({ unit: "mm", format: "a4", orientation: "portrait" });
  pdf.setFont("helvetica", "normal");
  return pdf;
}

export interface TextStil {
  groesse: number;
  grau: number;
  fett?: boolean;
  rechts?: boolean;
}

/** Draws `text` in the given style; bold text leaves the weight back at normal. */
export function schreiben(pdf: jsPDF, text: string, x: number, y: number, stil: TextStil): void {
  pdf.setFontSize(stil.groesse);
  pdf.setTextColor(stil.grau);
  if (stil.fett) pdf.setFont("helvetica", "bold");
  pdf.text(pdfText(text), x, y, stil.rechts ? { align: "right" } : undefined);
  if (stil.fett) pdf.setFont("helvetica", "normal");
}

export function linie(
  pdf: jsPDF,
  staerke: number,
  grau: number,
  x1: number,
  y1: number,
  x2: number,
): void {
  pdf.setLineWidth(staerke);
  pdf.setDrawColor(grau);
  pdf.line(x1, y1, x2, y1);
}

/** Draws a table in the house style and gives the y below it. */
export function tabelle(
  bib: PdfBibliothek,
  pdf: jsPDF,
  startY: number,
  kopf: string[],
  zeilen: string[][],
  stil: { groesse?: number; abstand?: number; extra?: UserOptions } = {},
): number {
  const extra = stil.extra ?? {};
  // The plugin's column styles reach the body only; a right-aligned column's head goes along.
  const rechts = new Set(
    Object.entries(extra.columnStyles ?? {})
      .filter(([, s]) => s.halign === "right")
      .map(([i]) => Number(i)),
  );
  bib.autoTable(pdf, {
    startY,
    margin: { left: RAND, right: RAND },
    head: [kopf.map(pdfText)],
    body: zeilen.map((z) => z.map(pdfText)),
    styles: { font: "helvetica", cellPadding: stil.abstand ?? 2 },
    bodyStyles: { fontSize: stil.groesse ?? 8.5, textColor: 30 },
    headStyles: { fillColor: KOPF_FARBE, textColor: 255, fontStyle: "bold", fontSize: 8 },
    alternateRowStyles: { fillColor: 248 },
    ...extra,
    didParseCell: (d) => {
      if (d.section === "head" && rechts.has(d.column.index)) d.cell.styles.halign = "right";
      extra.didParseCell?.(d);
    },
  });
  const ende = (pdf as unknown as { lastAutoTable?: { finalY?: number } | false }).lastAutoTable;
  return (ende && ende.finalY) || 60;
}

export function rechtsbuendig(spalten: Iterable<number>): UserOptions["columnStyles"] {
  const stile: NonNullable<UserOptions["columnStyles"]> = {};
  for (const i of spalten) stile[i] = { halign: "right" };
  return stile;
}

/** Starts a new page when a block of `hoehe` from `y` would end below the bottom margin. */
export function platzFuer(pdf: jsPDF, y: number, hoehe: number): number {
  if (y + hoehe <= UNTEN) return y;
  pdf.addPage();
  return 20;
}

/** Title and subtitle at the head of a report or list. */
export function berichtKopf(pdf: jsPDF, titel: string, untertitel: string): void {
  schreiben(pdf, titel, RAND, 22, { groesse: 20, grau: 20, fett: true });
  if (untertitel) schreiben(pdf, untertitel, RAND, 29, { groesse: 10, grau: 90 });
}

export function standUntertitel(jetzt: Date): string {
  return "Norvelta · Stand " + langesDatum.format(jetzt);
}
