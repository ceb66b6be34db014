// What the purchasing page derives from the reorder list and the user's inputs, and the goods
// receipt. The inputs are a quantity text and a tick per article id; only lines that are ticked
// and whose text reads as a number above 0 are ordered, printed, mailed or received.
import { fehlerText } from "@/basis/fehler";
import { bucheBestand } from "@/store/bestand";
import { parseZahl } from "@/basis/format";
import { bestellWert, type BestellPosition } from "./bestellung";
import type { Bestellvorschlag } from "@/analysis/bestellvorschlaege";

export interface Eingaben {
  /** Quantity text per article id, as typed. */
  texte: ReadonlyMap<number, string>;
  haken: ReadonlyMap<number, boolean>;
}

export const KEINE_EINGABEN: Eingaben = { texte: new Map(), haken: new Map() };

/**
 * The inputs after the list was computed again: a line that stays keeps its text and tick (also
 * a default text never edited); a new line gets its proposal as plain text ("12.5") and a tick;
 * entries of lines that left the list are dropped.
 */
export function eingabenNachRechnung(zeilen: readonly Bestellvorschlag[], alt: Eingaben): Eingaben {
  const texte = new Map<number, string>();
  const haken = new Map<number, boolean>();
  for (const { artikel, vorschlag } of zeilen) {
    texte.set(artikel.id, alt.texte.get(artikel.id) ?? String(vorschlag));
    haken.set(artikel.id, alt.haken.get(artikel.id) ?? true);
  }
  return { texte, haken };
}

/** The ticked lines whose text gives a number above 0, in list order. */
export function ausgewaehltePositionen(
  zeilen: readonly Bestellvorschlag[],
  e: Eingaben,
): BestellPosition[] {
  const positionen: BestellPosition[] = [];
  for (const { artikel } of zeilen) {
    if (!e.haken.get(artikel.id)) continue;
    const menge = parseZahl(e.texte.get(artikel.id) ?? "");
    if (menge !== null && menge > 0) positionen.push({ artikel, menge });
  }
  return positionen;
}

export const OHNE_LIEFERANT_MAIL = "Ohne Lieferant";

export interface MailGruppe {
  /** The trimmed supplier, or "Ohne Lieferant". */
  label: string;
  /** The supplier as the e-mail names it: empty for the group without one. */
  lieferant: string;
  positionen: BestellPosition[];
  wert: number;
}

/** The selected lines per supplier, groups in the order of their first line. */
export function mailGruppen(positionen: readonly BestellPosition[]): MailGruppe[] {
  const gruppen = new Map<string, BestellPosition[]>();
  for (const p of positionen) {
    const label = (p.artikel.lieferant ?? "").trim() || OHNE_LIEFERANT_MAIL;
    const liste = gruppen.get(label);
    if (liste) liste.push(p);
    else gruppen.set(label, [p]);
  }
  return [...gruppen].map(([label, liste]) => ({
    label,
    lieferant: label === OHNE_LIEFERANT_MAIL ? "" : label,
    positionen: liste,
    wert: bestellWert(liste),
  }));
}

/** "1 Position", "2 Positionen". */
export function positionenText(n: number): string {
  return n + " Position" + (n === 1 ? "" : "en");
}

export function wareneingangFrage(n: number): string {
  return "Wareneingang für " + positionenText(n) + " als Zugang ins Lager buchen?";
}

export type ReichweiteTon = "schlecht" | "warnung" | "normal";

/** At most 7 days is bad, at most 21 a warning. */
export function reichweiteTon(tage: number): ReichweiteTon {
  if (tage <= 7) return "schlecht";
  if (tage <= 21) return "warnung";
  return "normal";
}

export interface WareneingangErgebnis {
  gebucht: number;
  /** The alert text when a booking failed; the lines after it were not booked. */
  fehler?: string;
}

/**
 * Books each line as a receipt "Wareneingang", one transaction each, in order. `gebucht` is
 * called as soon as a line's booking has committed, so the page can untick it at once and a
 * retry after a failure books none of them again.
 */
export async function wareneingangBuchen(
  positionen: readonly BestellPosition[],
  gebucht: (articleId: number) => void,
): Promise<WareneingangErgebnis> {
  let k = 0;
  for (const { artikel, menge } of positionen) {
    try {
      await bucheBestand(artikel.id, menge, "zugang", "Wareneingang");
    } catch (e) {
      return {
        gebucht: k,
        fehler: `Wareneingang abgebrochen nach ${k} von ${positionen.length} Positionen: ${fehlerText(e)}`,
      };
    }
    k += 1;
    gebucht(artikel.id);
  }
  return { gebucht: k };
}

/** The inputs with one line's quantity text replaced. */
export function mitText(e: Eingaben, articleId: number, text: string): Eingaben {
  return { ...e, texte: new Map(e.texte).set(articleId, text) };
}

/** The inputs with one line's tick set; a line no longer listed is left alone. */
export function mitHaken(e: Eingaben, articleId: number, haken: boolean): Eingaben {
  if (!e.haken.has(articleId)) return e;
  return { ...e, haken: new Map(e.haken).set(articleId, haken) };
}
