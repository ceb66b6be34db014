// PDF files: order documents, lists, the inventory report, the evaluation report and an
// assistant answer. jsPDF and its table plugin are loaded on the first PDF only, so no page
// carries them at start. Each writer builds its document in a `…Bauen` function that returns
// it; `zeigePdf` hands it to the user.
import type { jsPDF } from "jspdf";
import type { CellHookData, UserOptions } from "jspdf-autotable";
import { formatEuro, formatMenge } from "@/basis/format";
import type { Auftrag, Inventur } from "@/basis/typen";
import {
  belegSummen,
  belegWort,
  HINWEIS_ANGEBOT,
  HINWEIS_LIEFERSCHEIN,
  HINWEIS_RECHNUNG,
  langesDatum,
  positionsPreis,
  UNTERSCHRIFT,
  type BelegArt,
  type DruckOptionen,
} from "./belege";
import { dateiDatum, dateiHerunterladen } from "./download";

export interface PdfListeOptionen {
  titel: string;
  /** Absent: "Norvelta · Stand " + today; an empty text prints an empty subtitle. */
  untertitel?: string;
  kopf: string[];
  zeilen: string[][];
  /** Column indexes (from 0) that are right-aligned. */
  rechts?: Iterable<number>;
  /** Body row indexes (from 0) printed bold. */
  fetteZeilen?: Iterable<number>;
  dateiname: string;
}

export interface AuswertungsBericht {
  umsatz12M: number;
  anzahlAbgeschlossen: number;
  pipelineWert: number;
  anzahlAngebote: number;
  laufendWert: number;
  anzahlLaufend: number;
  monate: { label: string; wert: number }[];
  topKunden: { name: string; umsatz: number; anzahl: number }[];
  topArtikel: { name: string; umsatz: number; mengeText: string }[];
  /** `seitTagen` is `null` when the offer's date is not valid. */
  offeneAngebote: { nummer: string; kunde: string; wert: number; seitTagen: number | null }[];
}

/** A finished document and the name it is saved under. */
export interface PdfDokument {
  pdf: jsPDF;
  dateiname: string;
}

type TabellenSchreiber = (pdf: jsPDF, optionen: UserOptions) => void;
interface PdfBibliothek {
  JsPdf: typeof jsPDF;
  autoTable: TabellenSchreiber;
}

let bibliothekLaden: Promise<PdfBibliothek> | null = null;

function pdfBibliothek(): Promise<PdfBibliothek> {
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

const RAND = 18;
const BREITE = 210;
const HOEHE = 297;
const KOPF_FARBE: [number, number, number] = [45, 45, 45];

const mitZeit = new Intl.DateTimeFormat("de-DE", { dateStyle: "long", timeStyle: "short" });

function neuesPdf(bib: PdfBibliothek): jsPDF {
  const pdf = new bib.JsPdf({ unit: "mm", format: "a4", orientation: "portrait" });
  pdf.setFont("helvetica", "normal");
  return pdf;
}

/** Draws `text` in the given style; bold text leaves the weight back at normal. */
function schreiben(
  pdf: jsPDF,
  text: string,
  x: number,
  y: number,
  stil: { groesse: number; grau: number; fett?: boolean; rechts?: boolean },
): void {
  pdf.setFontSize(stil.groesse);
  pdf.setTextColor(stil.grau);
  if (stil.fett) pdf.setFont("helvetica", "bold");
  pdf.text(pdfText(text), x, y, stil.rechts ? { align: "right" } : undefined);
  if (stil.fett) pdf.setFont("helvetica", "normal");
}

function linie(pdf: jsPDF, staerke: number, grau: number, x1: number, y1: number, x2: number) {
  pdf.setLineWidth(staerke);
  pdf.setDrawColor(grau);
  pdf.line(x1, y1, x2, y1);
}

/** Draws a table in the house style and gives the y below it. */
function tabelle(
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
    didParseCell: (d: CellHookData) => {
      if (d.section === "head" && rechts.has(d.column.index)) d.cell.styles.halign = "right";
      extra.didParseCell?.(d);
    },
  });
  const ende = (pdf as unknown as { lastAutoTable?: { finalY?: number } | false }).lastAutoTable;
  return (ende && ende.finalY) || 60;
}

function rechtsbuendig(spalten: Iterable<number>): UserOptions["columnStyles"] {
  const stile: NonNullable<UserOptions["columnStyles"]> = {};
  for (const i of spalten) stile[i] = { halign: "right" };
  return stile;
}

/** Natural size of an image, or null when it does not load. */
export type BildMasse = (url: string) => Promise<{ breite: number; hoehe: number } | null>;

const bildMasseImBrowser: BildMasse = (url) =>
  new Promise((fertig) => {
    if (typeof Image === "undefined") return fertig(null);
    const bild = new Image();
    bild.onload = () =>
      fertig(
        bild.naturalWidth > 0 && bild.naturalHeight > 0
          ? { breite: bild.naturalWidth, hoehe: bild.naturalHeight }
          : null,
      );
    bild.onerror = () => fertig(null);
    bild.src = url;
  });

/** The vertical room the totals and the signature block need below their start. */
const SUMMEN_HOEHE = 26.5;
const UNTERSCHRIFT_HOEHE = 26;
const UNTEN = HOEHE - RAND;

/** Starts a new page when a block of `hoehe` from `y` would end below the bottom margin. */
function platzFuer(pdf: jsPDF, y: number, hoehe: number): number {
  if (y + hoehe <= UNTEN) return y;
  pdf.addPage();
  return 20;
}

export async function auftragPdfBauen(
  auftrag: Auftrag,
  art: BelegArt | string,
  optionen: DruckOptionen = {},
  umgebung: { jetzt?: Date; bildMasse?: BildMasse } = {},
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  const wort = belegWort(art);
  const mitPreisen = art === "angebot" || art === "rechnung";
  const positionen = auftrag.positionen ?? [];
  const summen = belegSummen(positionen);
  const kunde = auftrag.kunde ?? "";
  const adresse = optionen.kundeAdresse ?? "";
  const briefkopf = optionen.briefkopf ?? "";
  const logo = optionen.logo ?? "";
  const rechterRand = BREITE - RAND;

  let y = 18;
  // Only image data URLs, as on the printed page: the logo never reaches out to the network.
  if (logo.startsWith("data:image/")) {
    const masse = await (umgebung.bildMasse ?? bildMasseImBrowser)(logo);
    if (masse) {
      try {
        const breite = Math.min(50, (masse.breite / masse.hoehe) * 14);
        pdf.addImage(logo, logo.includes("image/png") ? "PNG" : "JPEG", RAND, y, breite, 14);
        y += 17;
      } catch {
        // A picture the PDF writer cannot read is left out; the document is still useful.
      }
    }
  }
  if (briefkopf) {
    for (const zeile of briefkopf.split(/\r?\n/)) {
      if (zeile) schreiben(pdf, zeile, RAND, y + 3, { groesse: 9, grau: 90 });
      y += 4.2;
    }
  }

  schreiben(pdf, wort, rechterRand, 24, { groesse: 24, grau: 20, fett: true, rechts: true });
  const meta = { groesse: 10, grau: 90, rechts: true };
  schreiben(pdf, "Nr. " + auftrag.nummer, rechterRand, 30, meta);
  schreiben(pdf, langesDatum.format(umgebung.jetzt ?? new Date()), rechterRand, 35, meta);
  y = Math.max(y + 8, 46);

  if (kunde || adresse) {
    schreiben(pdf, "AN", RAND, y, { groesse: 7, grau: 150 });
    y += 4;
    if (kunde) {
      schreiben(pdf, kunde, RAND, y, { groesse: 12, grau: 20, fett: true });
      y += 5;
    }
    for (const zeile of adresse.split(/\r?\n/)) {
      if (!zeile.trim()) continue;
      schreiben(pdf, zeile, RAND, y, { groesse: 10, grau: 70 });
      y += 4.5;
    }
    y += 4;
  }
  if (auftrag.notiz) {
    schreiben(pdf, "Betreff: ", RAND, y, { groesse: 10, grau: 20, fett: true });
    schreiben(pdf, auftrag.notiz, 34, y, { groesse: 10, grau: 20 });
    y += 7;
  }

  const kopf = ["Pos.", "Artikel", "Menge", ...(mitPreisen ? ["Einzelpreis", "Summe"] : [])];
  const zeilen = positionen.map((p, i) => {
    const zeile = [String(i + 1), p.label ?? "", formatMenge(p.menge, p.einheit ?? "")];
    if (mitPreisen) {
      const preis = positionsPreis(p);
      const summe = summen.zeilen[i];
      zeile.push(
        preis === null ? "-" : formatEuro(preis),
        summe === null ? "-" : formatEuro(summe),
      );
    }
    return zeile;
  });
  const posSpalte = { cellWidth: 12, textColor: 140 };
  const columnStyles: UserOptions["columnStyles"] = mitPreisen
    ? {
        0: posSpalte,
        2: { halign: "right", cellWidth: 28 },
        3: { halign: "right", cellWidth: 28 },
        4: { halign: "right", cellWidth: 28 },
      }
    : { 0: posSpalte, 2: { halign: "right", cellWidth: 32 } };
  y = tabelle(bib, pdf, y, kopf, zeilen, { groesse: 9, abstand: 2.2, extra: { columnStyles } });
  y += 8;

  if (mitPreisen) {
    y = platzFuer(pdf, y, SUMMEN_HOEHE);
    const links = rechterRand - 80;
    const klein = { groesse: 10, grau: 70 };
    schreiben(pdf, "Nettobetrag", links, y, klein);
    schreiben(pdf, formatEuro(summen.netto), rechterRand, y, { ...klein, rechts: true });
    y += 5.5;
    schreiben(pdf, "zzgl. 19 % USt", links, y, klein);
    schreiben(pdf, formatEuro(summen.ust), rechterRand, y, { ...klein, rechts: true });
    y += 3;
    linie(pdf, 0.5, 45, links, y, rechterRand);
    y += 6;
    const gross = { groesse: 13, grau: 20, fett: true };
    schreiben(pdf, "Gesamtbetrag", links, y, gross);
    schreiben(pdf, formatEuro(summen.brutto), rechterRand, y, { ...gross, rechts: true });
    y += 12;
    schreiben(pdf, art === "angebot" ? HINWEIS_ANGEBOT : HINWEIS_RECHNUNG, RAND, y, {
      groesse: 8.5,
      grau: 120,
    });
  } else {
    y = platzFuer(pdf, y, UNTERSCHRIFT_HOEHE);
    schreiben(pdf, HINWEIS_LIEFERSCHEIN, RAND, y + 4, { groesse: 9, grau: 120 });
    linie(pdf, 0.3, 150, RAND, y + 22, 93);
    schreiben(pdf, UNTERSCHRIFT, RAND, y + 26, { groesse: 8, grau: 120 });
  }
  return { pdf, dateiname: `${wort}-${auftrag.nummer}.pdf` };
}

/** Offer, invoice or delivery note as PDF; resolves once it is shown or saved. */
export async function pdfAuftrag(
  auftrag: Auftrag,
  art: BelegArt,
  optionen: DruckOptionen = {},
): Promise<void> {
  const { pdf, dateiname } = await auftragPdfBauen(auftrag, art, optionen);
  zeigePdf(pdf, dateiname);
}

function standUntertitel(jetzt: Date): string {
  return "Norvelta · Stand " + langesDatum.format(jetzt);
}

export async function listePdfBauen(
  o: PdfListeOptionen,
  jetzt: Date = new Date(),
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  schreiben(pdf, o.titel, RAND, 22, { groesse: 20, grau: 20, fett: true });
  const untertitel = o.untertitel === undefined ? standUntertitel(jetzt) : o.untertitel;
  if (untertitel) schreiben(pdf, untertitel, RAND, 29, { groesse: 10, grau: 90 });
  const fett = new Set(o.fetteZeilen ?? []);
  tabelle(bib, pdf, 35, o.kopf, o.zeilen, {
    extra: {
      columnStyles: rechtsbuendig(o.rechts ?? []),
      didParseCell: (d: CellHookData) => {
        if (d.section === "body" && fett.has(d.row.index)) d.cell.styles.fontStyle = "bold";
      },
    },
  });
  return { pdf, dateiname: o.dateiname };
}

/** A list (customers, suppliers, lendings) as PDF. */
export async function pdfListe(o: PdfListeOptionen): Promise<void> {
  const { pdf, dateiname } = await listePdfBauen(o);
  zeigePdf(pdf, dateiname);
}

function mitVorzeichen(diff: number, einheit: string): string {
  return (diff > 0 ? "+" : "") + formatMenge(diff, einheit);
}

export async function inventurPdfBauen(inventur: Inventur): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  const positionen = inventur.positionen ?? [];
  const fertig = new Date(inventur.finishedAt);
  schreiben(pdf, "Inventur-Bericht", RAND, 22, { groesse: 20, grau: 20, fett: true });
  schreiben(
    pdf,
    `Abgeschlossen am ${mitZeit.format(fertig)} · ${positionen.length} Positionen · ` +
      `${inventur.differenzen} Differenz(en) · Wertdifferenz ${formatEuro(inventur.wertdifferenz)}`,
    RAND,
    29,
    { groesse: 10, grau: 90 },
  );
  tabelle(
    bib,
    pdf,
    36,
    ["Artikelnr.", "Artikel", "Soll", "Ist", "Differenz", "Wert-Differenz"],
    positionen.map((p) => [
      p.artikelnummer ?? "",
      p.name ?? "",
      formatMenge(p.soll, p.einheit ?? ""),
      formatMenge(p.ist, p.einheit ?? ""),
      mitVorzeichen(p.diff, p.einheit ?? ""),
      formatEuro(p.wertdiff),
    ]),
    {
      extra: {
        columnStyles: rechtsbuendig([2, 3, 4, 5]),
        didParseCell: (d: CellHookData) => {
          if (d.section === "body" && positionen[d.row.index]?.diff !== 0) {
            d.cell.styles.fontStyle = "bold";
          }
        },
      },
    },
  );
  return { pdf, dateiname: `Inventur-${dateiDatum(fertig)}.pdf` };
}

/** The report of a finished count as PDF. */
export async function pdfInventur(inventur: Inventur): Promise<void> {
  const { pdf, dateiname } = await inventurPdfBauen(inventur);
  zeigePdf(pdf, dateiname);
}

function alterText(tage: number | null): string {
  if (tage === null) return "-";
  return tage === 1 ? "1 Tag" : `${tage} Tage`;
}

export async function auswertungPdfBauen(
  b: AuswertungsBericht,
  jetzt: Date = new Date(),
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  schreiben(pdf, "Auswertung", RAND, 22, { groesse: 20, grau: 20, fett: true });
  schreiben(pdf, standUntertitel(jetzt), RAND, 29, { groesse: 10, grau: 90 });

  const kennzahlen: [string, string][] = [
    ["Umsatz (12 Monate)", formatEuro(b.umsatz12M)],
    ["Angebots-Pipeline", formatEuro(b.pipelineWert)],
    ["Laufende Aufträge", formatEuro(b.laufendWert)],
    [
      "Ø Auftragswert",
      b.anzahlAbgeschlossen > 0 ? formatEuro(b.umsatz12M / b.anzahlAbgeschlossen) : "-",
    ],
  ];
  const spalte = (BREITE - 2 * RAND) / 4;
  kennzahlen.forEach(([label, wert], i) => {
    const x = RAND + i * spalte;
    schreiben(pdf, label.toUpperCase(), x, 40, { groesse: 7.5, grau: 130 });
    schreiben(pdf, wert, x, 47, { groesse: 13, grau: 20, fett: true });
  });

  let y = tabelle(
    bib,
    pdf,
    56,
    ["Monat", ...b.monate.map((m) => m.label)],
    [["Umsatz", ...b.monate.map((m) => (m.wert > 0 ? formatEuro(m.wert) : "-"))]],
    {
      abstand: 1.8,
      extra: {
        headStyles: { fillColor: KOPF_FARBE, textColor: 255, fontStyle: "bold", fontSize: 7.5 },
        bodyStyles: { fontSize: 7.5, textColor: 30 },
        // The plugin's own shading fills the one body row.
        alternateRowStyles: {},
        didParseCell: (d: CellHookData) => {
          if (d.column.index === 0) {
            d.cell.styles.halign = "left";
            d.cell.styles.fontStyle = "bold";
          } else d.cell.styles.halign = "right";
        },
      },
    },
  );
  const rechts = { columnStyles: rechtsbuendig([1, 2]) };
  y = tabelle(
    bib,
    pdf,
    y + 8,
    ["Top-Kunden", "Aufträge", "Umsatz"],
    b.topKunden.map((k) => [k.name, String(k.anzahl), formatEuro(k.umsatz)]),
    { groesse: 9, extra: rechts },
  );
  y = tabelle(
    bib,
    pdf,
    y + 8,
    ["Top-Artikel", "Verkauft", "Umsatz"],
    b.topArtikel.map((a) => [a.name, a.mengeText, formatEuro(a.umsatz)]),
    { groesse: 9, extra: rechts },
  );
  if (b.offeneAngebote.length > 0) {
    tabelle(
      bib,
      pdf,
      y + 8,
      ["Offene Angebote", "Kunde", "Alter", "Wert"],
      b.offeneAngebote.map((o) => [
        o.nummer,
        o.kunde || "-",
        alterText(o.seitTagen),
        formatEuro(o.wert),
      ]),
      { groesse: 9, extra: { columnStyles: rechtsbuendig([2, 3]) } },
    );
  }
  return { pdf, dateiname: `Auswertung-${dateiDatum(jetzt)}.pdf` };
}

/** The evaluation report as PDF. */
export async function pdfAuswertung(bericht: AuswertungsBericht): Promise<void> {
  const { pdf, dateiname } = await auswertungPdfBauen(bericht);
  zeigePdf(pdf, dateiname);
}

export async function kiAntwortPdfBauen(
  agent: string,
  antwort: string,
  jetzt: Date = new Date(),
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  schreiben(pdf, agent + " – Norvelta", RAND, 20, { groesse: 16, grau: 20, fett: true });
  schreiben(pdf, langesDatum.format(jetzt), RAND, 26, { groesse: 9.5, grau: 90 });
  linie(pdf, 0.3, 200, RAND, 30, BREITE - RAND);

  // Bold markers of the model's answer are dropped; everything else stays as written.
  const text = pdfText(antwort.replaceAll("**", ""));
  const stil = () => {
    pdf.setFontSize(10.5);
    pdf.setTextColor(30);
  };
  stil();
  const zeilen = pdf.splitTextToSize(text, BREITE - 2 * RAND) as string[];
  let y = 38;
  for (const zeile of zeilen) {
    if (y > UNTEN) {
      pdf.addPage();
      stil();
      y = 18;
    }
    pdf.text(zeile, RAND, y);
    y += 5.2;
  }
  return { pdf, dateiname: `KI-Antwort-${dateiDatum(jetzt)}.pdf` };
}

/** One answer of the assistant as PDF. */
export async function pdfKiAntwort(agent: string, antwort: string): Promise<void> {
  const { pdf, dateiname } = await kiAntwortPdfBauen(agent, antwort);
  zeigePdf(pdf, dateiname);
}
