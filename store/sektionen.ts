// The settings page's section edits: add with a chosen colour, rename, delete when unused.
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";
import type { AktionsErgebnis } from "@/basis/typen";

/** The alert for a name that is taken; the name as typed (trimmed) stands in ASCII quotes. */
export function sektionVorhandenText(name: string): string {
  return `Die Sektion "${name}" existiert bereits.`;
}

/** The alert for a section that still holds articles (the informal hint of this one card). */
export function sektionBelegtText(name: string, anzahl: number): string {
  return (
    `Die Sektion "${name}" enthält noch ${anzahl} Artikel. ` +
    "Bitte verschiebe die Artikel zuerst (Artikel bearbeiten → andere Sektion wählen)."
  );
}

/**
 * Adds a section under the trimmed name unless one of that name exists, compared without regard
 * to case. Test and add share one transaction, so two windows cannot both add the same name.
 */
export async function sektionAnlegen(name: string, farbe: string): Promise<AktionsErgebnis> {
  const getrimmt = name.trim();
  if (!getrimmt) return { fehler: "Bitte einen Namen eingeben." };
  const gesucht = getrimmt.toLowerCase();
  return db.transaction("rw", db.sections, async () => {
    const alle = await db.sections.toArray();
    if (alle.some((s) => String(s.name).toLowerCase() === gesucht)) {
      return { fehler: sektionVorhandenText(getrimmt) };
    }
    await db.sections.add({ name: getrimmt, farbe, createdAt: new Date() });
    return {};
  });
}

export async function sektionUmbenennen(id: number, name: string): Promise<void> {
  await db.sections.update(id, { name });
}

/**
 * Deletes the section when no article uses it. The page asks with the count it shows; an article
 * moved into the section meanwhile (another window) is counted here again, in the same
 * transaction as the delete.
 */
export async function sektionLoeschen(id: number, name: string): Promise<AktionsErgebnis> {
  return db.transaction("rw", db.sections, db.articles, async () => {
    const anzahl = await db.articles.where("sectionId").equals(id).count();
    if (anzahl > 0) return { fehler: sektionBelegtText(name, anzahl) };
    await db.sections.delete(id);
    return {};
  });
}

/**
 * Number of articles per section id, read live from the section index alone (no article
 * records); `undefined` while loading. One native count per section: walking the index with a
 * key cursor costs a step per article and holds back every write to the articles meanwhile.
 */
export function useArtikelJeSektion(): Map<number, number> | undefined {
  return useLiveQuery(async () => {
    const ids = (await db.sections.toCollection().primaryKeys()) as number[];
    const zahlen = await Promise.all(
      ids.map((id) => db.articles.where("sectionId").equals(id).count()),
    );
    return new Map(ids.map((id, i) => [id, zahlen[i]]));
  }, []);
}
