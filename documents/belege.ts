// Printed order documents, the reorder list and the purchase orders per supplier.
import { formatEuro, formatMenge } from "@/store/format";
import type { Artikel, Auftrag } from "@/store/typen";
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

const langesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "long" });
const vollesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "full" });

export function belegWort(art: string): string {
  if (art === "angebot") return "Angebot";
  if (art === "rechnung") return "Rechnung";
  return "Lieferschein";
}

function preisText(n: number | null | undefined): string {
  return n === null || n === undefined ? "–" : formatEuro(n);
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

  const brutto = positionen.reduce((s, p) => s + p.menge * (p.vkPreis ?? 0), 0);
  const netto = brutto / 1.19;
  const ust = brutto - netto;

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
    const ohnePreis = p.vkPreis === null || p.vkPreis === undefined;
    body +=
      `<tr><td class="pos">${i + 1}</td><td>${e(p.label)}</td>` +
      `<td class="r">${e(formatMenge(p.menge, p.einheit))}</td>` +
      (mitPreisen
        ? `<td class="r">${ohnePreis ? "–" : formatEuro(p.vkPreis as number)}</td>` +
          `<td class="r">${ohnePreis ? "–" : formatEuro(p.menge * (p.vkPreis as number))}</td>`
        : "") +
      "</tr>";
  });
  body += "</tbody></table>";

  if (mitPreisen) {
    body +=
      `<div class="summen"><div><span>Nettobetrag</span><span>${formatEuro(netto)}</span></div>` +
      `<div><span>zzgl. 19 % USt</span><span>${formatEuro(ust)}</span></div>` +
      `<div class="total"><span>Gesamtbetrag</span><span>${formatEuro(brutto)}</span></div></div>` +
      `<p class="hinweis">${
        art === "angebot"
          ? "Dieses Angebot ist 30 Tage gültig und freibleibend. Wir freuen uns auf Ihren Auftrag!"
          : "Zahlbar innerhalb von 14 Tagen ohne Abzug. Es gelten die gesetzlichen Gewährleistungsrechte."
      }</p>`;
  } else {
    body +=
      '<p class="hinweis">Ware vollständig und unbeschädigt erhalten:</p>' +
      '<div class="sign">Datum, Unterschrift</div>';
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
