// Runs inside a second tab of the served export: moves an article to another section through
// the store's database, as the article dialog's save does, so the settings page in the first tab
// learns of it as of any change made elsewhere.
import { datenbankErstellen, datenbankVerwenden, db, DB_DEMO } from "@/store/db";

/** Resolves to the wall-clock time of the commit (ms). */
async function verschieben(articleId: number, sectionId: number): Promise<number> {
  datenbankVerwenden(datenbankErstellen(DB_DEMO));
  await db.articles.update(articleId, { sectionId, updatedAt: new Date() });
  return performance.timeOrigin + performance.now();
}

Object.assign(window, { benchEinstellungen: { verschieben } });
