// Opens an attached document. Only types a window shows inertly open there; any other file
// (HTML, SVG, XML, unknown) could run script under the application's origin and is handed out
// as a download instead.
import { dokumentAnzeigbar } from "@/articles/formular";
import { dateiHerunterladen } from "@/documents/download";
import { dateiAlsBlob } from "@/basis/datei";
import { melden } from "@/basis/meldung";
import type { Dokument } from "@/basis/typen";

const FREIGABE_MS = 60_000;
export const POPUP_DOKUMENT = "Bitte Popups für Norvelta erlauben, um Dokumente zu öffnen.";

export function dokumentOeffnen(d: Pick<Dokument, "name" | "typ" | "blob">): void {
  const inhalt = dateiAlsBlob(d.blob) ?? new Blob([]);
  if (!dokumentAnzeigbar(d.typ)) {
    dateiHerunterladen(inhalt, d.name, "application/octet-stream");
    return;
  }
  // The stored type decides how the window shows it, not whatever type the Blob carries.
  const url = URL.createObjectURL(new Blob([inhalt], { type: d.typ }));
  const fenster = window.open(url, "_blank");
  if (!fenster) melden(POPUP_DOKUMENT);
  setTimeout(() => URL.revokeObjectURL(url), FREIGABE_MS);
}
