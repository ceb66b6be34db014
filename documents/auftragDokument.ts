// The order document (offer, invoice, delivery note) as data: what it says, once. The printed
// page (belege.ts) and the PDF (pdf/auftrag.ts) only lay this out, so the two cannot drift
// apart in texts, lines or totals.
import { formatMenge } from "@/basis/format";
import type { Auftrag, AuftragPosition } from "@/basis/typen";

export type BelegArt = "angebot" | "rechnung" | "lieferschein";

export interface DruckOptionen {
  briefkopf?: string;
  /** Image data URL; anything else is left off the page. */
  logo?: string;
  kundeAdresse?: string;
}

/** The VAT rate of the gross sale prices, in percent; the net amount and its line follow. */
export const UST_PROZENT = 19;

/** Today and other dates of the documents, in de-DE long form ("14. Dezember 2026"). */
export const langesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "long" });

export const HINWEIS_ANGEBOT =
  "Dieses Angebot ist 30 Tage gültig und freibleibend. Wir freuen uns auf Ihren Auftrag!";
export const HINWEIS_RECHNUNG =
  "Zahlbar innerhalb von 14 Tagen ohne Abzug. Es gelten die gesetzlichen Gewährleistungsrechte.";
export const HINWEIS_LIEFERSCHEIN = "Ware vollständig und unbeschädigt erhalten:";
export const UNTERSCHRIFT = "Datum, Unterschrift";

export function belegWort(art: string): string {
  if (art === "angebot") return "Angebot";
  if (art === "rechnung") return "Rechnung";
  return "Lieferschein";
}

const centFormat = new Intl.NumberFormat("en-US", {
  useGrouping: false,
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

/** Rounds to cents exactly as `formatEuro` shows the amount (an exact half away from zero). */
export function rundeCent(n: number): number {
  return Number(centFormat.format(n));
}

/** The unit price of a position, or null when it has none (restored data may hold anything). */
export function positionsPreis(p: Pick<AuftragPosition, "vkPreis">): number | null {
  const preis: unknown = p.vkPreis;
  return typeof preis === "number" && Number.isFinite(preis) ? preis : null;
}

export interface BelegSummen {
  /** Each position's line sum in cents-rounded EUR, or null without a price. */
  zeilen: (number | null)[];
  brutto: number;
  netto: number;
  ust: number;
}

/**
 * Totals of an order document: every line rounded to cents, gross their sum, net the gross
 * without VAT rounded to cents, VAT the rest. So the printed lines always add up to the printed
 * totals.
 */
export function belegSummen(positionen: readonly AuftragPosition[]): BelegSummen {
  let bruttoCent = 0;
  const zeilen = positionen.map((p) => {
    const preis = positionsPreis(p);
    if (preis === null) return null;
    const summe = rundeCent(p.menge * preis);
    bruttoCent += Math.round(summe * 100);
    return summe;
  });
  const nettoCent = Math.round(rundeCent(bruttoCent / 100 / (1 + UST_PROZENT / 100)) * 100);
  return {
    zeilen,
    brutto: bruttoCent / 100,
    netto: nettoCent / 100,
    ust: (bruttoCent - nettoCent) / 100,
  };
}

export interface DokumentSpalte {
  titel: string;
  rechts: boolean;
}

export interface DokumentZeile {
  /** Running number from 1. */
  nr: number;
  label: string;
  /** Quantity with unit. */
  menge: string;
  /** Unit price and line sum; null without a price (and always on a delivery note). */
  preis: number | null;
  summe: number | null;
}

export interface SummenZeile {
  label: string;
  betrag: number;
  /** The gross total, set apart below the other two. */
  total: boolean;
}

export interface AuftragDokument {
  art: BelegArt | string;
  /** "Angebot", "Rechnung" or "Lieferschein". */
  wort: string;
  nummer: string;
  /** The day of printing in long form. */
  datum: string;
  briefkopf: string;
  /** An image data URL, or null: no other address ever reaches a document. */
  logo: string | null;
  /** Absent when the order has neither a customer name nor an address. */
  empfaenger: { name: string; adresse: string } | null;
  /** The order's note; empty for none. */
  betreff: string;
  mitPreisen: boolean;
  spalten: DokumentSpalte[];
  zeilen: DokumentZeile[];
  /** Net, VAT and gross; empty on a delivery note. */
  summen: SummenZeile[];
  hinweis: string;
  /** The signature line of a delivery note; null on offers and invoices. */
  unterschrift: string | null;
  /** Window title: document word and order number. */
  titel: string;
  dateiname: string;
}

/** The order document of `art` for `auftrag`, dated `heute`. */
export function auftragDokument(
  auftrag: Auftrag,
  art: BelegArt | string,
  optionen: DruckOptionen = {},
  heute: Date = new Date(),
): AuftragDokument {
  const wort = belegWort(art);
  const mitPreisen = art === "angebot" || art === "rechnung";
  const positionen = auftrag.positionen ?? [];
  const summen = belegSummen(positionen);
  const kunde = auftrag.kunde ?? "";
  const adresse = optionen.kundeAdresse ?? "";
  const logo = optionen.logo ?? "";
  const spalten = [
    { titel: "Pos.", rechts: false },
    { titel: "Artikel", rechts: false },
    { titel: "Menge", rechts: true },
    ...(mitPreisen
      ? [
          { titel: "Einzelpreis", rechts: true },
          { titel: "Summe", rechts: true },
        ]
      : []),
  ];
  return {
    art,
    wort,
    nummer: auftrag.nummer,
    datum: langesDatum.format(heute),
    briefkopf: optionen.briefkopf ?? "",
    logo: logo.startsWith("data:image/") ? logo : null,
    empfaenger: kunde || adresse ? { name: kunde, adresse } : null,
    betreff: auftrag.notiz ?? "",
    mitPreisen,
    spalten,
    zeilen: positionen.map((p, i) => ({
      nr: i + 1,
      label: p.label ?? "",
      menge: formatMenge(p.menge, p.einheit ?? ""),
      preis: mitPreisen ? positionsPreis(p) : null,
      summe: mitPreisen ? summen.zeilen[i] : null,
    })),
    summen: mitPreisen
      ? [
          { label: "Nettobetrag", betrag: summen.netto, total: false },
          { label: `zzgl. ${UST_PROZENT} % USt`, betrag: summen.ust, total: false },
          { label: "Gesamtbetrag", betrag: summen.brutto, total: true },
        ]
      : [],
    hinweis:
      art === "angebot" ? HINWEIS_ANGEBOT : mitPreisen ? HINWEIS_RECHNUNG : HINWEIS_LIEFERSCHEIN,
    unterschrift: mitPreisen ? null : UNTERSCHRIFT,
    titel: wort + " " + auftrag.nummer,
    dateiname: `${wort}-${auftrag.nummer}.pdf`,
  };
}
