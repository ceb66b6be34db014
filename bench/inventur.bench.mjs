#!/usr/bin/env node
// Inventory count and tools pages on a large data set in real Chromium: the running count's
// first paint and keystrokes, finishing with thousands of corrections, the history of large
// counts, the tools list, the lend dialog and the label sheet. Prints figures; asserts nothing.
// Needs `make web`.
/* global PerformanceObserver, location */
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten, festhaltenSeite, seitenGroesse } from "./groessen.mjs";

const G = seitenGroesse();
const Z = {
  artikel: G.artikel,
  sektionen: 40,
  bewegungen: G.bewegungen,
  werkzeuge: 500,
  verleihe: 20_000,
  inventuren: 40,
  positionen: G.artikel,
};
const DIFFERENZEN = 2_000;
const RUNDEN = 5;
const log = process.env.BENCH_LOG ? (t) => console.error(t) : () => {};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const zeile = (was, xs, ziel) =>
  console.log(
    `${was.padEnd(52)} ${median(xs).toFixed(1).padStart(8)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})  Ziel ${ziel}`,
  );

const ERSTE_ZELLE = '[role="table"] [role="row"] [role="cell"]';
const STATUS_ZELLE = '[role="table"] [role="row"] [role="cell"]:last-child';

const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(
    ({ erste }) => {
      // The bench bundle carries React through the store's hooks modules; the export has its own.
      window.process = { env: { NODE_ENV: "production" } };
      window.__lang = [];
      new PerformanceObserver((l) => {
        for (const e of l.getEntries()) window.__lang.push(e.duration);
      }).observe({ type: "longtask", buffered: true });
      if (location.pathname.startsWith("/inventur")) {
        window.__bench.zeile = window.__bench.da(erste);
        window.__bench.karte = window.__bench.da("[data-inventur]");
      }
      if (location.pathname.startsWith("/werkzeuge"))
        window.__bench.liste = window.__bench.da("tbody tr[data-index]");
    },
    { erste: ERSTE_ZELLE },
  );
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  seite.on("dialog", (d) => void d.accept());
  const skript = await buendeln("./inventur-seite.ts");
  const mitSkript = async () => {
    await seite.goto("/impressum");
    await seite.addScriptTag({ content: skript });
  };
  await mitSkript();
  const saat = Date.now();
  await seite.evaluate((z) => window.benchInventur.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel in ${Z.sektionen} Sektionen, ${Z.bewegungen} Bewegungen, ` +
      `${Z.werkzeuge} Werkzeuge mit ${Z.verleihe} Verleihen, ${Z.inventuren} Inventuren zu je ` +
      `${Z.positionen} Positionen (gefüllt in ${((Date.now() - saat) / 1000).toFixed(1)} s)`,
  );
  const zaehlung = async (abweichend) => {
    await mitSkript();
    await seite.evaluate(
      ([artikel, a]) => window.benchInventur.zaehlungSetzen(artikel, 2, a),
      [Z.artikel, abweichend],
    );
  };
  await zaehlung(DIFFERENZEN);
  const speicherText = await seite.evaluate(
    () => localStorage.getItem("quandor.inventur")?.length ?? 0,
  );

  /** Starts waiting for `sel`, runs `tun`, gives input → painted in ms. */
  const messen = async (warten, sel, tun) => {
    await seite.evaluate(
      ([w, s]) => {
        window.__bench.p = window.__bench[w](s);
      },
      [warten, sel],
    );
    await tun();
    return seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0);
  };

  const erstesBild = [];
  const taste = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/inventur");
    erstesBild.push(await seite.evaluate(() => window.__bench.zeile));
    const feld = seite.getByPlaceholder("gezählt").first();
    await feld.click();
    for (let k = 0; k < 4; k++) {
      taste.push(await messen("anders", STATUS_ZELLE, () => seite.keyboard.press(String(k + 1))));
    }
    await feld.fill("");
    log("zählung");
  }

  // Finishing: 10,000 counted articles, 2,000 of them one more than the stock.
  await zaehlung(DIFFERENZEN);
  await seite.goto("/inventur");
  await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
  await seite.evaluate(() => (window.__lang = []));
  const abschlussStart = Date.now();
  await seite.getByRole("button", { name: "Abschließen" }).click();
  await seite
    .getByRole("heading", { name: "Abgeschlossene Inventuren" })
    .waitFor({ timeout: 600_000 });
  const abschluss = Date.now() - abschlussStart;
  festhalten("normal", "inventur_abschluss", abschluss);
  const laengsterBlock = await seite.evaluate(() => Math.max(0, ...window.__lang));
  log("abschluss");

  const historie = [];
  const karteAuf = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/inventur");
    historie.push(await seite.evaluate(() => window.__bench.karte));
    // The second card is a stored count of 20,000 positions.
    const karte = seite.locator("[data-inventur]").nth(1);
    karteAuf.push(
      await messen("da", "[data-inventur] tbody tr[data-index]", () =>
        karte.getByRole("button", { expanded: false }).click(),
      ),
    );
    log("historie");
  }

  const werkzeugeBereit = [];
  const dialogAuf = [];
  const vorschlaege = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/werkzeuge");
    werkzeugeBereit.push(await seite.evaluate(() => window.__bench.liste));
    await seite.evaluate(() => {
      window.__bench.v = window.__bench.da("#ausgabe-ausleiher option");
    });
    dialogAuf.push(
      await messen("da", '[role="dialog"]', () =>
        seite.getByRole("button", { name: "Ausgeben" }).first().click(),
      ),
    );
    vorschlaege.push(
      await seite.evaluate(async () => (await window.__bench.v) - window.__bench.t0),
    );
    await seite.getByRole("dialog").getByRole("button", { name: "Abbrechen" }).click();
    log("werkzeuge");
  }

  await mitSkript();
  const etiketten = await seite.evaluate((n) => window.benchInventur.etikettenMessen(n), RUNDEN);

  console.log("");
  zeile("/inventur: Navigation → erste Zählzeile gemalt", erstesBild, "≤ 1500 ms");
  festhaltenSeite("inventur_nav", median(erstesBild));
  zeile("/inventur: Taste im Zählfeld → gemalt (mit Speichern)", taste, "≤ 50 ms");
  zeile(`Abschließen mit ${DIFFERENZEN} Differenzen (10000 gezählt)`, [abschluss], "≤ 30000 ms");
  zeile("  längster Block des Haupt-Threads dabei", [laengsterBlock], "–");
  zeile(`/inventur: Navigation → Verlauf (${Z.inventuren + 1} Inventuren)`, historie, "–");
  zeile(`Verlaufskarte mit ${Z.positionen} Positionen öffnen`, karteAuf, "–");
  zeile(`/werkzeuge: Navigation → Liste gemalt (${Z.werkzeuge})`, werkzeugeBereit, "–");
  zeile("Ausgabe-Dialog: Klick → gemalt", dialogAuf, "≤ 300 ms");
  zeile(`  Vorschläge aus ${Z.verleihe} Verleihen da`, vorschlaege, "–");
  zeile(
    `Etikettenbogen mit ${Z.werkzeuge} Werkzeugen (QR-Schreiber geladen)`,
    etiketten.dauern,
    "–",
  );
  zeile("  erster Bogen mit Laden des QR-Schreibers", [etiketten.erstes], "–");
  console.log(`(laufende Zählung im Speicher: ${(speicherText / 1024).toFixed(0)} KiB JSON)`);
} finally {
  await beenden();
}
