#!/usr/bin/env node
// The backup file of a large data set in real Chromium: writing it as text and as the download's
// Blob, and restoring it, without photos and with 2,000 photos, each with the browser's peak
// memory. Prints figures; asserts nothing. Needs the export: `make web`.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromiumMitProfil } from "../tools/chromium.mjs";
import { serverStarten } from "../tools/serve.mjs";
import { buendeln } from "./buendeln.mjs";
import { browserSpeicher, mb, mitSpitze } from "./speicher.mjs";

const UMFANG = {
  sektionen: 40,
  artikel: 20_000,
  bewegungen: 200_000,
  auftraege: 0,
  werkzeuge: 500,
  verleihe: 20_000,
  inventuren: 40,
  positionen: 20_000,
  fotos: 0,
};

const s = (ms) => `${(ms / 1000).toFixed(1)} s`;

const server = await serverStarten(".next-export", 0);
const url = `http://127.0.0.1:${server.address().port}`;
const skript = await buendeln("./sicherung-seite.ts");
try {
  for (const fotos of [0, 2000]) {
    // An on-disk profile, so that IndexedDB and its Blobs are held as on a real device.
    const profil = mkdtempSync(join(tmpdir(), "norvelta-bench-"));
    const kontext = await chromiumMitProfil(profil);
    const seite = await kontext.newPage();
    seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
    await seite.goto(url + "/404.html");
    await seite.addScriptTag({ content: skript });
    const name = `bench-sicherung-${fotos}`;
    const t0 = Date.now();
    const fotoGroesse = await seite.evaluate(
      ([n, z]) => window.benchSicherung.fuellen(n, z),
      [name, { ...UMFANG, fotos }],
    );
    console.log(
      `Sicherung, ${fotos ? `${fotos} Fotos (je etwa ${(fotoGroesse / 1024).toFixed(0)} KB)` : "ohne Fotos"}: ` +
        `${UMFANG.artikel} Artikel in ${UMFANG.sektionen} Sektionen, ${UMFANG.bewegungen} Bewegungen, ` +
        `${UMFANG.werkzeuge} Werkzeuge mit ${UMFANG.verleihe} Ausleihen, ${UMFANG.inventuren} Inventuren ` +
        `zu ${UMFANG.positionen} Positionen (gefüllt in ${s(Date.now() - t0)})`,
    );
    const basis = browserSpeicher();
    const text = await mitSpitze(() =>
      seite.evaluate((n) => window.benchSicherung.alsText(n), name),
    );
    console.log(
      `  Export als Text (Ziel ≤ 10 s):   ${s(text.ergebnis.dauer)}, ${mb(text.ergebnis.zeichen)} Zeichen, ` +
        `Spitze ${mb(text.spitze)} (vorher ${mb(basis)})`,
    );
    const blob = await mitSpitze(() =>
      seite.evaluate((n) => window.benchSicherung.alsBlob(n), name),
    );
    console.log(
      `  Export als Blob (Download):      ${s(blob.ergebnis.dauer)}, ${mb(blob.ergebnis.bytes)}, ` +
        `Spitze ${mb(blob.spitze)}`,
    );
    const rueck = await mitSpitze(() =>
      seite.evaluate((n) => window.benchSicherung.einspielen(n), name),
    );
    console.log(
      `  Wiederherstellen (Ziel ≤ 20 s):  ${s(rueck.ergebnis.dauer)}, Spitze ${mb(rueck.spitze)}`,
    );
    await kontext.close();
    rmSync(profil, { recursive: true, force: true });
  }
} finally {
  server.close();
}
