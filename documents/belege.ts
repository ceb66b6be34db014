// Printed order documents, the reorder list and the purchase orders per supplier.
import { formatEuro, formatMenge } from "@/basis/format";
import type { Artikel, Auftrag, AuftragPosition } from "@/basis/typen";
import { druckFenster, htmlEscape as e } from "./druck";

export type BelegArt = "angebot" | "rechnung" | "lieferschein";

export interface DruckOptionen {
  briefkopf?: string;
  /** Image data URL; anything else is left off the page. */
  logo?: string;
  kundeAdresse?: string;
}

/** One purchase line as the purchasing page selects it. */
export interface DruckBestellPosition {
  artikel: Artikel;
  menge: number;
}

/** Today and other dates of the documents, in de-DE long form ("14. Dezember 2026"). */
export const langesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "long" });
const vollesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "full" });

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

function preisText(n: number | null | undefined): string {
  return n === null || n === undefined ? "–" : formatEuro(n);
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
 * Totals of an order document: every line rounded to cents, gross their sum, net the gross / 1.19
 * rounded to cents, VAT the rest. So the printed lines always add up to the printed totals.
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
  const nettoCent = Math.round(rundeCent(bruttoCent / 100 / 1.19) * 100);
  return {
    zeilen,
    brutto: bruttoCent / 100,
    netto: nettoCent / 100,
    ust: (bruttoCent - nettoCent) / 100,
  };
}

export function auftragDokumentHtml(
  auftrag: Auftrag,
  art: BelegArt | string,
  optionen: DruckOptionen = {},
  heute: Date = new Date(),
): { titel: string; body: string } {
  const briefkopf = optionen.briefkopf ?? "";
  const logo = optionen.logo ?? "";
  const adresse = optionen.kundeAdresse ?? "";
  const wort = belegWort(art);
  const mitPreisen = art === "angebot" || art === "rechnung";
  const positionen = auftrag.positionen ?? [];

  const summen = belegSummen(positionen);

  let links = "";
  if (logo.startsWith("data:image/")) links += `<img class="logo" src="${e(logo)}" alt="Logo">`;
  if (briefkopf) links += `<p class="absender">${e(briefkopf)}</p>`;
  let body =
    `<div class="brief"><div class="brief-links">${links}</div>` +
    `<div class="dok"><h1>${e(wort)}</h1><p class="dok-meta"><b>Nr. ${e(auftrag.nummer)}</b><br>` +
    `${e(langesDatum.format(heute))}</p></div></div>`;

  if (auftrag.kunde || adresse) {
    body += '<div class="empf"><div class="empf-label">An</div>';
    if (auftrag.kunde) body += `<p class="empf-name">${e(auftrag.kunde)}</p>`;
    if (adresse) body += `<div class="empf-adr">${e(adresse)}</div>`;
    body += "</div>";
  }
  if (auftrag.notiz) body += `<div class="betreff"><b>Betreff:</b> ${e(auftrag.notiz)}</div>`;

  body +=
    '<table><thead><tr><th>Pos.</th><th>Artikel</th><th class="r">Menge</th>' +
    (mitPreisen ? '<th class="r">Einzelpreis</th><th class="r">Summe</th>' : "") +
    "</tr></thead><tbody>";
  positionen.forEach((p, i) => {
    body +=
      `<tr><td class="pos">${i + 1}</td><td>${e(p.label)}</td>` +
      `<td class="r">${e(formatMenge(p.menge, p.einheit))}</td>` +
      (mitPreisen
        ? `<td class="r">${preisText(positionsPreis(p))}</td>` +
          `<td class="r">${preisText(summen.zeilen[i])}</td>`
        : "") +
      "</tr>";
  });
  body += "</tbody></table>";

  if (mitPreisen) {
    body +=
      `<div class="summen"><div><span>Nettobetrag</span><span>${formatEuro(summen.netto)}</span></div>` +
      `<div><span>zzgl. 19 % USt</span><span>${formatEuro(summen.ust)}</span></div>` +
      `<div class="total"><span>Gesamtbetrag</span><span>${formatEuro(summen.brutto)}</span></div></div>` +
      `<p class="hinweis">${art === "angebot" ? HINWEIS_ANGEBOT : HINWEIS_RECHNUNG}</p>`;
  } else {
    body +=
      `<p class="hinweis">${HINWEIS_LIEFERSCHEIN}</p>` + `<div class="sign">${UNTERSCHRIFT}</div>`;
  }
  return { titel: wort + " " + auftrag.nummer, body };
}

export function druckeAuftragDokument(
  auftrag: Auftrag,
  art: BelegArt,
  optionen: DruckOptionen = {},
): void {
  const { titel, body } = auftragDokumentHtml(auftrag, art, optionen);
  druckFenster(titel, body);
}

/** Refill to twice the minimum stock; no minimum means nothing to order. */
export function bestellmenge(artikel: Pick<Artikel, "menge" | "mindestbestand">): number {
  return Math.max(0, 2 * (artikel.mindestbestand ?? 0) - artikel.menge);
}

export function bestelllisteHtml(
  artikel: Artikel[],
  sektionen: ReadonlyMap<number, string>,
  heute: Date = new Date(),
): string {
  let body =
    "<h1>Bestellliste</h1>" +
    `<p class="sub">Norvelta · ${e(vollesDatum.format(heute))} · ${artikel.length} Artikel unter ` +
    "Mindestbestand (Vorschlag: Auffüllen auf das Doppelte des Mindestbestands)</p>" +
    '<table class="rahmen"><thead><tr><th>Artikelnr.</th><th>Artikel</th><th>Sektion</th>' +
    '<th class="r">Bestand</th><th class="r">Mindestbestand</th><th class="r">Bestellmenge</th>' +
    "<th>Lagerort</th></tr></thead><tbody>";
  for (const a of artikel) {
    const min = a.mindestbestand;
    body +=
      `<tr><td>${e(a.artikelnummer)}</td><td>${e(a.name)}` +
      (a.notiz ? `<br><span style="font-size:11px;color:#666">${e(a.notiz)}</span>` : "") +
      `</td><td>${e(sektionen.get(a.sectionId) ?? "")}</td>` +
      `<td class="r">${e(formatMenge(a.menge, a.einheit))}</td>` +
      `<td class="r">${min === null || min === undefined ? "–" : e(formatMenge(min, a.einheit))}</td>` +
      `<td class="r"><b>${e(formatMenge(bestellmenge(a), a.einheit))}</b></td>` +
      `<td>${e(a.lagerort)}</td></tr>`;
  }
  return body + "</tbody></table>";
}

export function druckeBestellliste(
  artikel: Artikel[],
  sektionen: ReadonlyMap<number, string>,
): void {
  druckFenster("Bestellliste", bestelllisteHtml(artikel, sektionen));
}

export const OHNE_LIEFERANT = "Ohne Lieferanten-Zuordnung";

export function bestellungenHtml(
  positionen: DruckBestellPosition[],
  heute: Date = new Date(),
): string {
  const gruppen = new Map<string, DruckBestellPosition[]>();
  for (const p of positionen) {
    const schluessel = (p.artikel.lieferant ?? "").trim() || OHNE_LIEFERANT;
    const liste = gruppen.get(schluessel);
    if (liste) liste.push(p);
    else gruppen.set(schluessel, [p]);
  }
  let body =
    "<h1>Bestellungen</h1>" +
    `<p class="sub">Norvelta · ${e(vollesDatum.format(heute))} · ${positionen.length} Position(en), ` +
    `${gruppen.size} Lieferant(en)</p>`;
  for (const [lieferant, zeilen] of gruppen) {
    let summe = 0;
    body +=
      `<h2 style="font-size:15px;margin:24px 0 6px">Bestellung an: ${e(lieferant)}</h2>` +
      '<table class="rahmen"><thead><tr><th>Artikelnr.</th><th>Artikel</th><th class="r">Menge</th>' +
      '<th class="r">EK-Preis</th><th class="r">Summe</th></tr></thead><tbody>';
    for (const { artikel: a, menge } of zeilen) {
      const ek = a.ekPreis;
      const wert = ek === null || ek === undefined ? null : menge * ek;
      if (wert !== null) summe += wert;
      body +=
        `<tr><td>${e(a.artikelnummer)}</td><td>${e(a.name)}</td>` +
        `<td class="r">${e(formatMenge(menge, a.einheit))}</td>` +
        `<td class="r">${preisText(ek)}</td><td class="r">${preisText(wert)}</td></tr>`;
    }
    body +=
      '</tbody><tfoot><tr><td colspan="4" class="r"><b>Gesamt (netto)</b></td>' +
      `<td class="r"><b>${formatEuro(summe)}</b></td></tr></tfoot></table>`;
  }
  return body;
}

export function druckeBestellungen(positionen: DruckBestellPosition[]): void {
  druckFenster("Bestellungen", bestellungenHtml(positionen));
}
