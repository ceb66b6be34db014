// Reads the heads of the finished counts in a thread of its own. A head needs only a count's
// number of positions, but the database gives whole records: unpacking tens of thousands of
// positions per count here keeps the page's thread free while a finish books its corrections.

import type { Inventur } from "@/basis/typen";
import { kopfVon, type InventurKopf } from "./inventurKopf";

/** The database and the key range (`bis` null: open upwards) to read. */
export interface KopfAuftrag {
  name: string;
  von: number;
  bis: number | null;
}

export type KopfAntwort = { koepfe: InventurKopf[] } | { fehler: string };

const bereich = self as unknown as {
  onmessage: ((e: MessageEvent<KopfAuftrag>) => void) | null;
  postMessage: (antwort: KopfAntwort) => void;
};

function lesen({ name, von, bis }: KopfAuftrag): Promise<InventurKopf[]> {
  return new Promise((ok, fehler) => {
    const oeffnen = indexedDB.open(name);
    // Only an existing database is read: a new one would be created empty here.
    oeffnen.onupgradeneeded = () => oeffnen.transaction?.abort();
    oeffnen.onerror = () => fehler(oeffnen.error);
    oeffnen.onsuccess = () => {
      const db = oeffnen.result;
      db.onversionchange = () => db.close();
      const koepfe: InventurKopf[] = [];
      let t: IDBTransaction;
      try {
        t = db.transaction("inventuren", "readonly");
      } catch (e) {
        db.close();
        fehler(e);
        return;
      }
      const bereich = bis === null ? IDBKeyRange.lowerBound(von) : IDBKeyRange.bound(von, bis);
      const cursor = t.objectStore("inventuren").openCursor(bereich);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        koepfe.push(kopfVon(c.value as Inventur));
        c.continue();
      };
      t.oncomplete = () => {
        db.close();
        ok(koepfe);
      };
      t.onabort = () => {
        db.close();
        fehler(t.error);
      };
    };
  });
}

bereich.onmessage = (e) => {
  lesen(e.data).then(
    (koepfe) => bereich.postMessage({ koepfe }),
    (f: unknown) => bereich.postMessage({ fehler: String(f) }),
  );
};
