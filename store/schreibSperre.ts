// Refuses every write on a data set while it is being replaced (restore, cloud load, deleting
// everything), except the replacing job's own. A write transaction opened meanwhile stays refused
// after the replacement too: the engine runs it only behind the replacement, on data the page that
// started it never showed.
import type { DBCore, DBCoreTransaction, Middleware } from "dexie";
import { AppFehler } from "@/basis/fehler";
import { istErsetzungsTransaktion, schreibenAbgelehnt, wirdErsetzt } from "./arbeiten";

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
        const abgelehnt = () => {
          schreibenAbgelehnt();
          return Promise.reject(new AppFehler("datenWerdenErsetzt"));
        };
        // A write transaction opened meanwhile reads nothing either: what it would read and
        // decide on is not what the page showed.
        const lesen =
          <A extends { trans: DBCoreTransaction }, E>(echt: (a: A) => Promise<E>) =>
          (a: A): Promise<E> =>
            waehrendErsetzung.has(a.trans) && !istErsetzungsTransaktion(a.trans)
              ? abgelehnt()
              : echt(a);
        return {
          ...tabelle,
          get: lesen((a) => tabelle.get(a)),
          getMany: lesen((a) => tabelle.getMany(a)),
          query: lesen((a) => tabelle.query(a)),
          openCursor: lesen((a) => tabelle.openCursor(a)),
          count: lesen((a) => tabelle.count(a)),
          mutate: (anfrage) => {
            const t = anfrage.trans;
            if (!istErsetzungsTransaktion(t) && (waehrendErsetzung.has(t) || wirdErsetzt(dbName))) {
              return abgelehnt();
            }
            return tabelle.mutate(anfrage);
          },
        };
      },
    }),
  };
}
