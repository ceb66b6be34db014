// A Chromium whose fake camera shows a QR code: the scanner dialog reads it as from a label.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { EncodeHintType, QRCodeDecoderErrorCorrectionLevel, QRCodeEncoder } from "@zxing/library";
import type { Browser } from "playwright-core";
import { chromiumStarten } from "./browser";

/** A few 4:2:0 frames of a black-on-white QR code, centred, as a Y4M video. */
function qrVideo(text: string): Buffer {
  const B = 640;
  const H = 480;
  const matrix = QRCodeEncoder.encode(
    text,
    QRCodeDecoderErrorCorrectionLevel.L,
    new Map([[EncodeHintType.CHARACTER_SET, "UTF-8"]]),
  ).getMatrix();
  const n = matrix.getWidth();
  const modul = Math.floor(300 / n);
  const x0 = Math.floor((B - n * modul) / 2);
  const y0 = Math.floor((H - n * modul) / 2);
  const y = Buffer.alloc(B * H, 235);
  for (let my = 0; my < n; my++)
    for (let mx = 0; mx < n; mx++)
      if (matrix.get(mx, my) === 1)
        for (let py = 0; py < modul; py++)
          y.fill(
            16,
            (y0 + my * modul + py) * B + x0 + mx * modul,
            (y0 + my * modul + py) * B + x0 + (mx + 1) * modul,
          );
  const uv = Buffer.alloc((B / 2) * (H / 2) * 2, 128);
  const frame = Buffer.concat([Buffer.from("FRAME\n"), y, uv]);
  return Buffer.concat([
    Buffer.from(`YUV4MPEG2 W${B} H${H} F10:1 Ip A1:1 C420jpeg\n`),
    ...Array.from({ length: 5 }, () => frame),
  ]);
}

/** Launches Chromium with a fake capture device that plays a QR code of `code`. */
export function chromiumMitKamera(code: string): Promise<Browser> {
  const ordner = mkdtempSync(join(tmpdir(), "norvelta-scan-"));
  const video = join(ordner, "qr.y4m");
  writeFileSync(video, qrVideo(code));
  return chromiumStarten([
    "--use-fake-device-for-media-stream",
    "--use-fake-ui-for-media-stream",
    `--use-file-for-fake-video-capture=${video}`,
  ]);
}
