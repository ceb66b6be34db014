// The purchasing page's watch on the stock data.
import { useCallback, useEffect, useState } from "react";
import { artikelAbonnieren, artikelAenderungen } from "./artikelCache";
import { bewegungsfensterAbonnieren, bewegungsfensterAenderungen } from "./bewegungsfenster";
import { aktuelleDb } from "./db";

function useBestandHalten(hoerer: (() => void) | null): void {
  const d = aktuelleDb();
  useEffect(() => {
    const melden = hoerer ?? (() => undefined);
    const weg = [artikelAbonnieren(d, melden), bewegungsfensterAbonnieren(d, melden)];
    return () => weg.forEach((w) => w());
  }, [d, hoerer]);
}

/**
 * Keeps the articles and the recent movements in memory while the calling component is mounted,
 * so that reads from memory between two of its computations take in only what changed.
 */
export function useBestandImSpeicher(): void {
  useBestandHalten(null);
}

/**
 * Like `useBestandImSpeicher`, and gives the number of changes the articles and movements held
 * in memory have taken in (a booking, an article created, edited or deleted, here or in another
 * window): when it changes, the reorder list is computed again. Taken from the caches' own
 * counts, so no write makes the tables be counted; a failed read changes nothing.
 */
export function useBestandsStand(): number {
  const d = aktuelleDb();
  const [stand, setStand] = useState(0);
  const melden = useCallback(
    () => setStand(artikelAenderungen(d) + bewegungsfensterAenderungen(d)),
    [d],
  );
  useBestandHalten(melden);
  return stand;
}
