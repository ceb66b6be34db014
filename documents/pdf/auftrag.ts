// Offer, invoice or delivery note as PDF: the order document's data laid out on A4.
import type { UserOptions } from "jspdf-autotable";
import { formatEuro } from "@/basis/format";
import type { Auftrag } from "@/basis/typen";
import { auftragDokument, type BelegArt, type DruckOptionen } from "@/documents/auftragDokument";
import {
  BREITE,
  linie,
  neuesPdf,
  pdfBibliothek,
  platzFuer,
  RAND,
  schreiben,
  tabelle,
  zeigePdf,
  type PdfDokument,
} from "./grundlage";

/** Natural size of an image, or null when it does not load. */
export type BildMasse = (url: string) => Promise<{ breite: number; hoehe: number } | null>;

const bildMasseImBrowser: BildMasse = (url) =>
  new Promise((fertig) => {
    if (typeof Image === "undefined") return fertig(null);
    const bild = new Image();
    bild.onload = () =>
      fertig(
        bild.naturalWidth > 0 && bild.naturalHeight > 0
          ? { breite: bild.naturalWidth, hoehe: bild.naturalHeight }
          : null,
      );
    bild.onerror = () => fertig(null);
    bild.src = url;
  });

/** The vertical room the totals and the signature block need below their start. */
const SUMMEN_HOEHE = 26.5;
const UNTERSCHRIFT_HOEHE = 26;

// The standard fonts' en dash would do, but the PDF has always shown a plain hyphen.
const OHNE_PREIS = "-";

export async function auftragPdfBauen(
  auftrag: Auftrag,
  art: BelegArt | string,
  optionen: DruckOptionen = {},
  umgebung: { jetzt?: Date; bildMasse?: BildMasse } = {},
): Promise<PdfDokument> {
  const bib = await pdfBibliothek();
  const pdf = neuesPdf(bib);
  const d = auftragDokument(auftrag, art, optionen, umgebung.jetzt ?? new Date());
  const rechterRand = BREITE - RAND;

  let y = 18;
  if (d.logo) {
    const masse = await (umgebung.bildMasse ?? bildMasseImBrowser)(d.logo);
    if (masse) {
      try {
        const breite = Math.min(50, (masse.breite / masse.hoehe) * 14);
        pdf.addImage(d.logo, d.logo.includes("image/png") ? "PNG" : "JPEG", RAND, y, breite, 14);
        y += 17;
      } catch {
        // A picture the PDF writer cannot read is left out; the document is still useful.
      }
    }
  }
  if (d.briefkopf) {
    for (const zeile of d.briefkopf.split(/\r?\n/)) {
      if (zeile) schreiben(pdf, zeile, RAND, y + 3, { groesse: 9, grau: 90 });
      y += 4.2;
    }
  }

  schreiben(pdf, d.wort, rechterRand, 24, { groesse: 24, grau: 20, fett: true, rechts: true });
  const meta = { groesse: 10, grau: 90, rechts: true };
  schreiben(pdf, "Nr. " + d.nummer, rechterRand, 30, meta);
  schreiben(pdf, d.datum, rechterRand, 35, meta);
  y = Math.max(y + 8, 46);

  if (d.empfaenger) {
    const { name, adresse } = d.empfaenger;
    schreiben(pdf, "AN", RAND, y, { groesse: 7, grau: 150 });
    y += 4;
    if (name) {
      schreiben(pdf, name, RAND, y, { groesse: 12, grau: 20, fett: true });
      y += 5;
    }
    for (const zeile of adresse.split(/\r?\n/)) {
      if (!zeile.trim()) continue;
      schreiben(pdf, zeile, RAND, y, { groesse: 10, grau: 70 });
      y += 4.5;
    }
    y += 4;
  }
  if (d.betreff) {
    schreiben(pdf, "Betreff: ", RAND, y, { groesse: 10, grau: 20, fett: true });
    schreiben(pdf, d.betreff, 34, y, { groesse: 10, grau: 20 });
    y += 7;
  }

  const preis = (n: number | null) => (n === null ? OHNE_PREIS : formatEuro(n));
  const zeilen = d.zeilen.map((z) => [
    String(z.nr),
    z.label,
    z.menge,
    ...(d.mitPreisen ? [preis(z.preis), preis(z.summe)] : []),
  ]);
  const posSpalte = { cellWidth: 12, textColor: 140 };
  const columnStyles: UserOptions["columnStyles"] = d.mitPreisen
    ? {
        0: posSpalte,
        2: { halign: "right", cellWidth: 28 },
        3: { halign: "right", cellWidth: 28 },
        4: { halign: "right", cellWidth: 28 },
      }
    : { 0: posSpalte, 2: { halign: "right", cellWidth: 32 } };
  const kopf = d.spalten.map((s) => s.titel);
  y = tabelle(bib, pdf, y, kopf, zeilen, { groesse: 9, abstand: 2.2, extra: { columnStyles } });
  y += 8;

  if (d.summen.length > 0) {
    y = platzFuer(pdf, y, SUMMEN_HOEHE);
    const links = rechterRand - 80;
    const klein = { groesse: 10, grau: 70 };
    const gross = { groesse: 13, grau: 20, fett: true };
    d.summen
      .filter((s) => !s.total)
      .forEach((s, i) => {
        if (i > 0) y += 5.5;
        schreiben(pdf, s.label, links, y, klein);
        schreiben(pdf, formatEuro(s.betrag), rechterRand, y, { ...klein, rechts: true });
      });
    y += 3;
    linie(pdf, 0.5, 45, links, y, rechterRand);
    y += 6;
    for (const s of d.summen.filter((t) => t.total)) {
      schreiben(pdf, s.label, links, y, gross);
      schreiben(pdf, formatEuro(s.betrag), rechterRand, y, { ...gross, rechts: true });
    }
    y += 12;
    schreiben(pdf, d.hinweis, RAND, y, { groesse: 8.5, grau: 120 });
  } else {
    y = platzFuer(pdf, y, UNTERSCHRIFT_HOEHE);
    schreiben(pdf, d.hinweis, RAND, y + 4, { groesse: 9, grau: 120 });
    linie(pdf, 0.3, 150, RAND, y + 22, 93);
    schreiben(pdf, d.unterschrift ?? "", RAND, y + 26, { groesse: 8, grau: 120 });
  }
  return { pdf, dateiname: d.dateiname };
}

/** Offer, invoice or delivery note as PDF; resolves once it is shown or saved. */
export async function pdfAuftrag(
  auftrag: Auftrag,
  art: BelegArt,
  optionen: DruckOptionen = {},
): Promise<void> {
  const { pdf, dateiname } = await auftragPdfBauen(auftrag, art, optionen);
  zeigePdf(pdf, dateiname);
}
