// Reads the texts back out of a finished PDF (jsPDF writes uncompressed content streams), with
// page, position in millimetres from the top left, font and size: what a reader would see.
import type { jsPDF } from "jspdf";

export interface PdfTextStueck {
  seite: number;
  text: string;
  /** Left edge and baseline, in mm from the page's top left corner. */
  x: number;
  y: number;
  schrift: string;
  groesse: number;
  /** Grey level 0–255 of the text. */
  grau: number;
}

export interface GelesenesPdf {
  roh: string;
  seiten: number;
  texte: PdfTextStueck[];
}

const PT = 25.4 / 72;

// The bytes 0x80–0x9f of the standard fonts' encoding that differ from Latin-1.
const WIN_ANSI: Record<number, string> = {
  0x80: "€",
  0x84: "„",
  0x85: "…",
  0x93: "“",
  0x94: "”",
  0x96: "–",
  0x97: "—",
};

function zeichenkette(roh: string): string {
  let aus = "";
  for (let i = 0; i < roh.length; i++) {
    let c = roh[i];
    if (c === "\\") {
      const n = roh[++i];
      const oktal = /^[0-7]{1,3}/.exec(roh.slice(i));
      if (oktal) {
        c = String.fromCharCode(parseInt(oktal[0], 8));
        i += oktal[0].length - 1;
      } else c = { n: "\n", r: "\r", t: "\t" }[n] ?? n;
    }
    const code = c.charCodeAt(0);
    aus += WIN_ANSI[code] ?? c;
  }
  return aus;
}

function objekte(roh: string): Map<number, string> {
  const m = new Map<number, string>();
  for (const t of roh.matchAll(/(\d+) 0 obj\s*([\s\S]*?)endobj/g)) m.set(Number(t[1]), t[2]);
  return m;
}

export function pdfLesen(pdf: jsPDF): GelesenesPdf {
  const roh = pdf.output();
  const obj = objekte(roh);
  const schriftName = new Map<string, string>();
  for (const t of roh.matchAll(/\/(F\d+) (\d+) 0 R/g)) {
    const basis = /\/BaseFont \/([\w-]+)/.exec(obj.get(Number(t[2])) ?? "");
    if (basis) schriftName.set(t[1], basis[1]);
  }
  const kids = /\/Kids \[([^\]]*)\]/.exec(roh)?.[1] ?? "";
  const seitenObjekte = [...kids.matchAll(/(\d+) 0 R/g)].map((t) => Number(t[1]));
  const texte: PdfTextStueck[] = [];
  seitenObjekte.forEach((nr, s) => {
    const inhalt = /\/Contents (\d+) 0 R/.exec(obj.get(nr) ?? "")?.[1];
    const strom = /stream\r?\n([\s\S]*?)endstream/.exec(obj.get(Number(inhalt)) ?? "")?.[1] ?? "";
    let schrift = "";
    let groesse = 0;
    let grau = 0;
    let x = 0;
    let y = 0;
    for (const zeile of strom.split("\n")) {
      let t: RegExpExecArray | null;
      if ((t = /^\/(F\d+) ([\d.]+) Tf$/.exec(zeile))) {
        schrift = schriftName.get(t[1]) ?? t[1];
        groesse = Number(t[2]);
      } else if ((t = /^([\d.]+) g$/.exec(zeile))) grau = Math.round(Number(t[1]) * 255);
      else if ((t = /^([-\d.]+) ([-\d.]+) Td$/.exec(zeile))) {
        // Rounded to 0.001 mm: the writer stores points, so millimetres come back a hair off.
        x = Math.round(Number(t[1]) * PT * 1000) / 1000;
        y = Math.round((297 - Number(t[2]) * PT) * 1000) / 1000;
      } else if ((t = /^\((.*)\) Tj$/.exec(zeile))) {
        texte.push({ seite: s + 1, text: zeichenkette(t[1]), x, y, schrift, groesse, grau });
      }
    }
  });
  return { roh, seiten: seitenObjekte.length, texte };
}

/** The first piece whose text is exactly `text`; fails the test when there is none. */
export function stueck(gelesen: GelesenesPdf, text: string): PdfTextStueck {
  const s = gelesen.texte.find((t) => t.text === text);
  if (!s)
    throw new Error(
      `"${text}" steht nicht im PDF: ${gelesen.texte.map((t) => t.text).join(" | ")}`,
    );
  return s;
}
