// One answer of the assistant as PDF: the agent's name, the day and the answer's text.
import { DATEINAME } from "@/basis/kennungen";
import { langesDatum } from "@/documents/auftragDokument";
import { dateiDatum } from "@/documents/download";
import {
  BREITE,
  linie,
  neuesPdf,
  pdfBibliothek,
  pdfText,
  RAND,
  schreiben,
  UNTEN,
  zeigePdf,
  type PdfDokument,
} from "./grundlage";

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
  return { pdf, dateiname: `${DATEINAME.kiAntwort}${dateiDatum(jetzt)}.pdf` };
}

/** One answer of the assistant as PDF. */
export async function pdfKiAntwort(agent: string, antwort: string): Promise<void> {
  const { pdf, dateiname } = await kiAntwortPdfBauen(agent, antwort);
  zeigePdf(pdf, dateiname);
}
