// Texts of the settings page that are worked out rather than written down.

/** The size of the cloud copy in whole kilobytes, at least 1. */
export function groesseKb(bytes: number): string {
  return Math.max(1, Math.round(bytes / 1024)) + " KB";
}

/**
 * The notice after a CSV import; the skipped rows are named only when there are any. Rows that
 * came in with characters that could not be decoded turn the success into a warning that names
 * them and the first line to look at.
 */
export function csvImportHinweis(
  angelegt: number,
  uebersprungen: number,
  unlesbar?: { zeilen: number; ersteZeile: number },
): string {
  const teil =
    uebersprungen > 0 ? `, ${uebersprungen} übersprungen (Artikelnummer existiert bereits)` : "";
  const text = `${angelegt} Artikel aus CSV importiert${teil}.`;
  if (!unlesbar) return `${text} ✓`;
  const { zeilen, ersteZeile } = unlesbar;
  const zeichen = 'unlesbare Zeichen (als „\uFFFD" übernommen)';
  return zeilen === 1
    ? `${text} Achtung: 1 Zeile enthält ${zeichen}: Zeile ${ersteZeile} der Datei.`
    : `${text} Achtung: ${zeilen} Zeilen enthalten ${zeichen}, die erste ist Zeile ${ersteZeile} der Datei.`;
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
