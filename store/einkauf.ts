// The purchasing page's watch on the stock data.
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";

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
