// File content to and from data URLs, the form in which pictures and documents are stored
// and written into backups.
import { AppFehler, FEHLER_TEXTE } from "./fehler";

/** The content as a data URL with the Blob's MIME type, as the file reader writes it. */
export function blobZuDataUrl(blob: Blob): Promise<string> {
  return new Promise((ok, fehler) => {
    const leser = new FileReader();
    leser.onload = () => ok(leser.result as string);
    leser.onerror = () => fehler(leser.error);
    leser.readAsDataURL(blob);
  });
}

export const KEINE_DATA_URL = FEHLER_TEXTE.keineDataUrl;

/**
 * The Blob with the content and MIME type of a data URL. Any other text is refused before it
 * reaches `fetch`, which would otherwise load a web address named in a backup file.
 */
export async function dataUrlZuBlob(dataUrl: string): Promise<Blob> {
  if (!istDataUrl(dataUrl)) throw new AppFehler("keineDataUrl");
  const antwort = await fetch(dataUrl);
  return antwort.blob();
}

/** Whether a value is a text in the data URL scheme. */
export function istDataUrl(wert: unknown): wert is string {
  return typeof wert === "string" && /^data:/i.test(wert);
}
