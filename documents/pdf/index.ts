// Every PDF document of the system; pages load this with import() on the first PDF.
export { pdfText, zeigePdf, type PdfDokument } from "./grundlage";
export { auftragPdfBauen, pdfAuftrag, type BildMasse } from "./auftrag";
export { listePdfBauen, pdfListe, type PdfListeOptionen } from "./liste";
export { inventurPdfBauen, pdfInventur } from "./inventur";
export { auswertungPdfBauen, pdfAuswertung } from "./auswertung";
export { kiAntwortPdfBauen, pdfKiAntwort } from "./kiAntwort";
