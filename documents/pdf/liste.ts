// A list (customers, suppliers, lendings) as PDF: title, subtitle and one table.
import type { CellHookData } from "jspdf-autotable";
import {
  berichtKopf,
  neuesPdf,
  pdfBibliothek,
  rechtsbuendig,
  standUntertitel,
  tabelle,
  zeigePdf,
  type PdfDokument,
} from "./grundlage";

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

export async function listePdfBauen(
  o: PdfListeOptionen,
  jetzt: Date = new Date(),
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  berichtKopf(pdf, o.titel, o.untertitel === undefined ? standUntertitel(jetzt) : o.untertitel);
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

/** A list as PDF, shown or saved. */
export async function pdfListe(o: PdfListeOptionen): Promise<void> {
  const { pdf, dateiname } = await listePdfBauen(o);
  zeigePdf(pdf, dateiname);
}
