// The head of a finished count, built alike on the page and in the workers that read heads.
import type { Inventur } from "@/basis/typen";

/** What the list of finished counts shows before a card is opened. */
export interface InventurKopf {
  id: number;
  finishedAt: Date;
  anzahl: number;
  differenzen: number;
  wertdifferenz: number;
}

export function kopfVon(i: Inventur): InventurKopf {
  return {
    id: i.id,
    finishedAt: i.finishedAt,
    anzahl: Array.isArray(i.positionen) ? i.positionen.length : 0,
    differenzen: i.differenzen,
    wertdifferenz: i.wertdifferenz,
  };
}
