// Deleting the stock data of the open data set (the settings page's danger zone).
import { alsErsetzungMarkieren } from "./arbeiten";
import { db } from "./db";
import { INVENTUR_SCHLUESSEL, offeneDatenbank, sitzungLesen } from "./inventur";
import { korrekturNotizenLoeschen } from "./korrekturNotizen";

/**
 * Clears sections, articles, movements and finished counts in one read-write transaction: all
 * four or none, with the corrections noted for a running count. Only once that has committed is
 * the running count removed, which refers to the deleted articles; a count of another data set on
 * this device stays. Orders, customers, tools, lendings, documents and every other meta value
 * stay.
 */
export async function alleDatenLoeschen(speicher: Storage = localStorage) {
  await db.transaction(
    "rw",
    [db.sections, db.articles, db.movements, db.inventuren, db.meta],
    async () => {
      alsErsetzungMarkieren();
      await Promise.all([
        db.sections.clear(),
        db.articles.clear(),
        db.movements.clear(),
        db.inventuren.clear(),
        korrekturNotizenLoeschen(db),
      ]);
    },
  );
  if (sitzungLesen(offeneDatenbank(), speicher).art !== "fremd") {
    speicher.removeItem(INVENTUR_SCHLUESSEL);
  }
}
