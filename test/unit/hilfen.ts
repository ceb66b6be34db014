// A fresh, uniquely named database per test, installed as the store's `db`.
import { datenbankErstellen, datenbankVerwenden, type NorveltaDB } from "@/store/db";

let zaehler = 0;

export function frischeDb(): NorveltaDB {
  zaehler += 1;
  const d = datenbankErstellen(`test-${process.pid}-${zaehler}-${Math.random()}`);
  datenbankVerwenden(d);
  return d;
}
