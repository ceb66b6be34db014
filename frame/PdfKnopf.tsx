import { FileDown } from "lucide-react";
import { meldeFehler } from "@/basis/meldung";

/** The PDF writers; pages load them with the first PDF only, never at start. */
export type PdfSchreiber = typeof import("@/documents/pdf");

/** Loads the PDF writers and runs `schreiben` with them; a failure reaches `fehler`. */
export function pdfErstellen(
  schreiben: (pdf: PdfSchreiber) => unknown,
  fehler: (fehler: unknown) => void = (f) => meldeFehler(f),
): void {
  import("@/documents/pdf").then(schreiben).catch(fehler);
}

/** The page head's button that opens a list or report as PDF ("Liste als PDF"). */
export function PdfKnopf({
  text,
  titel,
  onClick,
}: {
  text: string;
  titel: string;
  onClick: () => void;
}) {
  return (
    <button type="button" className="btn" title={titel} onClick={onClick}>
      <FileDown size={16} aria-hidden="true" />
      {text}
    </button>
  );
}
