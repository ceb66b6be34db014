// Reads of the assistant's tools. Lookups by article number or name walk the indexes' keys
// instead of reading every article; time-bound questions read their window through the
// `createdAt` index.
import { db } from "./db";
import type { Artikel, Auftrag, Bewegung, Sektion, Werkzeug } from "./typen";

export type ArtikelTextFeld = "artikelnummer" | "name";

/** Ids (ascending) of the articles whose indexed `feld`, as text, satisfies `passt`. */
export async function artikelIdsNach(
  feld: ArtikelTextFeld,
  passt: (wert: string) => boolean,
): Promise<number[]> {
  const sammlung = db.articles.orderBy(feld);
  const [schluessel, ids] = await db.transaction("r", db.articles, () =>
    Promise.all([sammlung.keys(), sammlung.primaryKeys()]),
  );
  const treffer: number[] = [];
  schluessel.forEach((k, i) => {
    if (passt(String(k))) treffer.push(ids[i] as number);
  });
  return treffer.sort((a, b) => a - b);
}

/** The articles of `ids` in that order; vanished ones are left out. */
export async function artikelMitIds(ids: readonly number[]): Promise<Artikel[]> {
  const alle = await db.articles.bulkGet([...ids]);
  return alle.filter((a): a is Artikel => a !== undefined);
}

/** Whether an article bears exactly this number (case-sensitive, through the index). */
export async function artikelnummerVorhanden(nummer: string): Promise<boolean> {
  return (await db.articles.where("artikelnummer").equals(nummer).count()) > 0;
}

/** The first `anzahl` articles in key order that satisfy `passt`; stops reading once found. */
export function ersteArtikel(passt: (a: Artikel) => boolean, anzahl: number): Promise<Artikel[]> {
  return db.articles.filter(passt).limit(anzahl).toArray();
}

export function alleArtikel(): Promise<Artikel[]> {
  return db.articles.toArray();
}

export function alleSektionen(): Promise<Sektion[]> {
  return db.sections.toArray();
}

/** Sections and articles, read together. */
export function sektionenUndArtikel(): Promise<{ sektionen: Sektion[]; artikel: Artikel[] }> {
  return db.transaction("r", db.sections, db.articles, async () => {
    const [sektionen, artikel] = await Promise.all([db.sections.toArray(), db.articles.toArray()]);
    return { sektionen, artikel };
  });
}

/** The movements whose `createdAt` is at or after `ab` (future ones too), in table order. */
export async function bewegungenSeit(ab: Date): Promise<Bewegung[]> {
  const liste = await db.movements.where("createdAt").aboveOrEqual(ab).toArray();
  return liste.sort((a, b) => a.id - b.id);
}

/**
 * Per article of `ids` the time (ms) of its latest withdrawal before `vor`; articles without one
 * are missing from the map.
 */
export async function letzteEntnahmenVor(
  ids: readonly number[],
  vor: Date,
): Promise<Map<number, number>> {
  const letzte = new Map<number, number>();
  if (ids.length === 0) return letzte;
  const grenze = vor.getTime();
  await db.movements
    .where("articleId")
    .anyOf([...ids])
    .each((m) => {
      if (m.typ !== "entnahme") return;
      const t = new Date(m.createdAt).getTime();
      if (!(t < grenze)) return;
      if (t > (letzte.get(m.articleId) ?? -Infinity)) letzte.set(m.articleId, t);
    });
  return letzte;
}

/** Every movement of one article, through the `articleId` index. */
export function bewegungenVonArtikel(articleId: number): Promise<Bewegung[]> {
  return db.movements.where("articleId").equals(articleId).toArray();
}

/** The `anzahl` orders with the newest `createdAt`, newest first, and how many there are. */
export async function neuesteAuftraege(
  anzahl: number,
): Promise<{ auftraege: Auftrag[]; gesamt: number }> {
  return db.transaction("r", db.auftraege, async () => {
    const [auftraege, gesamt] = await Promise.all([
      db.auftraege.orderBy("createdAt").reverse().limit(anzahl).toArray(),
      db.auftraege.count(),
    ]);
    return { auftraege, gesamt };
  });
}

/** The completed orders in table order. */
export function abgeschlosseneAuftraege(): Promise<Auftrag[]> {
  return db.auftraege.where("status").equals("abgeschlossen").sortBy("id");
}

export function alleWerkzeuge(): Promise<Werkzeug[]> {
  return db.werkzeuge.toArray();
}
