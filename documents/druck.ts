// Print views: one self-contained HTML page written into a new blank window that prints itself
// once loaded. Every text from records or callers passes through `htmlEscape` first.
import { melden } from "@/basis/meldung";

/** Escapes the four characters that could turn a text into markup; the apostrophe stays. */
export function htmlEscape(text: unknown): string {
  return String(text ?? "")
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;");
}

// Letters print as typed, like on the page: no ligatures (a letterhead's "USt-IdNr.").
export const DRUCK_STIL = `
@page { size: A4; margin: 18mm; }
* { box-sizing: border-box; }
body { font-family: system-ui, "Segoe UI", Arial, sans-serif; color: #1a1a1a; margin: 24px; font-size: 13px; line-height: 1.5; font-variant-ligatures: none; }
h1 { font-size: 26px; margin: 0; letter-spacing: -0.01em; }
h2 { font-size: 15px; }
.brief { display: flex; justify-content: space-between; align-items: flex-start; gap: 24px; margin-bottom: 26px; }
.logo { max-height: 66px; max-width: 220px; object-fit: contain; margin-bottom: 8px; display: block; }
.absender { white-space: pre-line; font-size: 12px; color: #555; margin: 0; }
.dok { text-align: right; flex-shrink: 0; }
.dok-meta { font-size: 12px; color: #555; margin: 6px 0 0; }
.empf { margin: 6px 0 22px; }
.empf-label { font-size: 10px; text-transform: uppercase; letter-spacing: 0.06em; color: #999; margin-bottom: 2px; }
.empf-name { font-weight: bold; margin: 0; font-size: 14px; }
.empf-adr { white-space: pre-line; color: #444; margin-top: 1px; font-size: 12.5px; }
.betreff { margin-bottom: 14px; font-size: 13px; }
table { border-collapse: collapse; width: 100%; font-size: 12.5px; margin-top: 6px; }
th { text-align: left; border-bottom: 2px solid #333; padding: 8px; font-size: 10.5px; text-transform: uppercase; letter-spacing: 0.04em; color: #333; }
td { padding: 7px 8px; border-bottom: 1px solid #eaeaea; vertical-align: top; }
tbody tr:nth-child(even) td { background: #fafafa; }
td.pos { color: #999; width: 34px; }
.r { text-align: right; white-space: nowrap; }
.summen { margin-top: 16px; margin-left: auto; width: 290px; font-size: 13px; }
.summen > div { display: flex; justify-content: space-between; padding: 3px 0; color: #444; }
.summen .total { border-top: 2px solid #333; margin-top: 6px; padding-top: 9px; font-weight: bold; font-size: 17px; color: #111; }
.hinweis { margin-top: 22px; font-size: 11px; color: #666; }
.sign { margin-top: 40px; border-top: 1px solid #999; width: 280px; font-size: 11px; color: #666; padding-top: 4px; }
.etikett { display: flex; flex-direction: column; align-items: center; gap: 6px; border: 1px dashed #999; border-radius: 8px; padding: 18px; width: 280px; margin: 0 auto; text-align: center; }
.bogen-grid { display: grid; grid-template-columns: repeat(3, 1fr); gap: 10px; }
.etikett.bogen { width: auto; margin: 0; padding: 12px; break-inside: avoid; page-break-inside: avoid; }
.nr { font-family: ui-monospace, Consolas, monospace; font-size: 18px; font-weight: bold; letter-spacing: 1px; }
.name { font-size: 13px; }
.ort { font-size: 11px; color: #555; }
@media print {
  /* WebKit keeps no grid item whole across a page break; a line of inline boxes it moves whole. */
  .bogen-grid { display: block; }
  .etikett.bogen { display: inline-flex; vertical-align: top; width: calc((100% - 20px) / 3); margin: 0 10px 10px 0; }
  .etikett.bogen:nth-child(3n) { margin-right: 0; }
}
table.rahmen th, table.rahmen td { border: 1px solid #bbb; }
table.rahmen th { background: #f2f2f2; text-transform: none; letter-spacing: 0; }
`;

/**
 * The complete page of a print view; `body` is finished markup. It prints once a frame has been
 * rendered after its load: WebKit hands the page's title to the window with a rendering update, and
 * a print dialog asked for before (in the load handler, or a task after it) would carry the
 * window's name instead of the document's.
 */
export function druckSeite(titel: string, body: string): string {
  return (
    '<!DOCTYPE html><html lang="de"><head><meta charset="utf-8"><title>' +
    htmlEscape(titel) +
    "</title><style>" +
    DRUCK_STIL +
    "</style></head><body>" +
    body +
    '<script>window.addEventListener("load",function(){' +
    "requestAnimationFrame(function(){setTimeout(function(){window.print();});});});</script>" +
    "</body></html>"
  );
}

export const POPUP_BLOCKIERT =
  "Das Druckfenster wurde vom Popup-Blocker verhindert – bitte Popups für Norvelta erlauben.";

/** Opens the print window and writes the page in one step. */
export function druckFenster(titel: string, body: string, breite = 820, hoehe = 900): void {
  const fenster = window.open("", "_blank", "width=" + breite + ",height=" + hoehe);
  if (!fenster) {
    melden(POPUP_BLOCKIERT);
    return;
  }
  fenster.document.open();
  fenster.document.write(druckSeite(titel, body));
  fenster.document.close();
}
