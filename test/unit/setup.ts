// Every unit test gets IndexedDB from fake-indexeddb and an in-memory localStorage.
import "fake-indexeddb/auto";
import { beforeEach } from "vitest";

class SpeicherAttrappe implements Storage {
  private daten = new Map<string, string>();
  get length() {
    return this.daten.size;
  }
  clear() {
    this.daten.clear();
  }
  getItem(k: string) {
    return this.daten.has(k) ? (this.daten.get(k) as string) : null;
  }
  key(i: number) {
    return [...this.daten.keys()][i] ?? null;
  }
  removeItem(k: string) {
    this.daten.delete(k);
  }
  setItem(k: string, v: string) {
    this.daten.set(k, String(v));
  }
}

if (!("localStorage" in globalThis) || !globalThis.localStorage?.setItem) {
  Object.defineProperty(globalThis, "localStorage", {
    value: new SpeicherAttrappe(),
    configurable: true,
    writable: true,
  });
}

beforeEach(() => {
  globalThis.localStorage.clear();
});
