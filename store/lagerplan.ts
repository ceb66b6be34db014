// The stored warehouse plan (meta "lagerplan"), read as its text. The plan page reads it once and
// replaces it only when nobody else changed it since that page last read or wrote it.
import { db } from "./db";
import type { MetaSchluessel } from "@/basis/kennungen";
import { getMeta } from "./meta";

const KEY: MetaSchluessel = "lagerplan";

export function planTextLesen(): Promise<string | null> {
  return getMeta(KEY);
}

/** In one transaction: writes `neu` when the stored text is `erwartet`, else answers it. */
export function lagerplanErsetzen(
  erwartet: string | null,
  neu: string,
): Promise<{ ok: true } | { ok: false; gespeichert: string | null }> {
  return db.transaction("rw", db.meta, async () => {
    const gespeichert = (await db.meta.get(KEY))?.wert ?? null;
    if (gespeichert !== erwartet) return { ok: false as const, gespeichert };
    await db.meta.put({ key: KEY, wert: neu });
    return { ok: true as const };
  });
}
