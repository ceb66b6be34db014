// The bare IndexedDB interface as promises, for bench pages that measure the browser's own
// storage work with nothing of the program around it.

export function anfrage<T>(r: IDBRequest<T>): Promise<T> {
  return new Promise((ok, nein) => {
    r.onsuccess = () => ok(r.result);
    r.onerror = () => nein(r.error);
  });
}

/** Settles once `tx` has committed; fails with its error or abort. */
export function fertig(tx: IDBTransaction): Promise<void> {
  return new Promise((ok, nein) => {
    tx.oncomplete = () => ok();
    tx.onerror = () => nein(tx.error);
    tx.onabort = () => nein(tx.error);
  });
}

/** Opens `name`; with `aufbau`, as version 1, built by it when the database is new. */
export function oeffnen(name: string, aufbau?: (d: IDBDatabase) => void): Promise<IDBDatabase> {
  const q = aufbau ? indexedDB.open(name, 1) : indexedDB.open(name);
  if (aufbau) q.onupgradeneeded = () => aufbau(q.result);
  return anfrage(q);
}

export function datenbankLoeschen(name: string): Promise<void> {
  return anfrage(indexedDB.deleteDatabase(name)).then(() => undefined);
}
