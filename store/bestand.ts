// Stock booking, article creation and sections. Every change of an existing article's stock
// goes through the booking core below, inside one transaction over articles and movements.
import { AppFehler } from "@/basis/fehler";
import { db, type NorveltaDB } from "./db";
import { artikelLabel, sektionFarben } from "@/basis/labels";
import { aktuellerNutzerName } from "./nutzer";
import type { Dateiinhalt } from "@/basis/datei";
import type { Artikel, Bewegung, BewegungTyp } from "@/basis/typen";

/** Rounds to 3 decimals; an exact half goes up (towards +∞). Never returns −0. */
export function runde3(x: number): number {
  const r = Math.round(x * 1000) / 1000;
  return r === 0 ? 0 : r;
}

export function istKritisch(artikel: Pick<Artikel, "menge" | "mindestbestand">): boolean {
  const min = artikel.mindestbestand;
  return min !== null && min !== undefined && artikel.menge <= min;
}

export interface BuchungsErgebnis {
  neuerBestand: number;
  /** The change actually applied after clamping and rounding. */
  angewendet: number;
}

/**
 * Records per write request of a batch. Dexie's change notice names each key of a request of
 * fewer than 50 records; from 50 on it announces the whole table, and every cache that follows
 * the table would read all of it again.
 */
const SCHREIB_HAPPEN = 49;

/** `liste` cut into pieces of `SCHREIB_HAPPEN` records, in order. */
function inHappen<T>(liste: readonly T[]): T[][] {
  const happen: T[][] = [];
  for (let i = 0; i < liste.length; i += SCHREIB_HAPPEN) {
    happen.push(liste.slice(i, i + SCHREIB_HAPPEN));
  }
  return happen;
}

/**
 * What the bookings of a batch share inside their transaction: the articles, read in one
 * request before the first booking and kept current by each booking, and the writes, which
 * `stapelSchreiben` sends together after the last one. Thousands of single requests cost the
 * page far more than the database.
 */
export interface Buchungsstapel {
  /** Every article of the batch by id as it stands; `undefined` for one that does not exist. */
  artikel: Map<number, Artikel | undefined>;
  /** Last record of each booked article, in the order first booked. */
  geaendert: Map<number, Artikel>;
  bewegungen: Omit<Bewegung, "id">[];
}

/** Reads the articles of `ids` for a batch; inside the caller's transaction. */
async function buchungsstapelLesen(d: NorveltaDB, ids: readonly number[]): Promise<Buchungsstapel> {
  const verschieden = [...new Set(ids)];
  const gelesen = await d.articles.bulkGet(verschieden);
  return {
    artikel: new Map(verschieden.map((id, i) => [id, gelesen[i]])),
    geaendert: new Map(),
    bewegungen: [],
  };
}

/** Writes what the bookings of `stapel` changed; inside the same transaction. */
async function stapelSchreiben(d: NorveltaDB, stapel: Buchungsstapel): Promise<void> {
  // All requests go out at once; the database answers them in order, so the movements get
  // their ids in booking order.
  await Promise.all([
    ...inHappen([...stapel.geaendert.values()]).map((h) => d.articles.bulkPut(h)),
    ...inHappen(stapel.bewegungen).map((h) => d.movements.bulkAdd(h)),
  ]);
}

/**
 * Books one change on an article. Must run inside a read-write transaction over `articles`
 * and `movements` opened by the caller; `von` is read by the caller before that transaction.
 * With `stapel` the article comes from the batch and the writes are left to `stapelSchreiben`.
 */
export async function bucheImTransaktion(
  d: NorveltaDB,
  articleId: number,
  delta: number,
  typ: BewegungTyp,
  notiz: string,
  von: string,
  stapel?: Buchungsstapel,
): Promise<BuchungsErgebnis> {
  if (typeof delta !== "number" || !Number.isFinite(delta)) throw new AppFehler("mengeUngueltig");
  const artikel = stapel ? stapel.artikel.get(articleId) : await d.articles.get(articleId);
  if (!artikel) throw new AppFehler("artikelFehlt");
  const alt = Number.isFinite(artikel.menge) ? artikel.menge : 0;
  const neuerBestand = runde3(Math.max(0, alt + delta));
  const angewendet = runde3(neuerBestand - alt);
  const jetzt = new Date();
  const neu: Artikel = { ...artikel, menge: neuerBestand, updatedAt: jetzt };
  const bewegung: Omit<Bewegung, "id"> = {
    articleId,
    label: artikelLabel(artikel),
    einheit: artikel.einheit,
    delta: angewendet,
    neuerBestand,
    typ,
    notiz,
    von,
    createdAt: jetzt,
  };
  if (stapel) {
    // A later booking of the batch on the same article sees this one's stock.
    stapel.artikel.set(articleId, neu);
    stapel.geaendert.set(articleId, neu);
    stapel.bewegungen.push(bewegung);
  } else {
    // put of the record just read: no second lookup as update() would make.
    await d.articles.put(neu);
    await d.movements.add(bewegung);
  }
  return { neuerBestand, angewendet };
}

/** Books `delta` on the article and resolves to its new stock. */
export async function bucheBestand(
  articleId: number,
  delta: number,
  typ: BewegungTyp,
  notiz = "",
): Promise<number> {
  if (typeof delta !== "number" || !Number.isFinite(delta)) throw new AppFehler("mengeUngueltig");
  const von = await aktuellerNutzerName();
  const { neuerBestand } = await db.transaction("rw", db.articles, db.movements, () =>
    bucheImTransaktion(db, articleId, delta, typ, notiz, von),
  );
  return neuerBestand;
}

/** One change of a batch: `delta` on the article `articleId`. */
export interface StapelBuchung {
  articleId: number;
  delta: number;
}

/**
 * Books the changes in list order through the booking core inside the caller's read-write
 * transaction over articles and movements; `von` is read before that transaction.
 */
export async function bucheStapelImTransaktion(
  d: NorveltaDB,
  buchungen: readonly StapelBuchung[],
  typ: BewegungTyp,
  notiz: string,
  von: string,
): Promise<void> {
  if (buchungen.length === 0) return;
  const stapel = await buchungsstapelLesen(
    d,
    buchungen.map((b) => b.articleId),
  );
  // With the batch the core neither reads nor writes, so each call has booked when it
  // returns: in list order, bookings on one article each see the stock the one before left.
  // One await for all of them; thousands in a row would outlast Dexie's hold on the
  // transaction across native awaits.
  await Promise.all(
    buchungen.map((b) => bucheImTransaktion(d, b.articleId, b.delta, typ, notiz, von, stapel)),
  );
  await stapelSchreiben(d, stapel);
}

/**
 * Books the changes in list order through the booking core, all in one read-write transaction:
 * either every booking of the batch stands with its movement, or (when one fails, for example
 * on a deleted article) none of them.
 */
export async function bucheStapel(
  buchungen: readonly StapelBuchung[],
  typ: BewegungTyp,
  notiz = "",
): Promise<void> {
  if (buchungen.length === 0) return;
  const von = await aktuellerNutzerName();
  await db.transaction("rw", db.articles, db.movements, () =>
    bucheStapelImTransaktion(db, buchungen, typ, notiz, von),
  );
}

/** A new article's fields; its photo goes in as content, never as a Blob. */
export type NeuerArtikel = Omit<
  Artikel,
  "id" | "preisHistorie" | "createdAt" | "updatedAt" | "bild"
> & {
  bild: Dateiinhalt | null;
};

/** The stored record of a new article and, above 0, its "neu" movement without the article id. */
function neuerArtikelDatensatz(
  felder: NeuerArtikel,
  von: string,
): { artikel: Omit<Artikel, "id">; bewegung: Omit<Bewegung, "id" | "articleId"> | null } {
  const menge = Number.isFinite(felder.menge) && felder.menge > 0 ? felder.menge : 0;
  const jetzt = new Date();
  const artikel = {
    ...felder,
    menge,
    preisHistorie:
      felder.ekPreis === null || felder.ekPreis === undefined
        ? []
        : [{ datum: jetzt.toISOString(), ekPreis: felder.ekPreis }],
    createdAt: jetzt,
    updatedAt: jetzt,
  };
  const bewegung =
    menge > 0
      ? {
          label: artikelLabel(felder),
          einheit: felder.einheit,
          delta: menge,
          neuerBestand: menge,
          typ: "neu" as const,
          notiz: "Artikel angelegt",
          von,
          createdAt: jetzt,
        }
      : null;
  return { artikel, bewegung };
}

/** Adds the article and, above 0, its "neu" movement; inside a transaction over both tables. */
async function artikelImTransaktion(felder: NeuerArtikel, von: string): Promise<number> {
  const { artikel, bewegung } = neuerArtikelDatensatz(felder, von);
  const id = await db.articles.add(artikel as Artikel);
  if (bewegung) await db.movements.add({ articleId: id, ...bewegung });
  return id;
}

/**
 * Writes a new article with its opening stock and, above 0, its "neu" movement, in one
 * transaction. A negative or non-numeric opening stock counts as 0: otherwise later bookings
 * would journal amounts that never moved.
 */
export async function artikelAnlegen(felder: NeuerArtikel): Promise<number> {
  const von = await aktuellerNutzerName();
  return db.transaction("rw", db.articles, db.movements, () => artikelImTransaktion(felder, von));
}

/** A new article of a batch, its section given by name. */
export type NeuerArtikelMitSektion = Omit<NeuerArtikel, "sectionId"> & { sektion: string };

/**
 * Creates the articles in list order, each as `artikelAnlegen` does, with its section found by
 * name as `sektionFuerName` does (created when missing): all in one read-write transaction, so
 * either the whole batch with its sections and movements stands or nothing of it. Gives the ids.
 */
export async function artikelStapelAnlegen(
  neue: readonly NeuerArtikelMitSektion[],
): Promise<number[]> {
  if (neue.length === 0) return [];
  const von = await aktuellerNutzerName();
  return db.transaction("rw", db.sections, db.articles, db.movements, async () => {
    const sektionen = await db.sections.toArray();
    let anzahl = sektionen.length;
    const nachName = new Map<string, number>();
    for (const s of sektionen) {
      const schluessel = String(s.name).toLowerCase();
      // The first section of a name in key order, as the lookup of a single name finds it.
      if (!nachName.has(schluessel)) nachName.set(schluessel, s.id);
    }
    // Missing sections first, in the order the rows name them.
    for (const { sektion } of neue) {
      const schluessel = sektion.toLowerCase();
      if (nachName.has(schluessel)) continue;
      const id = await db.sections.add({
        name: sektion,
        farbe: sektionFarben[anzahl % sektionFarben.length],
        createdAt: new Date(),
      });
      anzahl += 1;
      nachName.set(schluessel, id);
    }
    // Then the articles and their movements, each table's requests all at once: the database
    // answers them in order, so ids and movements follow the list as if each row had waited for
    // the one before.
    const datensaetze = neue.map(({ sektion, ...felder }) =>
      neuerArtikelDatensatz(
        { ...felder, sectionId: nachName.get(sektion.toLowerCase()) as number },
        von,
      ),
    );
    const ids = (
      await Promise.all(
        inHappen(datensaetze.map((d) => d.artikel as Artikel)).map((h) =>
          db.articles.bulkAdd(h, { allKeys: true }),
        ),
      )
    ).flat();
    const bewegungen: Omit<Bewegung, "id">[] = [];
    datensaetze.forEach(({ bewegung }, i) => {
      if (bewegung) bewegungen.push({ articleId: ids[i], ...bewegung });
    });
    await Promise.all(inHappen(bewegungen).map((h) => db.movements.bulkAdd(h)));
    return ids;
  });
}

/** Id of the section with this name (case-insensitive), created when missing. */
export async function sektionFuerName(name: string): Promise<number> {
  const gesucht = name.toLowerCase();
  return db.transaction("rw", db.sections, async () => {
    const alle = await db.sections.toArray();
    const treffer = alle.find((s) => String(s.name).toLowerCase() === gesucht);
    if (treffer?.id !== undefined) return treffer.id;
    return db.sections.add({
      name,
      farbe: sektionFarben[alle.length % sektionFarben.length],
      createdAt: new Date(),
    });
  });
}
