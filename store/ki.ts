// Reads of the assistant's tools. Articles and the recent movements come from the memory that
// the assistant page holds while it is open (read once, then patched from change notices, and
// worked up to every commit so far), so the tools of one turn do not read the tables again and
// again; older movements are read through the `createdAt` index, single articles through theirs.
import { artikelAbwarten } from "./artikelCache";
import { bewegungenAb } from "./bewegungsfenster";
import { aktuelleDb, db } from "./db";
import type { Artikel, ArtikelEintrag, Auftrag, Bewegung, Sektion, Werkzeug } from "@/basis/typen";

const TAG = 86_400_000;
/** The recent movements held: the same look-back as the recommendations engine's. */
const FENSTER_MS = 181 * TAG;

/** Every article in key order. The records are shared and must not be changed. */
export function alleArtikel(): Promise<ArtikelEintrag[]> {
  return artikelAbwarten(aktuelleDb());
}

export function alleSektionen(): Promise<Sektion[]> {
  return db.sections.toArray();
}

/**
 * Ids (ascending) of the articles whose number, lower-cased, equals `text` (which is lower-case);
 * through the number index.
 */
export async function artikelMitNummerKlein(text: string): Promise<number[]> {
  const treffer = await db.articles.where("artikelnummer").equalsIgnoreCase(text).toArray();
  return treffer
    .filter((a) => String(a.artikelnummer).toLowerCase() === text)
    .map((a) => a.id)
    .sort((a, b) => a - b);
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

/**
 * The movements whose `createdAt` is at or after `ab` (future ones too), in table order. Records
 * are shared and must not be changed.
 */
export async function bewegungenSeit(ab: Date): Promise<Bewegung[]> {
  const jetzt = Date.now();
  const liste =
    ab.getTime() >= jetzt - FENSTER_MS
      ? (await bewegungenAb(aktuelleDb(), new Date(jetzt - FENSTER_MS))).filter(
          (m) => new Date(m.createdAt).getTime() >= ab.getTime(),
        )
      : await db.movements.where("createdAt").aboveOrEqual(ab).toArray();
  return liste.sort((a, b) => a.id - b.id);
}

/**
 * Reading one article's movements costs about as much as reading this many movements of a
 * range (measured in Chromium): beyond it, one read of the older journal is cheaper.
 */
const EINZELN_WIE_BEREICH = 15;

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
  const gesucht = new Set(ids);
  const grenze = vor.getTime();
  const nehmen = (m: Bewegung) => {
    if (m.typ !== "entnahme" || !gesucht.has(m.articleId)) return;
    const t = new Date(m.createdAt).getTime();
    if (t < grenze && t > (letzte.get(m.articleId) ?? -Infinity)) letzte.set(m.articleId, t);
  };
  const aeltere = db.movements.where("createdAt").below(vor);
  const listen = await db.transaction("r", db.movements, async () =>
    ids.length * EINZELN_WIE_BEREICH <= (await aeltere.count())
      ? Promise.all(ids.map((id) => db.movements.where("articleId").equals(id).toArray()))
      : [await aeltere.toArray()],
  );
  for (const l of listen) l.forEach(nehmen);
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
