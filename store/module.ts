// Feature-module switches of the open data set (meta "moduleAus").
import { useLiveQuery } from "dexie-react-hooks";
import { db } from "./db";
import { getMeta, setMeta } from "./meta";

/** Switched-off module keys as stored in meta "moduleAus", in the order they were switched off. */
export type ModulAusListe = string[];

/** Synchronous, so it can follow the live value of "moduleAus" directly. */
export function moduleAusParsen(text: string | null | undefined): ModulAusListe {
  if (!text) return [];
  try {
    const wert: unknown = JSON.parse(text);
    return Array.isArray(wert) ? (wert as ModulAusListe) : [];
  } catch {
    // A broken value counts as every module on; the next switch writes a valid list.
    return [];
  }
}

/** The list after switching one module: on removes every occurrence, off appends it once. */
export function moduleAusSchalten(
  aus: readonly unknown[],
  key: string,
  an: boolean,
): ModulAusListe {
  if (an) return aus.filter((k) => k !== key) as ModulAusListe;
  return [...new Set([...aus, key])] as ModulAusListe;
}

/**
 * Writes one module's switch into the list. Read and write share one transaction, so two
 * switches at the same moment (two windows, two quick clicks) cannot lose each other's change.
 */
export async function moduleAusSetzen(key: string, an: boolean): Promise<void> {
  await db.transaction("rw", db.meta, async () => {
    const aus = moduleAusParsen(await getMeta("moduleAus"));
    await setMeta("moduleAus", JSON.stringify(moduleAusSchalten(aus, key, an)));
  });
}

/** Live list of switched-off modules; `undefined` while the first answer is outstanding. */
export function useModuleAus(): ModulAusListe | undefined {
  return useLiveQuery(async () => moduleAusParsen(await getMeta("moduleAus")), []);
}
