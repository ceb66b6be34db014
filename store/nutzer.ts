import { aktuelleDb, type NorveltaDB } from "./db";
import { SPEICHER, type MetaSchluessel } from "@/basis/kennungen";

// Nothing writes meta "konto" any more, so one read per database object is enough.
const altKontoCache = new WeakMap<NorveltaDB, Promise<string | undefined>>();

function altKontoLesen(): Promise<string | undefined> {
  const schluessel = aktuelleDb();
  let eintrag = altKontoCache.get(schluessel);
  if (!eintrag) {
    eintrag = schluessel.meta.get("konto" satisfies MetaSchluessel).then((m) => m?.wert);
    altKontoCache.set(schluessel, eintrag);
    eintrag.catch(() => altKontoCache.delete(schluessel));
  }
  return eintrag;
}

function anzeigeName(wert: unknown): string {
  if (!wert || typeof wert !== "object") return "";
  const { name, email } = wert as { name?: unknown; email?: unknown };
  if (typeof name === "string" && name) return name;
  if (typeof email === "string" && email) return email;
  return "";
}

/**
 * Display name of the acting user for movements and lending records. Reads the meta table,
 * so callers run it before they open a transaction over other tables. Never fails.
 */
export async function aktuellerNutzerName(): Promise<string> {
  try {
    const aktiv = globalThis.localStorage?.getItem(SPEICHER.aktiv);
    if (aktiv) {
      const liste: unknown = JSON.parse(globalThis.localStorage.getItem(SPEICHER.konten) ?? "[]");
      const konto = Array.isArray(liste)
        ? liste.find((k) => k && typeof k === "object" && (k as { id?: unknown }).id === aktiv)
        : undefined;
      if (konto) return anzeigeName(konto);
    }
    const alt = await altKontoLesen();
    if (!alt) return "";
    return anzeigeName(JSON.parse(alt));
  } catch {
    return "";
  }
}
