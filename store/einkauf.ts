// The purchasing page's watch on the stock data.
import { useLiveQuery } from "dexie-react-hooks";
import { useEffect } from "react";
import { artikelAbonnieren } from "./artikelCache";
import { bewegungsfensterAbonnieren } from "./bewegungsfenster";
import { aktuelleDb, db } from "./db";

/**
 * Count of movements + count of articles × 100000, live: changes with every booking and with
 * every article created or deleted, which is when the reorder list is computed again.
 */
export function useBestandsZahl(): number | undefined {
  return useLiveQuery(async () => {
    const [bewegungen, artikel] = await Promise.all([db.movements.count(), db.articles.count()]);
    return bewegungen + artikel * 100_000;
  }, []);
}

/**
 * Keeps the articles and the recent movements in memory while the calling component is mounted,
 * so that reads from memory between two of its computations take in only what changed.
 */
export function useBestandImSpeicher(): void {
  const d = aktuelleDb();
  useEffect(() => {
    const weg = [
      artikelAbonnieren(d, () => undefined),
      bewegungsfensterAbonnieren(d, () => undefined),
    ];
    return () => weg.forEach((w) => w());
  }, [d]);
}
