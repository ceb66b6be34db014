// Deleting the stock data of the open data set (the settings page's danger zone).
import { alsErsetzungMarkieren } from "./arbeiten";
import { db } from "./db";
import { INVENTUR_SCHLUESSEL, offeneDatenbank, sitzungLesen } from "./inventur";

/**
 * Clears sections, articles, movements and finished counts in one read-write transaction: all
 * four or none. Only once that has committed is the running count removed, which refers to the
 * deleted articles; a count of another data set on this device stays. Orders, customers, tools,
 * lendings, documents and every meta value stay.
 */
export async function alleDatenLoeschen(speicher: Storage = localStorage) {
  await db.transaction("rw", [db.sections, db.articles, db.movements, db.inventuren], async () => {
    alsErsetzungMarkieren();
    await Promise.all([
      db.sections.clear(),
      db.articles.clear(),
      db.movements.clear(),
      db.inventuren.clear(),
    ]);
  });
  if (sitzungLesen(offeneDatenbank(), speicher).art !== "fremd") {
    speicher.removeItem(INVENTUR_SCHLUESSEL);
  }
}
