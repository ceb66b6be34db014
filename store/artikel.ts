// Articles as the pages read them live, and the plain edits of the article dialog and detail.
import { useLiveQuery } from "dexie-react-hooks";
import { dateiinhaltAus } from "@/basis/datei";
import { AppFehler } from "@/basis/fehler";
import { artikelAnlegen } from "./bestand";
import { useAlleArtikel } from "./artikelCache";
import { db } from "./db";
import type {
  Artikel,
  ArtikelEintrag,
  ArtikelFelder,
  Bewegung,
  Dokument,
  PreisHistorieEintrag,
  Sektion,
} from "@/basis/typen";

/** All sections and all articles, each in key order. */
export async function sektionenUndArtikelLesen(): Promise<{
  sektionen: Sektion[];
  artikel: Artikel[];
}> {
  const [sektionen, artikel] = await Promise.all([db.sections.toArray(), db.articles.toArray()]);
  return { sektionen, artikel };
}

/** Every article number in the database, as the number index orders them. */
export async function artikelnummernLesen(): Promise<string[]> {
  return (await db.articles.orderBy("artikelnummer").keys()).map((k) => String(k));
}

/** All sections in key order; `undefined` while loading. */
export function useSektionen(): Sektion[] | undefined {
  return useLiveQuery(() => db.sections.toArray(), []);
}

/** All articles in key order; `undefined` while loading. */
export function useArtikelListe(): ArtikelEintrag[] | undefined {
  return useAlleArtikel();
}

/** One article; `undefined` while loading and when it does not exist. */
export function useArtikel(id: number | undefined): Artikel | undefined {
  return useLiveQuery(() => (id === undefined ? undefined : db.articles.get(id)), [id]);
}

/** The article's documents in upload order. */
export function useArtikelDokumente(articleId: number): Dokument[] | undefined {
  return useLiveQuery(
    () => db.dokumente.where("articleId").equals(articleId).toArray(),
    [articleId],
  );
}

/** The article's last movements, newest first. */
export function useArtikelBewegungen(articleId: number, anzahl = 10): Bewegung[] | undefined {
  return useLiveQuery(async () => {
    const alle = await db.movements.where("articleId").equals(articleId).toArray();
    return alle
      .sort((a, b) => +new Date(b.createdAt) - +new Date(a.createdAt) || b.id - a.id)
      .slice(0, anzahl);
  }, [articleId, anzahl]);
}

/**
 * The id of the first article (key order) whose number equals `nummer` without regard to case.
 * Walks the number index only, so a large table is not read whole.
 */
export async function artikelMitNummerSuchen(nummer: string): Promise<number | undefined> {
  const gesucht = nummer.toLowerCase();
  const sammlung = db.articles.orderBy("artikelnummer");
  const [schluessel, ids] = await db.transaction("r", db.articles, () =>
    Promise.all([sammlung.keys(), sammlung.primaryKeys()]),
  );
  let erste: number | undefined;
  schluessel.forEach((k, i) => {
    if (typeof k === "string" && k.toLowerCase() === gesucht) {
      const id = ids[i] as number;
      if (erste === undefined || id < erste) erste = id;
    }
  });
  return erste;
}

/** The history after an edit: one entry more when a set purchase price changed. */
export function preisHistorieNach(
  historie: readonly PreisHistorieEintrag[] | undefined,
  alterPreis: number | null,
  neuerPreis: number | null,
  jetzt: Date,
): PreisHistorieEintrag[] {
  const kopie = Array.isArray(historie) ? historie.slice() : [];
  if (neuerPreis !== null && neuerPreis !== alterPreis) {
    kopie.push({ datum: jetzt.toISOString(), ekPreis: neuerPreis });
  }
  return kopie;
}

export type SpeicherErgebnis = { ok: true; id: number } | { ok: false; fehler: string };

/** Creates an article unless its number is taken. */
export async function artikelNeuSpeichern(
  felder: ArtikelFelder,
  anfangsbestand: number,
): Promise<SpeicherErgebnis> {
  if ((await artikelMitNummerSuchen(felder.artikelnummer)) !== undefined) {
    return {
      ok: false,
      fehler: "Die Artikelnummer " + felder.artikelnummer + " ist bereits vergeben.",
    };
  }
  const id = await artikelAnlegen({ ...felder, menge: anfangsbestand });
  return { ok: true, id };
}

/**
 * Writes the dialog's fields onto an existing article. The stock is left alone, so a booking
 * made while the dialog was open is kept.
 */
export async function artikelAendern(
  id: number,
  felder: ArtikelFelder,
  ekPreisVorher: number | null,
): Promise<SpeicherErgebnis> {
  const andere = await artikelMitNummerSuchen(felder.artikelnummer);
  if (andere !== undefined && andere !== id) {
    return {
      ok: false,
      fehler: "Die Artikelnummer " + felder.artikelnummer + " ist bereits vergeben.",
    };
  }
  await db.transaction("rw", db.articles, async () => {
    const jetzt = new Date();
    const gespeichert = await db.articles.get(id);
    if (!gespeichert) throw new AppFehler("artikelFehlt");
    await db.articles.update(id, {
      ...felder,
      preisHistorie: preisHistorieNach(
        gespeichert.preisHistorie,
        ekPreisVorher,
        felder.ekPreis,
        jetzt,
      ),
      updatedAt: jetzt,
    });
  });
  return { ok: true, id };
}

/** Deletes the article and its documents together; movements and order positions stay. */
export async function artikelLoeschen(id: number): Promise<void> {
  await db.transaction("rw", db.articles, db.dokumente, async () => {
    await db.dokumente.where("articleId").equals(id).delete();
    await db.articles.delete(id);
  });
}

/** Adds the file to the article's documents, its bytes inside the record. */
export async function dokumentHinzufuegen(articleId: number, datei: File): Promise<number> {
  const inhalt = await dateiinhaltAus(datei);
  return db.dokumente.add({
    articleId,
    name: datei.name,
    typ: datei.type || "application/octet-stream",
    groesse: datei.size,
    blob: inhalt,
    createdAt: new Date(),
  });
}

export async function dokumentLoeschen(id: number): Promise<void> {
  await db.dokumente.delete(id);
}
