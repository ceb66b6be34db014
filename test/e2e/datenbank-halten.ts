// Holding a page's database: a read-write transaction over all its stores, kept open from a
// connection of its own. IndexedDB runs overlapping read-write transactions one after the other,
// so every read and write the page starts meanwhile waits until the hold is released. A test
// sees what a job shows before its first write, without any timing.
import type { Page } from "playwright-core";

/**
 * Holds the database `name` of `seite` (only the stores `tabellen`, where given: reads of the
 * others pass); the answer releases it once the hold has ended.
 */
export async function datenbankHalten(
  seite: Page,
  name: string,
  tabellen?: string[],
): Promise<() => Promise<void>> {
  await seite.evaluate(
    ({ db, nur }) =>
      new Promise<void>((gehalten, fehler) => {
        const r = indexedDB.open(db);
        r.onerror = () => fehler(r.error);
        r.onsuccess = () => {
          const offen = r.result;
          const namen = nur ?? [...offen.objectStoreNames];
          const tx = offen.transaction(namen, "readwrite");
          const speicher = tx.objectStore(namen[0]);
          let frei = false;
          const ende = new Promise<void>((ok) => {
            tx.oncomplete = () => {
              offen.close();
              ok();
            };
          });
          (window as unknown as { __loslassen: () => Promise<void> }).__loslassen = () => {
            frei = true;
            return ende;
          };
          // A transaction without pending requests commits: one request after the other keeps
          // it open until released.
          const weiter = () => {
            speicher.count().onsuccess = () => {
              gehalten();
              if (!frei) weiter();
            };
          };
          weiter();
        };
      }),
    { db: name, nur: tabellen },
  );
  return () =>
    seite.evaluate(() => (window as unknown as { __loslassen: () => Promise<void> }).__loslassen());
}
