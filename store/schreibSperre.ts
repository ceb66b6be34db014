// Refuses every write on a data set while it is being replaced (restore, cloud load, deleting
// everything), except the replacing job's own. A write transaction opened meanwhile stays refused
// after the replacement too: the engine runs it only behind the replacement, on data the page that
// started it never showed.
import type { DBCore, DBCoreTransaction, Middleware } from "dexie";
import { AppFehler } from "@/basis/fehler";
import { istErsetzungsTransaktion, wirdErsetzt } from "./arbeiten";

export function schreibSperre(dbName: string): Middleware<DBCore> {
  const waehrendErsetzung = new WeakSet<DBCoreTransaction>();
  return {
    stack: "dbcore",
    name: "Schreibsperre",
    create: (unten) => ({
      ...unten,
      transaction: (tabellen, modus, optionen) => {
        const t = unten.transaction(tabellen, modus, optionen);
        if (modus === "readwrite" && wirdErsetzt(dbName)) waehrendErsetzung.add(t);
        return t;
      },
      table: (name) => {
        const tabelle = unten.table(name);
        return {
          ...tabelle,
          mutate: (anfrage) => {
            const t = anfrage.trans;
            if (!istErsetzungsTransaktion(t) && (waehrendErsetzung.has(t) || wirdErsetzt(dbName))) {
              return Promise.reject(new AppFehler("datenWerdenErsetzt"));
            }
            return tabelle.mutate(anfrage);
          },
        };
      },
    }),
  };
}
