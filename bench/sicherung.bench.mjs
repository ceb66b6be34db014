#!/usr/bin/env node
// The backup file of a large data set in real Chromium: writing it as text and as the download's
// Blob, and restoring it, without photos and with 2,000 photos, each with the browser's peak
// memory. The summary keeps the download of the set without photos (40 counts of 20,000
// positions), its memory as the peak above what the browser held just before. Prints figures;
// asserts nothing. Needs the export: `make web`. BENCH_FOTOS=0 (or =2000) measures that set only.
import { exportMitProfil } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten } from "./groessen.mjs";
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

const skript = await buendeln("./sicherung-seite.ts");
const SAETZE = process.env.BENCH_FOTOS ? [Number(process.env.BENCH_FOTOS)] : [0, 2000];
for (const fotos of SAETZE) {
  // A fresh browser and profile per data set, so the second run starts from the same ground.
  const { kontext, url, beenden } = await exportMitProfil();
  try {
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
    // The text export is let go, as on a page where a user starts the download. Its garbage is
    // collected first, so that its release during the download does not hide the download's own
    // memory.
    const cdp = await kontext.newCDPSession(seite);
    await cdp.send("HeapProfiler.collectGarbage");
    await cdp.detach();
    const vorBlob = browserSpeicher();
    const blob = await mitSpitze(() =>
      seite.evaluate((n) => window.benchSicherung.alsBlob(n), name),
    );
    const darueber = blob.spitze - vorBlob;
    console.log(
      `  Export als Blob (Download):      ${s(blob.ergebnis.dauer)}, ${mb(blob.ergebnis.bytes)}, ` +
        `Spitze ${mb(blob.spitze)} (vorher ${mb(vorBlob)}, darüber ${mb(darueber)}, ` +
        `${(darueber / blob.ergebnis.bytes).toFixed(2)}× die Datei)`,
    );
    if (fotos === 0) {
      festhalten("normal", "sicherung_blob", blob.ergebnis.dauer);
      festhalten("normal", "sicherung_spitze", darueber / blob.ergebnis.bytes);
    }
    const rueck = await mitSpitze(() =>
      seite.evaluate((n) => window.benchSicherung.einspielen(n), name),
    );
    console.log(
      `  Wiederherstellen (Ziel ≤ 20 s):  ${s(rueck.ergebnis.dauer)}, Spitze ${mb(rueck.spitze)}`,
    );
  } finally {
    await beenden();
  }
}
