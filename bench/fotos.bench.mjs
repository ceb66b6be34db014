#!/usr/bin/env node
// The page's memory with 2,000 photographed articles (photos of about 114 KB each), in real
// Chromium with an on-disk profile: the page process's PSS on the dashboard and on /artikel, the
// highest seen during the first visit to /artikel, and the figure after a garbage collection.
// Prints figures; asserts nothing. Needs the export: `make web`. BENCH_EXPORT names another
// export folder (to measure an earlier build the same way); BENCH_FOTOFORM=blob stores the photos
// as Blobs, the form of builds before photos were kept as bytes inside the record.
/* global indexedDB, OffscreenCanvas */
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { clearInterval, setInterval } from "node:timers";
import { chromiumMitProfil } from "../tools/chromium.mjs";
import { serverStarten } from "../tools/serve.mjs";
import { festhalten } from "./groessen.mjs";
import { mb, seitenProzessSpeicher } from "./speicher.mjs";

const ARTIKEL = 2000;
const FOTO_BYTES = 114 * 1024;
const RUHE_MS = 5000;

const verzeichnis = process.env.BENCH_EXPORT || ".next-export";
const alsBlob = process.env.BENCH_FOTOFORM === "blob";
const server = await serverStarten(verzeichnis, 0);
const url = `http://127.0.0.1:${server.address().port}`;
const profil = mkdtempSync(join(tmpdir(), "norvelta-bench-fotos-"));
const kontext = await chromiumMitProfil(profil);
const speicher = () => seitenProzessSpeicher("--type=renderer");

/** The page process's memory now, and after a garbage collection in the page. */
async function messen(seite) {
  await seite.waitForTimeout(RUHE_MS);
  const ruhe = speicher();
  const cdp = await kontext.newCDPSession(seite);
  await cdp.send("HeapProfiler.collectGarbage");
  await cdp.detach();
  await seite.waitForTimeout(1000);
  return { ruhe, gc: speicher() };
}

/** Runs `schritt` and gives the highest page-process memory seen meanwhile. */
async function spitzeWaehrend(schritt) {
  let spitze = speicher();
  const uhr = setInterval(() => (spitze = Math.max(spitze, speicher())), 100);
  try {
    await schritt();
    return Math.max(spitze, speicher());
  } finally {
    clearInterval(uhr);
  }
}

const kennzahlenGemalt = (seite) =>
  seite.waitForFunction(
    (n) =>
      [...document.querySelectorAll("a.card")].some((a) =>
        a.textContent?.replace(/\./g, "").startsWith("Artikel" + n),
      ),
    String(ARTIKEL),
    { polling: 200, timeout: 120_000 },
  );

try {
  await kontext.addInitScript(() => {
    localStorage.setItem("norvelta.demo", "1");
    localStorage.setItem("norvelta.demoGefuellt", "1");
  });
  const saat = await kontext.newPage();
  saat.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await saat.goto(url + "/artikel");
  await saat.locator("h1").first().waitFor();
  const t0 = Date.now();
  const fotoGroesse = await saat.evaluate(
    async ({ artikel, ziel, blob }) => {
      // One JPEG of about `ziel` bytes at the size the article dialog scales photos to (at most
      // 800 px a side), noisy like a photo; every article stores a copy, one per record.
      const leinwand = new OffscreenCanvas(800, 600);
      const ctx = leinwand.getContext("2d");
      const bild = ctx.createImageData(800, 600);
      let z = 12345;
      for (let i = 0; i < bild.data.length; i++) {
        z = (z * 1103515245 + 12345) >>> 0;
        bild.data[i] = i % 4 === 3 ? 255 : ((i >> 4) % 200) + (z >>> 27);
      }
      ctx.putImageData(bild, 0, 0);
      let foto;
      let [unten, oben] = [0.05, 1];
      for (let schritt = 0; schritt < 12; schritt++) {
        const q = (unten + oben) / 2;
        const blob = await leinwand.convertToBlob({ type: "image/jpeg", quality: q });
        const bytes = await blob.arrayBuffer();
        if (!foto || Math.abs(bytes.byteLength - ziel) < Math.abs(foto.byteLength - ziel)) {
          foto = bytes;
        }
        if (bytes.byteLength > ziel) oben = q;
        else unten = q;
      }
      const offen = await new Promise((ok, f) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
        r.onerror = () => f(r.error);
      });
      const fertig = (tx) =>
        new Promise((ok, f) => ((tx.oncomplete = ok), (tx.onerror = () => f(tx.error))));
      const jetzt = new Date();
      let tx = offen.transaction(["sections"], "readwrite");
      for (let s = 1; s <= 10; s++) {
        tx.objectStore("sections").put({
          id: s,
          name: "Sektion " + s,
          farbe: "#38bdf8",
          createdAt: jetzt,
        });
      }
      await fertig(tx);
      for (let von = 1; von <= artikel; von += 200) {
        tx = offen.transaction(["articles"], "readwrite");
        for (let i = von; i < von + 200 && i <= artikel; i++) {
          tx.objectStore("articles").put({
            id: i,
            artikelnummer: "FOTO-" + String(i).padStart(5, "0"),
            name: "Fotoartikel " + i,
            sectionId: (i % 10) + 1,
            menge: i % 40,
            einheit: "Stück",
            mindestbestand: i % 3 === 0 ? 10 : null,
            lagerort: "Halle 1",
            ekPreis: (i % 97) / 4,
            vkPreis: null,
            lieferant: "Lieferant " + (i % 20),
            gewicht: null,
            masse: "",
            bild: blob
              ? new Blob([foto], { type: "image/jpeg" })
              : { typ: "image/jpeg", bytes: foto.slice(0) },
            notiz: "",
            preisHistorie: [],
            createdAt: jetzt,
            updatedAt: jetzt,
          });
        }
        await fertig(tx);
      }
      offen.close();
      return foto.byteLength;
    },
    { artikel: ARTIKEL, ziel: FOTO_BYTES, blob: alsBlob },
  );
  await saat.close();
  console.log(
    `Fotos, Speicher der Seite (${verzeichnis}): ${ARTIKEL} Artikel mit je einem Foto von ` +
      `${(fotoGroesse / 1024).toFixed(0)} KB${alsBlob ? " als Blob" : ""} (gefüllt in ${((Date.now() - t0) / 1000).toFixed(1)} s)`,
  );

  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/dashboard");
  await kennzahlenGemalt(seite);
  const dashboard = await messen(seite);

  const ersterBesuch = await spitzeWaehrend(async () => {
    await seite.goto(url + "/artikel");
    await seite.locator("tbody tr[data-index] img").first().waitFor({ timeout: 120_000 });
  });
  const artikel = await messen(seite);

  await seite.goto(url + "/dashboard");
  await kennzahlenGemalt(seite);
  const wieder = await messen(seite);

  const zeile = (was, m) =>
    console.log(`  ${was.padEnd(36)} ${mb(m.ruhe).padStart(8)}, nach GC ${mb(m.gc).padStart(8)}`);
  zeile("Dashboard, 5 s nach dem Malen:", dashboard);
  console.log(
    `  ${"„/artikel“, erster Besuch, Spitze:".padEnd(36)} ${mb(ersterBesuch).padStart(8)}`,
  );
  zeile("„/artikel“, 5 s nach dem Malen:", artikel);
  zeile("Dashboard, wieder:", wieder);
  // The summary table takes this build's figures only.
  if (!alsBlob && !process.env.BENCH_EXPORT) {
    festhalten("normal", "fotos_dashboard", dashboard.ruhe);
    festhalten("normal", "fotos_artikel", artikel.ruhe);
    festhalten("normal", "fotos_artikel_erster", ersterBesuch);
  }
} finally {
  await kontext.close();
  rmSync(profil, { recursive: true, force: true });
  server.close();
}
