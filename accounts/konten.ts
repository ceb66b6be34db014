// Placeholder of the account functions; the full module replaces this file.
import type { Konto } from "./typen";

export function aktivesKonto(): Konto | null {
  try {
    const id = localStorage.getItem("norvelta.aktiv");
    if (!id) return null;
    const liste: unknown = JSON.parse(localStorage.getItem("norvelta.konten") ?? "[]");
    return Array.isArray(liste) ? ((liste as Konto[]).find((k) => k?.id === id) ?? null) : null;
  } catch {
    return null;
  }
}

export function abmelden(): void {
  localStorage.removeItem("norvelta.aktiv");
  location.assign("/");
}
