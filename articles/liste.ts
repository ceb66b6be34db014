// Rows of the articles list: filters, sort orders and the exact number lookup of scan-to-book.
import { lagerwert } from "@/analysis/kennzahlen";
import { istKritisch } from "@/store/bestand";
import type { ArtikelEintrag } from "@/basis/typen";

export type SortSchluessel = "nummer" | "name" | "bestand" | "wert";

export const sortOptionen: ReadonlyArray<{ wert: SortSchluessel; text: string }> = [
  { wert: "nummer", text: "Sortierung: Artikelnr." },
  { wert: "name", text: "Sortierung: Name" },
  { wert: "bestand", text: "Sortierung: Bestand" },
  { wert: "wert", text: "Sortierung: Lagerwert" },
];

export function istSortSchluessel(x: string): x is SortSchluessel {
  return sortOptionen.some((o) => o.wert === x);
}

// Building a collator is expensive; every comparison of a 20,000-row sort shares these two.
const nummerCollator = new Intl.Collator("de", { numeric: true });
const nameCollator = new Intl.Collator("de");

function text(x: unknown): string {
  return typeof x === "string" ? x : "";
}

/** A sorted copy; equal rows keep the given order (the table's id order). */
export function artikelSortieren(
  alle: readonly ArtikelEintrag[],
  schluessel: SortSchluessel,
): ArtikelEintrag[] {
  const kopie = alle.slice();
  switch (schluessel) {
    case "nummer":
      return kopie.sort((a, b) =>
        nummerCollator.compare(text(a.artikelnummer), text(b.artikelnummer)),
      );
    case "name":
      return kopie.sort((a, b) => nameCollator.compare(text(a.name), text(b.name)));
    case "bestand":
      return kopie.sort((a, b) => a.menge - b.menge);
    case "wert":
      return kopie.sort((a, b) => lagerwert(b) - lagerwert(a));
  }
}

export interface ListenFilter {
  sektion: number | null;
  nurKritische: boolean;
  suche: string;
}

// Lower-cased search text per record, built once per loaded array and not per keystroke.
const suchTexte = new WeakMap<ArtikelEintrag, string>();

function suchText(a: ArtikelEintrag): string {
  let t = suchTexte.get(a);
  if (t === undefined) {
    // A separator no typed text holds, so a match never spans two fields.
    t = [a.artikelnummer, a.name, a.lagerort, a.notiz]
      .map((f) => text(f).toLowerCase())
      .join("\u0000");
    suchTexte.set(a, t);
  }
  return t;
}

/**
 * Builds the search texts of `liste` ahead, so that the first keystroke only filters: building
 * them for 20,000 articles costs more than a frame. Returns how many were built.
 */
export function suchtexteVorbereiten(liste: readonly ArtikelEintrag[]): number {
  let neu = 0;
  for (const a of liste) {
    if (suchTexte.has(a)) continue;
    suchText(a);
    neu += 1;
  }
  return neu;
}

/** Keeps the order of `liste`; filters by section, critical flag and text, in that order. */
export function artikelFiltern(
  liste: readonly ArtikelEintrag[],
  filter: ListenFilter,
): ArtikelEintrag[] {
  const suche = filter.suche.trim().toLowerCase();
  return liste.filter(
    (a) =>
      (filter.sektion === null || a.sectionId === filter.sektion) &&
      (!filter.nurKritische || istKritisch(a)) &&
      (suche === "" || suchText(a).includes(suche)),
  );
}

/** The one article whose number equals the text without regard to case, over all articles. */
export function artikelMitNummer(
  alle: readonly ArtikelEintrag[],
  eingabe: string,
): ArtikelEintrag | null {
  const gesucht = eingabe.trim().toLowerCase();
  if (!gesucht) return null;
  let treffer: ArtikelEintrag | null = null;
  for (const a of alle) {
    if (text(a.artikelnummer).toLowerCase() !== gesucht) continue;
    if (treffer) return null;
    treffer = a;
  }
  return treffer;
}

/** The article that Enter in the search field books on: the exact number, else the only row. */
export function enterZiel(
  alle: readonly ArtikelEintrag[],
  gezeigt: readonly ArtikelEintrag[],
  suche: string,
): ArtikelEintrag | null {
  return artikelMitNummer(alle, suche) ?? (gezeigt.length === 1 ? gezeigt[0] : null);
}

export function zeilenText(gezeigt: number, alle: number): string {
  return (
    `${gezeigt} von ${alle} Artikeln · Tipp: USB-Scanner ins Suchfeld scannen oder ` +
    "Artikelnummer + Enter – öffnet direkt die Entnahme-Buchung"
  );
}
