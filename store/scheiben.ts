// Whole tables read in slices of the key range, all requested at once: while the database works
// on one slice the page unpacks the one before, which a single request leaves idle (unpacking
// thousands of records costs about as much as reading them).
import type { Table } from "dexie";

/**
 * Every record of `tabelle` in key order, the same list as `toArray()`, in up to `maxScheiben`
 * slices of about `scheibe` keys. The first slice is open downwards and the last upwards, so a
 * live query around the read follows every key, and records added meanwhile belong to the read
 * or to its change notice.
 */
export async function inScheibenLesen<T, E>(
  tabelle: Table<T, number, E>,
  scheibe: number,
  maxScheiben = 8,
): Promise<T[]> {
  const schluessel = tabelle.orderBy(":id");
  const [[erste], [letzte]] = await Promise.all([
    schluessel.clone().limit(1).primaryKeys(),
    schluessel.clone().reverse().limit(1).primaryKeys(),
  ]);
  // A read of keys alone lets a live query hear of deletions only: an empty table is read whole,
  // so that a record added later (with a key the table gives it) is heard of.
  if (erste === undefined || letzte === undefined) return tabelle.toArray();
  const teile = Math.min(maxScheiben, Math.max(1, Math.floor((letzte - erste + 1) / scheibe)));
  if (teile === 1) return tabelle.toArray();
  const grenze = (i: number) => erste + Math.floor(((letzte - erste + 1) * i) / teile);
  const id = () => tabelle.where(":id");
  const scheiben = Array.from({ length: teile }, (_, i) =>
    i === 0
      ? id().below(grenze(1)).toArray()
      : i === teile - 1
        ? id().aboveOrEqual(grenze(i)).toArray()
        : id()
            .between(grenze(i), grenze(i + 1), true, false)
            .toArray(),
  );
  return (await Promise.all(scheiben)).flat();
}
