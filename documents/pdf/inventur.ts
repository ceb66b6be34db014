// The report of a finished inventory count as PDF.
import type { CellHookData } from "jspdf-autotable";
import { DATEINAME } from "@/basis/kennungen";
import { formatEuro, formatMenge } from "@/basis/format";
import type { Inventur } from "@/basis/typen";
import { dateiDatum } from "@/documents/download";
import {
  berichtKopf,
  neuesPdf,
  pdfBibliothek,
  rechtsbuendig,
  tabelle,
  zeigePdf,
  type PdfDokument,
} from "./grundlage";

const mitZeit = new Intl.DateTimeFormat("de-DE", { dateStyle: "long", timeStyle: "short" });

function mitVorzeichen(diff: number, einheit: string): string {
  return (diff > 0 ? "+" : "") + formatMenge(diff, einheit);
}

export async function inventurPdfBauen(inventur: Inventur): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  const positionen = inventur.positionen ?? [];
  const fertig = new Date(inventur.finishedAt);
  berichtKopf(
    pdf,
    "Inventur-Bericht",
    `Abgeschlossen am ${mitZeit.format(fertig)} · ${positionen.length} Positionen · ` +
      `${inventur.differenzen} Differenz(en) · Wertdifferenz ${formatEuro(inventur.wertdifferenz)}`,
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
  return { pdf, dateiname: `${DATEINAME.inventur}${dateiDatum(fertig)}.pdf` };
}

/** The report of a finished count as PDF. */
export async function pdfInventur(inventur: Inventur): Promise<void> {
  const { pdf, dateiname } = await inventurPdfBauen(inventur);
  zeigePdf(pdf, dateiname);
}
