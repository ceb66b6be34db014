// Reads the heads of the finished counts in a thread of its own. A head needs only a count's
// number of positions, but the database gives whole records: unpacking tens of thousands of
// positions per count here keeps the page's thread free while a finish books its corrections.

/** A head as the page lists it (see `InventurKopf`). */
export interface KopfRoh {
  id: number;
  finishedAt: Date;
  anzahl: number;
  differenzen: number;
  wertdifferenz: number;
}

/** The database and the key range (`bis` null: open upwards) to read. */
export interface KopfAuftrag {
  name: string;
  von: number;
  bis: number | null;
}

export type KopfAntwort = { koepfe: KopfRoh[] } | { fehler: string };

const bereich = self as unknown as {
  onmessage: ((e: MessageEvent<KopfAuftrag>) => void) | null;
  postMessage: (antwort: KopfAntwort) => void;
};

function lesen({ name, von, bis }: KopfAuftrag): Promise<KopfRoh[]> {
  return new Promise((ok, fehler) => {
    const oeffnen = indexedDB.open(name);
    // Only an existing database is read: a new one would be created empty here.
    oeffnen.onupgradeneeded = () => oeffnen.transaction?.abort();
    oeffnen.onerror = () => fehler(oeffnen.error);
    oeffnen.onsuccess = () => {
      const db = oeffnen.result;
      db.onversionchange = () => db.close();
      const koepfe: KopfRoh[] = [];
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
        const i = c.value as Partial<KopfRoh> & { positionen?: unknown };
        koepfe.push({
          id: c.primaryKey as number,
          finishedAt: i.finishedAt as Date,
          anzahl: Array.isArray(i.positionen) ? i.positionen.length : 0,
          differenzen: i.differenzen as number,
          wertdifferenz: i.wertdifferenz as number,
        });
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
