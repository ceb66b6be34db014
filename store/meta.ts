import { alsErsetzungMarkieren } from "./arbeiten";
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
 * Writes `werte` in turn in one read-write transaction. Run by the job that replaces the data set,
 * the writes are its own and pass while other writes are refused.
 */
export async function metaSetzenMehrere(
  werte: readonly (readonly [MetaSchluessel, string])[],
): Promise<void> {
  await db.transaction("rw", db.meta, async () => {
    alsErsetzungMarkieren();
    for (const [key, wert] of werte) await db.meta.put({ key, wert });
  });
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
