// The order e-mail to a supplier, as a "mailto:" address for the user's mail program.
import type { DruckBestellPosition } from "@/documents/belege";
import { mailText, mailtoAdresse } from "@/documents/mail";
import { formatEuro, formatMenge } from "@/basis/format";

/** One selected purchase line: the article and the quantity to order (above 0). */
export type BestellPosition = DruckBestellPosition;

/** Sum of quantity × purchase price; a missing price counts 0. */
export function bestellWert(positionen: readonly BestellPosition[]): number {
  return positionen.reduce((s, p) => s + p.menge * (p.artikel.ekPreis ?? 0), 0);
}

/** The body text of the e-mail; `lieferant` empty for lines without supplier. */
export function bestellungText(
  lieferant: string,
  positionen: readonly BestellPosition[],
  briefkopf: string,
): string {
  const zeilen = positionen.map(({ artikel: a, menge }, i) => {
    const preis = a.ekPreis != null ? " – " + formatEuro(menge * a.ekPreis) : "";
    return `${i + 1}. ${a.artikelnummer} · ${a.name}: ${formatMenge(menge, a.einheit)}${preis}`;
  });
  const wert = bestellWert(positionen);
  const teile = [
    lieferant
      ? "Sehr geehrte Damen und Herren bei " + lieferant + ","
      : "Sehr geehrte Damen und Herren,",
    "",
    "wir möchten folgende Artikel bestellen:",
    "",
    zeilen.join("\n"),
    "",
    wert > 0 ? "Warenwert (netto, Richtwert): " + formatEuro(wert) : "",
    "Bitte bestätigen Sie uns Liefertermin und Preise.",
    "",
    "Mit freundlichen Grüßen",
    briefkopf.trim(),
  ];
  // Without a goods value exactly one empty line stays above the request to confirm.
  return mailText(teile);
}

/**
 * The complete "mailto:" address: the address as given, subject "Bestellung" (with the supplier
 * after a dash) and the body, each percent-encoded.
 */
export function bestellungMailto(
  lieferant: string,
  positionen: readonly BestellPosition[],
  email: string,
  briefkopf: string,
): string {
  const betreff = lieferant ? "Bestellung – " + lieferant : "Bestellung";
  return mailtoAdresse(email, betreff, bestellungText(lieferant, positionen, briefkopf));
}
