// Feature-module switches of the open data set (meta "moduleAus").
import { useLiveQuery } from "dexie-react-hooks";
import {
  istKernModul,
  moduleAusParsen,
  moduleAusSchalten,
  type ModulAusListe,
} from "@/frame/module";
import { db } from "./db";
import { getMeta, setMeta } from "./meta";

/**
 * Switches a module on or off. Read and write share one transaction, so two switches at the same
 * moment (two windows, two quick clicks) cannot lose each other's change.
 */
export async function modulSchalten(key: string, an: boolean): Promise<void> {
  if (istKernModul(key)) return;
  await db.transaction("rw", db.meta, async () => {
    const aus = moduleAusParsen(await getMeta("moduleAus"));
    await setMeta("moduleAus", JSON.stringify(moduleAusSchalten(aus, key, an)));
  });
}

/** Live list of switched-off modules; `undefined` while the first answer is outstanding. */
export function useModuleAus(): ModulAusListe | undefined {
  return useLiveQuery(async () => moduleAusParsen(await getMeta("moduleAus")), []);
}
