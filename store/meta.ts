import { db } from "./db";
import type { MetaSchluessel } from "./typen";

export async function getMeta(key: MetaSchluessel | string): Promise<string | null> {
  const eintrag = await db.meta.get(key);
  return eintrag?.wert ?? null;
}

export async function setMeta(key: MetaSchluessel | string, wert: string): Promise<void> {
  await db.meta.put({ key, wert });
}
