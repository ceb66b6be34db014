// Runs inside a second tab of the served export: books through the real store code, so the
// purchasing page in the first tab learns of it as of any booking made elsewhere.
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";

/** Books `delta` on the article; resolves to the wall-clock time of the commit (ms). */
async function buchen(articleId: number, delta: number): Promise<number> {
  datenbankVerwenden(datenbankErstellen(DB_DEMO));
  await bucheBestand(articleId, delta, delta < 0 ? "entnahme" : "zugang", "bench");
  return performance.timeOrigin + performance.now();
}

Object.assign(window, { benchEinkauf: { buchen } });
