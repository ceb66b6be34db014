// Whole tables read in slices of the key range, all requested at once: while the database works
// on one slice the page unpacks the one before, which a single request leaves idle (unpacking
// thousands of records costs about as much as reading them).
import type { Table } from "dexie";

/**
 * Every record of `tabelle` in key order, the same list as `toArray()`, in up to `maxScheiben`
 * slices of about `scheibe` keys. The first slice is open downwards and the last upwards, so a
 * live query around the read follows every key, and records added meanwhile belong to the read
 * or to its change notice. `umwandeln` takes each slice as it arrives, so what it leaves out of
 * a record is let go before the last slice is in.
 */
export async function inScheibenLesen<T, E, U = T>(
  tabelle: Table<T, number, E>,
  scheibe: number,
  maxScheiben = 8,
  umwandeln?: (datensatz: T) => U,
): Promise<U[]> {
  const alles = (lesen: Promise<T[]>): Promise<U[]> =>
    umwandeln ? lesen.then((l) => l.map(umwandeln)) : (lesen as Promise<unknown[]> as Promise<U[]>);
  const schluessel = tabelle.orderBy(":id");
  const [[erste], [letzte]] = await Promise.all([
    schluessel.clone().limit(1).primaryKeys(),
    schluessel.clone().reverse().limit(1).primaryKeys(),
  ]);
  // A read of keys alone lets a live query hear of deletions only: an empty table is read whole,
  // so that a record added later (with a key the table gives it) is heard of.
  if (erste === undefined || letzte === undefined) return alles(tabelle.toArray());
  const teile = Math.min(maxScheiben, Math.max(1, Math.floor((letzte - erste + 1) / scheibe)));
  if (teile === 1) return alles(tabelle.toArray());
  const grenze = (i: number) => erste + Math.floor(((letzte - erste + 1) * i) / teile);
  const id = () => tabelle.where(":id");
  const scheiben = Array.from({ length: teile }, (_, i) =>
    alles(
      i === 0
        ? id().below(grenze(1)).toArray()
        : i === teile - 1
          ? id().aboveOrEqual(grenze(i)).toArray()
          : id()
              .between(grenze(i), grenze(i + 1), true, false)
              .toArray(),
    ),
  );
  return (await Promise.all(scheiben)).flat();
}

/**
 * Hands every record of `tabelle` to `verarbeiten` in key order, slice after slice, with up to
 * `imFlug` slices requested ahead: the database reads while the page works, and only those slices
 * are ever held. A slice is a range of keys that should hold records of about `zielGewicht` by
 * `gewicht`, judged from the slices read before: the first holds `ersteBreite` keys (one unless
 * given), and a range grows at most fourfold over the widest one read so far, so a table of heavy
 * records is never read in one large first slice. Inside a transaction `verarbeiten` must stay synchronous: each next request
 * goes out from the previous one's completion, and after a wait for anything else the
 * transaction has committed.
 */
export async function nacheinanderLesen<T, E>(
  tabelle: Table<T, number, E>,
  gewicht: (datensatz: T) => number,
  zielGewicht: number,
  verarbeiten: (scheibe: T[]) => void,
  imFlug = 2,
  ersteBreite = 1,
): Promise<void> {
  const schluessel = tabelle.orderBy(":id");
  const [[erste], [letzte]] = await Promise.all([
    schluessel.clone().limit(1).primaryKeys(),
    schluessel.clone().reverse().limit(1).primaryKeys(),
  ]);
  if (erste === undefined || letzte === undefined) return;
  const laufend: { scheibe: Promise<T[]>; breite: number }[] = [];
  let von = erste;
  // Keys per slice, and the widest slice read so far; none until the first slice has been read.
  let breite = Math.max(1, ersteBreite);
  let gelesen = 0;
  const anfordern = () => {
    while (von <= letzte && laufend.length < (gelesen > 0 ? imFlug : 1)) {
      const bis = von + breite;
      const bereich = tabelle.where(":id");
      const scheibe = (
        bis > letzte ? bereich.aboveOrEqual(von) : bereich.between(von, bis, true, false)
      ).toArray();
      // Awaited in turn below; should `verarbeiten` throw first, the request fails with the
      // aborted transaction, and that failure is no news.
      scheibe.catch(() => undefined);
      laufend.push({ scheibe, breite });
      von = bis;
    }
  };
  anfordern();
  while (laufend.length > 0) {
    const { scheibe: naechste, breite: gelesenBreite } = laufend[0];
    const scheibe = await naechste;
    laufend.shift();
    gelesen = Math.max(gelesen, gelesenBreite);
    const summe = scheibe.reduce((s, d) => s + gewicht(d), 0);
    // An empty range says nothing of the records' weight: the next range may only grow.
    const passend = summe > 0 ? Math.floor((zielGewicht * gelesenBreite) / summe) : 4 * gelesen;
    breite = Math.max(1, Math.min(4 * gelesen, passend));
    anfordern();
    if (scheibe.length > 0) verarbeiten(scheibe);
  }
}
