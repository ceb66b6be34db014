#!/usr/bin/env node
// The settings page on a large data set in real Chromium against the served export: first
// paint, the repaint after a booking in another tab, and the card actions on the whole data set
// (backup download and restore, a CSV import of 5,000 rows, deleting all stock data). Prints
// figures; asserts nothing. Run after `make web`: node bench/einstellungen.bench.mjs
/* global performance, requestAnimationFrame, IDBIndex */
import { mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten } from "./groessen.mjs";

const UMFANG = {
  sektionen: 40,
  artikel: Number(process.env.BENCH_ARTIKEL ?? 20_000),
  bewegungen: Number(process.env.BENCH_BEWEGUNGEN ?? 200_000),
  auftraege: 1_000,
  werkzeuge: 200,
  verleihe: 2_000,
  inventuren: 5,
  positionen: 2_000,
  fotos: 0,
};
const CSV_ZEILEN = Number(process.env.BENCH_CSV_ZEILEN ?? 5_000);
const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const zeile = (was, xs) =>
  console.log(
    `${was.padEnd(58)} ${median(xs).toFixed(0).padStart(7)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})`,
  );
const einmal = (was, ms, rest = "") =>
  console.log(`${was.padEnd(58)} ${ms.toFixed(0).padStart(7)} ms${rest}`);

const ordner = mkdtempSync(join(tmpdir(), "norvelta-einstellungen-"));
const { browser, url: basis, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, basis);
  await kontext.addInitScript(() => {
    // A file pick starts the measurement like a click does.
    document.addEventListener("change", (e) => (window.__bench.t0 = e.timeStamp), true);
    // The settings page counts articles per section from the section index alone; each such
    // count is counted.
    window.__sektionsLesungen = 0;
    const lesen = IDBIndex.prototype.count;
    IDBIndex.prototype.count = function (...argumente) {
      if (this.name === "sectionId") window.__sektionsLesungen += 1;
      return lesen.apply(this, argumente);
    };
  });
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  seite.on("crash", () => console.error("Seite abgestürzt"));
  seite.on("dialog", (d) => {
    // The questions are answered yes; an alert is a failure worth seeing.
    if (d.type() === "alert") console.error("Meldung der Seite:", d.message());
    void d.accept();
  });

  await seite.goto("/impressum");
  await seite.locator("h1").waitFor();
  await seite.addScriptTag({ content: await buendeln("./sicherung-seite.ts") });
  const saat = Date.now();
  await seite.evaluate((z) => window.benchSicherung.fuellen("norvelta-demo", z), UMFANG);
  console.log(
    `Saat: ${UMFANG.artikel} Artikel in ${UMFANG.sektionen} Sektionen, ${UMFANG.bewegungen} Bewegungen, ` +
      `${UMFANG.auftraege} Aufträge, ${UMFANG.werkzeuge} Werkzeuge, ${UMFANG.verleihe} Ausleihen, ` +
      `${UMFANG.inventuren} Inventuren in ${((Date.now() - saat) / 1000).toFixed(1)} s`,
  );

  const erstesBild = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/einstellungen");
    erstesBild.push(await seite.evaluate(() => window.__bench.da("h1")));
  }

  // Changes in another tab through the store code; the page under measurement stays in front.
  const andere = await kontext.newPage();
  await andere.goto("/impressum");
  await andere.addScriptTag({ content: await buendeln("./einkauf-seite.ts") });
  await andere.addScriptTag({ content: await buendeln("./einstellungen-seite.ts") });
  await seite.bringToFront();
  // A booking touches no section index: the page should neither read nor render. The longest
  // gap between two frames in the second after it shows what it cost here.
  const lesungen = [];
  const luecken = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.evaluate(() => {
      const b = { luecke: 0, lesungen: window.__sektionsLesungen };
      window.__nachBuchung = b;
      let letzte = performance.now();
      const ende = letzte + 1000;
      window.__bench.p = new Promise((ok) => {
        const bild = (t) => {
          b.luecke = Math.max(b.luecke, t - letzte);
          letzte = t;
          if (t < ende) requestAnimationFrame(bild);
          else ok({ luecke: b.luecke, lesungen: window.__sektionsLesungen - b.lesungen });
        };
        requestAnimationFrame(bild);
      });
    });
    await andere.evaluate((id) => window.benchEinkauf.buchen(id, -1), r + 1);
    const e = await seite.evaluate(() => window.__bench.p);
    lesungen.push(e.lesungen);
    luecken.push(e.luecke);
  }
  // Moving an article changes two counts: from the commit to the new count painted here.
  const ziel = UMFANG.sektionen;
  const verschoben = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.evaluate(
      (name) => {
        const zaehler = () =>
          [...document.querySelectorAll("li")].find(
            (li) => li.querySelector("span.truncate")?.textContent === name,
          )?.textContent;
        const vorher = zaehler();
        window.__bench.p = window.__bench
          .warte(() => zaehler() !== vorher)
          .then((t) => performance.timeOrigin + t);
      },
      `Sektion ${ziel - 1}`,
    );
    const festgeschrieben = await andere.evaluate(
      ([id, s]) => window.benchEinstellungen.verschieben(id, s),
      [r + 1, ziel],
    );
    verschoben.push((await seite.evaluate(() => window.__bench.p)) - festgeschrieben);
  }
  await andere.close();

  const daten = seite.getByRole("region", { name: "Daten & Sicherung" });
  const hinweis = (text) =>
    seite.evaluate((t) => {
      window.__bench.p = window.__bench.warte(() =>
        document.querySelector('[role="status"]')?.textContent?.includes(t),
      );
    }, text);
  const bisHinweis = () => seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0);

  // Backup download: click to the download handed over.
  const t0 = Date.now();
  const [download] = await Promise.all([
    seite.waitForEvent("download", { timeout: 300_000 }),
    daten.getByRole("button", { name: "Sicherung (JSON)" }).click(),
  ]);
  const sicherungsDauer = Date.now() - t0;
  const sicherung = join(ordner, "sicherung.json");
  await download.saveAs(sicherung);
  einmal(
    "Sicherung (JSON): Klick → Download übergeben",
    sicherungsDauer,
    ` (${(statSync(sicherung).size / 1024 / 1024).toFixed(1)} MB)`,
  );

  const waehlen = async (knopf, pfad) => {
    const [wahl] = await Promise.all([seite.waitForEvent("filechooser"), knopf.click()]);
    await wahl.setFiles(pfad);
  };

  await hinweis("wiederhergestellt");
  await waehlen(daten.getByRole("button", { name: "Sicherung wiederherstellen" }), sicherung);
  const wiederhergestellt = await bisHinweis();
  festhalten("normal", "sicherung_datei", wiederhergestellt);
  einmal("Sicherung wiederherstellen: Datei gewählt → Hinweis gemalt", wiederhergestellt);

  // The floor under the restore and the deletion: the browser's own work on the same records.
  await seite.addScriptTag({ content: await buendeln("./boden-seite.ts") });
  const boden = await seite.evaluate(() => window.benchBoden.messen("norvelta-demo"));
  festhalten("normal", "sicherung_boden", boden.schreiben);
  festhalten("normal", "loeschen_boden", boden.leeren);
  einmal(
    `IndexedDB allein: dieselben ${boden.datensaetze} Datensätze in einer Transaktion schreiben`,
    boden.schreiben,
  );
  einmal(`IndexedDB allein: ${boden.geleert} Datensätze der vier Tabellen leeren`, boden.leeren);

  const csv = join(ordner, "artikel.csv");
  const zeilen = ["Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;EK-Preis"];
  for (let i = 0; i < CSV_ZEILEN; i++) {
    zeilen.push(
      `CSV-${i};Importartikel ${i};Import ${i % 20};${i % 50};Stück;5;Regal ${i % 90};1,25`,
    );
  }
  writeFileSync(csv, "\uFEFF" + zeilen.join("\r\n"));
  await seite.waitForTimeout(4500);
  await hinweis("aus CSV importiert");
  await waehlen(daten.getByRole("button", { name: "Artikel aus CSV importieren" }), csv);
  const importiert = await bisHinweis();
  festhalten("normal", "csv_import", importiert);
  einmal(`CSV-Import von ${CSV_ZEILEN} Zeilen: Datei gewählt → Hinweis gemalt`, importiert);

  await seite.waitForTimeout(4500);
  await hinweis("Alle Daten wurden gelöscht.");
  await seite
    .getByRole("region", { name: "Gefahrenzone" })
    .getByRole("button", { name: "Alle Daten löschen" })
    .click();
  const loeschen = await bisHinweis();
  festhalten("normal", "alle_loeschen", loeschen);

  console.log("");
  zeile("„/einstellungen“: Navigation → Karten gemalt (Ziel ≤ 500)", erstesBild);
  console.log(
    `${"Buchung in anderem Tab → Einstellungen (Ziel ≤ 50)".padEnd(58)} ` +
      `${Math.max(...lesungen)} Lesungen der Sektionszählung; längste Lücke zwischen zwei ` +
      `Bildern ${median(luecken).toFixed(0)} ms (Median; ${luecken.map((x) => x.toFixed(0)).join(", ")})`,
  );
  zeile("Artikel in anderem Tab umsortiert → Zählung neu gemalt", verschoben);
  einmal("„Alle Daten löschen“: Klick → Hinweis gemalt (Ziel ≤ 1000)", loeschen);
} finally {
  await beenden();
  rmSync(ordner, { recursive: true, force: true });
}
