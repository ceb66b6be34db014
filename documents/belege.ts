// Printed order documents, the reorder list and the purchase orders per supplier.
import { formatEuro, formatMenge } from "@/basis/format";
import type { Artikel, ArtikelEintrag, Auftrag } from "@/basis/typen";
import {
  auftragDokument,
  type AuftragDokument,
  type BelegArt,
  type DruckOptionen,
} from "./auftragDokument";
import { druckFenster, htmlEscape as e } from "./druck";

export { belegSummen, type BelegArt, type DruckOptionen } from "./auftragDokument";

/** One purchase line as the purchasing page selects it. */
export interface DruckBestellPosition {
  artikel: ArtikelEintrag;
  menge: number;
}

const vollesDatum = new Intl.DateTimeFormat("de-DE", { dateStyle: "full" });

function preisText(n: number | null | undefined): string {
  return n === null || n === undefined ? "–" : formatEuro(n);
}

/** The order document as the body of its print page. */
export function auftragDokumentSeite(d: AuftragDokument): string {
  let links = "";
  if (d.logo) links += `<img class="logo" src="${e(d.logo)}" alt="Logo">`;
  if (d.briefkopf) links += `<p class="absender">${e(d.briefkopf)}</p>`;
  let body =
    `<div class="brief"><div class="brief-links">${links}</div>` +
    `<div class="dok"><h1>${e(d.wort)}</h1><p class="dok-meta"><b>Nr. ${e(d.nummer)}</b><br>` +
    `${e(d.datum)}</p></div></div>`;

  if (d.empfaenger) {
    const { name, adresse } = d.empfaenger;
    body += '<div class="empf"><div class="empf-label">An</div>';
    if (name) body += `<p class="empf-name">${e(name)}</p>`;
    if (adresse) body += `<div class="empf-adr">${e(adresse)}</div>`;
    body += "</div>";
  }
  if (d.betreff) body += `<div class="betreff"><b>Betreff:</b> ${e(d.betreff)}</div>`;

  body +=
    "<table><thead><tr>" +
    d.spalten
      .map((s) => (s.rechts ? `<th class="r">${s.titel}</th>` : `<th>${s.titel}</th>`))
      .join("") +
    "</tr></thead><tbody>";
  for (const z of d.zeilen) {
    body +=
      `<tr><td class="pos">${z.nr}</td><td>${e(z.label)}</td>` +
      `<td class="r">${e(z.menge)}</td>` +
      (d.mitPreisen
        ? `<td class="r">${preisText(z.preis)}</td><td class="r">${preisText(z.summe)}</td>`
        : "") +
      "</tr>";
  }
  body += "</tbody></table>";

  if (d.summen.length > 0) {
    body +=
      '<div class="summen">' +
      d.summen
        .map(
          (s) =>
            (s.total ? '<div class="total">' : "<div>") +
            `<span>${s.label}</span><span>${formatEuro(s.betrag)}</span></div>`,
        )
        .join("") +
      "</div>";
  }
  body += `<p class="hinweis">${d.hinweis}</p>`;
  if (d.unterschrift) body += `<div class="sign">${d.unterschrift}</div>`;
  return body;
}

export function auftragDokumentHtml(
  auftrag: Auftrag,
  art: BelegArt | string,
  optionen: DruckOptionen = {},
  heute: Date = new Date(),
): { titel: string; body: string } {
  const d = auftragDokument(auftrag, art, optionen, heute);
  return { titel: d.titel, body: auftragDokumentSeite(d) };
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
  artikel: ArtikelEintrag[],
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
  artikel: ArtikelEintrag[],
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
