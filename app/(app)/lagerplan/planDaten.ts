// What the plan page derives from the articles and movements, kept across renderings while it
// still holds: a drag moves shelves on every pointer move, and a booking changes only stock.
import { useRef } from "react";
import type { Regal } from "@/plan/lagerplan";
import {
  artikelJeRegalname,
  gleicheLagerorte,
  regalZahlen,
  type RegalZahlen,
} from "@/plan/laufweg";
import { istKritisch } from "@/store/bestand";
import type { ArtikelEintrag, Bewegung } from "@/basis/typen";

export type Zuordnung = ReadonlyMap<string, readonly number[]>;

/** `artikelJeRegalname`, computed again only when a shelf name or an article's place changed. */
export function useRegalZuordnung(
  artikel: readonly ArtikelEintrag[],
  regale: readonly Regal[],
): Zuordnung {
  const namen = JSON.stringify(regale.map((r) => r.name));
  const gehalten = useRef<{
    artikel: readonly ArtikelEintrag[];
    namen: string;
    zuordnung: Zuordnung;
  }>(null);
  const g = gehalten.current;
  if (g && g.namen === namen && gleicheLagerorte(g.artikel, artikel)) {
    g.artikel = artikel;
    return g.zuordnung;
  }
  const zuordnung = artikelJeRegalname(artikel, JSON.parse(namen) as string[]);
  gehalten.current = { artikel, namen, zuordnung };
  return zuordnung;
}

/**
 * The analysis' counts per shelf name, computed again when the articles, the movements or the
 * mapping changed, or when a counted withdrawal has left the 60-day window since.
 */
export function useRegalZahlen(
  regale: readonly Regal[],
  artikel: readonly ArtikelEintrag[],
  bewegungen: readonly Bewegung[],
  zuordnung: Zuordnung,
): RegalZahlen {
  const gehalten = useRef<{
    artikel: readonly ArtikelEintrag[];
    bewegungen: readonly Bewegung[];
    zuordnung: Zuordnung;
    zahlen: RegalZahlen;
  }>(null);
  const g = gehalten.current;
  const jetzt = Date.now();
  if (
    g &&
    g.artikel === artikel &&
    g.bewegungen === bewegungen &&
    g.zuordnung === zuordnung &&
    jetzt <= g.zahlen.gueltigBis
  ) {
    return g.zahlen;
  }
  const namen = regale.map((r) => r.name);
  const zahlen = regalZahlen(namen, artikel, bewegungen, istKritisch, zuordnung, jetzt);
  gehalten.current = { artikel, bewegungen, zuordnung, zahlen };
  return zahlen;
}
