// Picture helpers: scale down to JPEG, and convert between file content and data URLs.
import { AppFehler, FEHLER_TEXTE } from "@/basis/fehler";

export const BILD_FEHLER = FEHLER_TEXTE.bildFehler;
export const BILD_UNLESBAR = FEHLER_TEXTE.bildUnlesbar;

/** Target size of a picture scaled to at most `maxKante` on its longest side; never enlarged. */
export function zielGroesse(
  breite: number,
  hoehe: number,
  maxKante: number,
): { breite: number; hoehe: number } {
  const faktor = Math.min(1, maxKante / Math.max(breite, hoehe));
  return {
    breite: Math.max(1, Math.round(breite * faktor)),
    hoehe: Math.max(1, Math.round(hoehe * faktor)),
  };
}

/** Scales the picture down and encodes it as JPEG of quality 0.85. */
export async function bildVerkleinern(bild: Blob, maxKante = 800): Promise<Blob> {
  let bitmap: ImageBitmap;
  try {
    bitmap = await createImageBitmap(bild);
  } catch {
    // The host's decode failure is English and technical; the callers show this text.
    throw new AppFehler("bildUnlesbar");
  }
  const ziel = zielGroesse(bitmap.width, bitmap.height, maxKante);
  const canvas = document.createElement("canvas");
  canvas.width = ziel.breite;
  canvas.height = ziel.hoehe;
  const ctx = canvas.getContext("2d");
  if (!ctx) {
    bitmap.close();
    throw new AppFehler("bildFehler");
  }
  // JPEG has no transparency: transparent areas would turn black without a white ground.
  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, ziel.breite, ziel.hoehe);
  ctx.drawImage(bitmap, 0, 0, ziel.breite, ziel.hoehe);
  bitmap.close();
  return new Promise<Blob>((ok, fehler) => {
    canvas.toBlob((blob) => (blob ? ok(blob) : fehler(new Error(BILD_FEHLER))), "image/jpeg", 0.85);
  });
}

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
