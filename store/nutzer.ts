import { db } from "./db";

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
    const aktiv = globalThis.localStorage?.getItem("norvelta.aktiv");
    if (aktiv) {
      const liste: unknown = JSON.parse(globalThis.localStorage.getItem("norvelta.konten") ?? "[]");
      const konto = Array.isArray(liste)
        ? liste.find((k) => k && typeof k === "object" && (k as { id?: unknown }).id === aktiv)
        : undefined;
      if (konto) return anzeigeName(konto);
    }
    const alt = (await db.meta.get("konto"))?.wert;
    if (!alt) return "";
    return anzeigeName(JSON.parse(alt));
  } catch {
    return "";
  }
}
