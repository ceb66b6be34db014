// QR labels of articles and tools, single or as a sheet. The QR writer is loaded on the first
// label only, so pages that never print labels do not carry it.
import type { ArtikelEintrag, Werkzeug } from "@/basis/typen";
import { druckFenster, htmlEscape as e } from "./druck";

export interface Etikett {
  code: string;
  name: string;
  unter?: string;
}

/** Turns a code into QR markup of the given size in px. */
export type QrSchreiber = (code: string, groesse: number) => string;

let schreiberLaden: Promise<QrSchreiber> | null = null;

export function qrSchreiberLaden(): Promise<QrSchreiber> {
  if (!schreiberLaden) {
    schreiberLaden = import("@zxing/browser").then(({ BrowserQRCodeSvgWriter }) => {
      const writer = new BrowserQRCodeSvgWriter();
      return (code: string, groesse: number) => writer.write(code, groesse, groesse).outerHTML;
    });
    // A failed load may succeed on the next label.
    schreiberLaden.catch(() => {
      schreiberLaden = null;
    });
  }
  return schreiberLaden;
}

/** The tool's inventory number without surrounding blanks, or "WZ-" + id when that is empty. */
export function werkzeugCode(werkzeug: Pick<Werkzeug, "id" | "inventarnummer">): string {
  return (werkzeug.inventarnummer ?? "").trim() || "WZ-" + werkzeug.id;
}

function zeilen(etikett: Etikett): string {
  return (
    `<div class="nr">${e(etikett.code)}</div><div class="name">${e(etikett.name)}</div>` +
    (etikett.unter ? `<div class="ort">${e(etikett.unter)}</div>` : "")
  );
}

export function einzelEtikettHtml(etikett: Etikett, qr: QrSchreiber): string {
  return `<div class="etikett">${qr(etikett.code, 190)}${zeilen(etikett)}</div>`;
}

export function etikettenBogenHtml(etiketten: Etikett[], qr: QrSchreiber): string {
  return (
    '<div class="bogen-grid">' +
    etiketten
      .map((et) => `<div class="etikett bogen">${qr(et.code, 130)}${zeilen(et)}</div>`)
      .join("") +
    "</div>"
  );
}

export function artikelEtikett(artikel: ArtikelEintrag): Etikett {
  return {
    code: artikel.artikelnummer,
    name: artikel.name,
    ...(artikel.lagerort ? { unter: artikel.lagerort } : {}),
  };
}

export function werkzeugEtikett(werkzeug: Werkzeug): Etikett {
  return {
    code: werkzeugCode(werkzeug),
    name: werkzeug.name,
    ...(werkzeug.kategorie ? { unter: werkzeug.kategorie } : {}),
  };
}

async function einzelDrucken(etikett: Etikett): Promise<void> {
  const qr = await qrSchreiberLaden();
  const body = einzelEtikettHtml(etikett, qr);
  druckFenster("Etikett " + etikett.code, body, 420, 560);
}

export async function druckeArtikelEtikett(artikel: ArtikelEintrag): Promise<void> {
  await einzelDrucken(artikelEtikett(artikel));
}

export async function druckeWerkzeugEtikett(werkzeug: Werkzeug): Promise<void> {
  await einzelDrucken(werkzeugEtikett(werkzeug));
}

export async function druckeEtikettenBogen(etiketten: Etikett[]): Promise<void> {
  if (etiketten.length === 0) return;
  const qr = await qrSchreiberLaden();
  const body = etikettenBogenHtml(etiketten, qr);
  druckFenster("Etiketten (" + etiketten.length + ")", body, 920, 900);
}
