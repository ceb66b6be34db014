// Generated files handed to the user as downloads, and their names.
import { DATEINAME } from "@/basis/kennungen";

export const CSV_TYP = "text/csv;charset=utf-8";

/** Offers the text (stored as UTF-8) or the file's bytes as a download; returns at once. */
export function dateiHerunterladen(inhalt: string | Blob, dateiname: string, typ: string): void {
  const url = URL.createObjectURL(new Blob([inhalt], { type: typ }));
  const link = document.createElement("a");
  link.href = url;
  link.download = dateiname;
  link.click();
  URL.revokeObjectURL(url);
}

/** The UTC date YYYY-MM-DD of file names. */
export function dateiDatum(zeit: Date = new Date()): string {
  return zeit.toISOString().slice(0, 10);
}

export function sicherungDateiname(zeit: Date = new Date()): string {
  return DATEINAME.sicherung + dateiDatum(zeit) + ".json";
}

export function artikelCsvDateiname(zeit: Date = new Date()): string {
  return DATEINAME.artikelCsv + dateiDatum(zeit) + ".csv";
}

export function bewegungenCsvDateiname(zeit: Date = new Date()): string {
  return DATEINAME.bewegungenCsv + dateiDatum(zeit) + ".csv";
}
