import { db } from "./db";
import type { MetaSchluessel } from "@/basis/kennungen";

export async function getMeta(key: MetaSchluessel): Promise<string | null> {
  const eintrag = await db.meta.get(key);
  return eintrag?.wert ?? null;
}

export async function setMeta(key: MetaSchluessel, wert: string): Promise<void> {
  await db.meta.put({ key, wert });
}

/**
 * Reads the value and writes `aendern`'s answer in one read-write transaction over `meta`, so a
 * write of another page or window between the two is built upon, not overwritten. `aendern`
 * must not await anything. Resolves to the written value.
 */
export async function metaAendern(
  key: MetaSchluessel,
  aendern: (alt: string | null) => string,
): Promise<string> {
  return db.transaction("rw", db.meta, async () => {
    const wert = aendern((await db.meta.get(key))?.wert ?? null);
    await db.meta.put({ key, wert });
    return wert;
  });
}
