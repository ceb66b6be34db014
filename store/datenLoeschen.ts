// Deleting the stock data of the open data set (the settings page's danger zone).
import { db } from "./db";

/** The running stock count of the device, which refers to the deleted articles. */
const LAUFENDE_INVENTUR = "quandor.inventur";

/**
 * Clears sections, articles, movements and finished counts in one read-write transaction: all
 * four or none. Only once that has committed is the running count removed. Orders, customers,
 * tools, lendings, documents and every meta value stay.
 */
export async function alleDatenLoeschen(speicher: Pick<Storage, "removeItem"> = localStorage) {
  await db.transaction("rw", [db.sections, db.articles, db.movements, db.inventuren], async () => {
    await Promise.all([
      db.sections.clear(),
      db.articles.clear(),
      db.movements.clear(),
      db.inventuren.clear(),
    ]);
  });
  speicher.removeItem(LAUFENDE_INVENTUR);
}
