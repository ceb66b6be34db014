// Texts of the settings page that are worked out rather than written down.

/** The size of the cloud copy in whole kilobytes, at least 1. */
export function groesseKb(bytes: number): string {
  return Math.max(1, Math.round(bytes / 1024)) + " KB";
}

/** The notice after a CSV import; the skipped rows are named only when there are any. */
export function csvImportHinweis(angelegt: number, uebersprungen: number): string {
  const teil =
    uebersprungen > 0 ? `, ${uebersprungen} übersprungen (Artikelnummer existiert bereits)` : "";
  return `${angelegt} Artikel aus CSV importiert${teil}. ✓`;
}

/** Why a key cannot be saved, or null; an empty text is fine (it removes the stored key). */
export function kiSchluesselFehler(
  schluessel: string,
  prefix: string,
  konsole: string,
): string | null {
  if (schluessel === "" || schluessel.startsWith(prefix)) return null;
  return `Anthropic-API-Schlüssel beginnen mit „${prefix}…". Bitte prüfen Sie die Eingabe – Schlüssel erhalten Sie unter ${konsole}.`;
}
