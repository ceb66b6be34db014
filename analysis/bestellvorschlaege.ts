// Reorder and coverage list: critical articles and those whose stock lasts three weeks or
// less at the rate of the last 60 days' withdrawals. Computed on demand, never stored.
import {
  entnahmeSummen,
  reichweiteTage,
  VERBRAUCH_FENSTER_MS,
  verbrauchProTag,
} from "@/analysis/kennzahlen";
import { istKritisch, runde3 } from "@/store/bestand";
import { artikelUndBewegungenSeit, artikelUndBewegungenSeitImSpeicher } from "@/store/dashboard";
import type { ArtikelEintrag, Bewegung } from "@/basis/typen";

export interface Bestellvorschlag {
  artikel: ArtikelEintrag;
  verbrauchProTag: number;
  /** Whole days the stock lasts; null without a withdrawal in the window. */
  reichweiteTage: number | null;
  vorschlag: number;
  kritisch: boolean;
}

export const VORSCHLAG_FENSTER_MS = VERBRAUCH_FENSTER_MS;
const REICHWEITE_GRENZE = 21;
const ZIEL_TAGE = 30;
const MINDEST_FAKTOR = 2;
const OHNE_REICHWEITE = 9999;

/** The articles in key order; the table's own order (the usual case) is taken as it is. */
function inIdFolge(artikel: readonly ArtikelEintrag[]): readonly ArtikelEintrag[] {
  for (let i = 1; i < artikel.length; i++) {
    if (artikel[i - 1].id > artikel[i].id) return [...artikel].sort((x, y) => x.id - y.id);
  }
  return artikel;
}

/**
 * The list from the articles and the movements of the window (the caller reads only those
 * whose `createdAt` lies after the window's beginning).
 */
export function bestellvorschlaegeAus(
  artikel: readonly ArtikelEintrag[],
  bewegungen: readonly Pick<Bewegung, "articleId" | "typ" | "delta">[],
): Bestellvorschlag[] {
  return bestellvorschlaegeAusVerbrauch(artikel, entnahmeSummen(bewegungen));
}

/** The same list from the withdrawn quantity per article of the window (`entnahmeSummen`). */
export function bestellvorschlaegeAusVerbrauch(
  artikel: readonly ArtikelEintrag[],
  verbrauch: ReadonlyMap<number, number>,
): Bestellvorschlag[] {
  const zeilen: Bestellvorschlag[] = [];
  for (const a of inIdFolge(artikel)) {
    const proTag = verbrauchProTag(verbrauch.get(a.id) ?? 0);
    const reichweite = reichweiteTage(a.menge, proTag);
    const kritisch = istKritisch(a);
    if (!kritisch && (reichweite === null || reichweite > REICHWEITE_GRENZE)) continue;
    const min = a.mindestbestand ?? 0;
    zeilen.push({
      artikel: a,
      verbrauchProTag: runde3(proTag),
      reichweiteTage: reichweite,
      vorschlag: runde3(Math.max(MINDEST_FAKTOR * min - a.menge, ZIEL_TAGE * proTag, 0)),
      kritisch,
    });
  }
  const schluessel = (z: Bestellvorschlag) => z.reichweiteTage ?? OHNE_REICHWEITE;
  return zeilen.sort(
    (x, y) => Number(y.kritisch) - Number(x.kritisch) || schluessel(x) - schluessel(y),
  );
}

export async function berechneBestellvorschlaege(): Promise<Bestellvorschlag[]> {
  const beginn = new Date(Date.now() - VORSCHLAG_FENSTER_MS);
  const { artikel, bewegungen } = await artikelUndBewegungenSeit(beginn);
  return bestellvorschlaegeAus(artikel, bewegungen);
}

/**
 * The same list from the articles and recent movements held in memory: for a page that computes
 * it again after every booking and holds them with `useBestandImSpeicher` while it is open.
 */
export async function bestellvorschlaegeImSpeicher(): Promise<Bestellvorschlag[]> {
  const beginn = new Date(Date.now() - VORSCHLAG_FENSTER_MS);
  const { artikel, bewegungen } = await artikelUndBewegungenSeitImSpeicher(beginn);
  return bestellvorschlaegeAus(artikel, bewegungen);
}
