// A fresh, uniquely named database per test, installed as the store's `db`; and a way to step
// into its reads.
import type { DBCoreQueryRequest, DBCoreQueryResponse, DBCoreTable } from "dexie";
import { afterEach, beforeEach, vi } from "vitest";
import { datenbankErstellen, datenbankVerwenden, type NorveltaDB } from "@/store/db";

let zaehler = 0;

export function frischeDb(): NorveltaDB {
  zaehler += 1;
  const d = datenbankErstellen(`test-${process.pid}-${zaehler}-${Math.random()}`);
  datenbankVerwenden(d);
  return d;
}

/**
 * Every query on `tabelle` of `d` goes through `abfrage`, which gets the real query to call (or
 * not): a test can write from another connection in the middle of a read, or make reads fail.
 */
export function abfrageAbfangen(
  d: NorveltaDB,
  tabelle: string,
  abfrage: (
    echt: (req: DBCoreQueryRequest) => Promise<DBCoreQueryResponse>,
    req: DBCoreQueryRequest,
  ) => Promise<DBCoreQueryResponse>,
): void {
  d.use({
    stack: "dbcore",
    name: "abfrageAbfangen",
    create: (core) => ({
      ...core,
      table: (name): DBCoreTable => {
        const t = core.table(name);
        if (name !== tabelle) return t;
        return { ...t, query: (req) => abfrage((r) => t.query(r), req) };
      },
    }),
  });
}

/**
 * Stops `Date` at `zeit` for every test of the calling file (or describe block); timers keep
 * running. Called before the file's own hooks, so data they create is dated at `zeit` too.
 */
export function festeUhr(zeit: number | Date): void {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(zeit);
  });
  afterEach(() => {
    vi.useRealTimers();
  });
}
