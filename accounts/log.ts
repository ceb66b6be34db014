// The device log: account and cloud events, newest first, at most 500 entries.
import { SPEICHER } from "@/basis/kennungen";
import type { LogArt, LogEintrag } from "./typen";

export const LOG_KEY = SPEICHER.logs;
export const LOG_MAX = 500;

/** How the operator page names the kinds; a kind without a label shows as stored. */
export const logArtLabels: Readonly<Partial<Record<string, string>>> = {
  registrierung: "Registrierung",
  anmeldung: "Anmeldung",
  "anmeldung-fehlgeschlagen": "Anmeldung fehlgeschlagen",
  abmeldung: "Abmeldung",
  passwort: "Passwort",
  "konto-entfernt": "Konto entfernt",
} satisfies Partial<Record<LogArt, string>>;

export function logArtText(art: string): string {
  return (Object.hasOwn(logArtLabels, art) && logArtLabels[art]) || art;
}

function istEintrag(wert: unknown): wert is LogEintrag {
  if (!wert || typeof wert !== "object") return false;
  const e = wert as Record<string, unknown>;
  return (
    typeof e.zeit === "string" &&
    typeof e.art === "string" &&
    typeof e.text === "string" &&
    typeof e.konto === "string"
  );
}

/** The device log, newest first; absent, empty or unreadable gives an empty list. */
export function logEintraege(): LogEintrag[] {
  let wert: unknown;
  try {
    wert = JSON.parse(localStorage.getItem(LOG_KEY) || "[]");
  } catch {
    return [];
  }
  return Array.isArray(wert) ? wert.filter(istEintrag) : [];
}

/**
 * Adds one entry. `aktiveEmail` supplies the active account's address when none is passed.
 * Never fails its caller: a full or missing storage simply loses the entry.
 */
export function logEintragen(
  art: LogArt,
  text: string,
  email: string | undefined,
  aktiveEmail: () => string | undefined,
): void {
  try {
    const eintrag: LogEintrag = {
      zeit: new Date().toISOString(),
      art,
      text,
      konto: email || aktiveEmail() || "–",
    };
    const liste = [eintrag, ...logEintraege()].slice(0, LOG_MAX);
    localStorage.setItem(LOG_KEY, JSON.stringify(liste));
  } catch {
    // Logging is a side record; the operation that logs has already succeeded or failed.
  }
}

export function logLeeren(): void {
  localStorage.removeItem(LOG_KEY);
}
