// The evaluation report as PDF: the key figures, the months' revenue, the best customers and
// articles and the open offers.
import type { CellHookData } from "jspdf-autotable";
import type { AuswertungsBericht } from "@/analysis/auswertung";
import { formatEuro } from "@/basis/format";
import { DATEINAME } from "@/basis/kennungen";
import { dateiDatum } from "@/documents/download";
import {
  berichtKopf,
  BREITE,
  KOPF_FARBE,
  neuesPdf,
  pdfBibliothek,
  RAND,
  rechtsbuendig,
  schreiben,
  standUntertitel,
  tabelle,
  zeigePdf,
  type PdfDokument,
} from "./grundlage";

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
  berichtKopf(pdf, "Auswertung", standUntertitel(jetzt));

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
  return { pdf, dateiname: `${DATEINAME.auswertung}${dateiDatum(jetzt)}.pdf` };
}

/** The evaluation report as PDF. */
export async function pdfAuswertung(bericht: AuswertungsBericht): Promise<void> {
  const { pdf, dateiname } = await auswertungPdfBauen(bericht);
  zeigePdf(pdf, dateiname);
}
