// Stock booking, article creation and sections. Every change of an existing article's stock
// goes through the booking core below, inside one transaction over articles and movements.
import { AppFehler } from "@/basis/fehler";
import { db, type NorveltaDB } from "./db";
import { artikelLabel, sektionFarben } from "@/basis/labels";
import { aktuellerNutzerName } from "./nutzer";
import type { Artikel, BewegungTyp } from "@/basis/typen";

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
 * Books one change on an article. Must run inside a read-write transaction over `articles`
 * and `movements` opened by the caller; `von` is read by the caller before that transaction.
 */
export async function bucheImTransaktion(
  d: NorveltaDB,
  articleId: number,
  delta: number,
  typ: BewegungTyp,
  notiz: string,
  von: string,
): Promise<BuchungsErgebnis> {
  if (typeof delta !== "number" || !Number.isFinite(delta)) throw new AppFehler("mengeUngueltig");
  const artikel = await d.articles.get(articleId);
  if (!artikel) throw new AppFehler("artikelFehlt");
  const alt = Number.isFinite(artikel.menge) ? artikel.menge : 0;
  const neuerBestand = runde3(Math.max(0, alt + delta));
  const angewendet = runde3(neuerBestand - alt);
  const jetzt = new Date();
  // put of the record just read: no second lookup as update() would make.
  await d.articles.put({ ...artikel, menge: neuerBestand, updatedAt: jetzt });
  await d.movements.add({
    articleId,
    label: artikelLabel(artikel),
    einheit: artikel.einheit,
    delta: angewendet,
    neuerBestand,
    typ,
    notiz,
    von,
    createdAt: jetzt,
  });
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
  const verschieden = new Set(buchungen.map((b) => b.articleId)).size === buchungen.length;
  await db.transaction("rw", db.articles, db.movements, async () => {
    if (!verschieden) {
      // Bookings on one article must each see the stock the one before left.
      for (const b of buchungen) {
        await bucheImTransaktion(db, b.articleId, b.delta, typ, notiz, von);
      }
      return;
    }
    // On distinct articles the bookings need not wait for each other: all requests go out at
    // once, and as the database answers them in order, the movements still follow the list.
    await Promise.all(
      buchungen.map((b) => bucheImTransaktion(db, b.articleId, b.delta, typ, notiz, von)),
    );
  });
}

export type NeuerArtikel = Omit<Artikel, "id" | "preisHistorie" | "createdAt" | "updatedAt">;

/** Adds the article and, above 0, its "neu" movement; inside a transaction over both tables. */
async function artikelImTransaktion(felder: NeuerArtikel, von: string): Promise<number> {
  const menge = Number.isFinite(felder.menge) && felder.menge > 0 ? felder.menge : 0;
  const jetzt = new Date();
  const id = await db.articles.add({
    ...felder,
    menge,
    preisHistorie:
      felder.ekPreis === null || felder.ekPreis === undefined
        ? []
        : [{ datum: jetzt.toISOString(), ekPreis: felder.ekPreis }],
    createdAt: jetzt,
    updatedAt: jetzt,
  });
  if (menge > 0) {
    await db.movements.add({
      articleId: id,
      label: artikelLabel(felder),
      einheit: felder.einheit,
      delta: menge,
      neuerBestand: menge,
      typ: "neu",
      notiz: "Artikel angelegt",
      von,
      createdAt: jetzt,
    });
  }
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
    // Then the articles, all requests at once: the database answers them in order, so ids and
    // movements follow the list as if each had waited for the one before.
    return Promise.all(
      neue.map(({ sektion, ...felder }) =>
        artikelImTransaktion(
          { ...felder, sectionId: nachName.get(sektion.toLowerCase()) as number },
          von,
        ),
      ),
    );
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
