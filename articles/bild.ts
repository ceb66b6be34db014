// Picture helpers: scale an article's or a letterhead's picture down to JPEG.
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
