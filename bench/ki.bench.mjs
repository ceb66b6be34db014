#!/usr/bin/env node
// The assistant's tools on a large data set in real Chromium: run time and result size of every
// tool, and the time to build the instructions. Prints figures; asserts nothing. Needs `make web`.
import { exportImBrowser } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";

const Z = {
  artikel: Number(process.env.BENCH_ARTIKEL ?? 20_000),
  bewegungen: Number(process.env.BENCH_BEWEGUNGEN ?? 200_000),
  auftraege: Number(process.env.BENCH_AUFTRAEGE ?? 5_000),
  werkzeuge: Number(process.env.BENCH_WERKZEUGE ?? 500),
  regale: 200,
};
const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 3);
/** Looked up through the indexes. */
const SCHNELL = new Set(["bestand_buchen", "wo_liegt", "artikel_historie"]);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
/** First run (reads the tables) and the median of the others (from what the page holds). */
const zeiten = (xs) =>
  `erster ${xs[0].toFixed(0).padStart(5)} ms, danach ${median(xs.slice(1)).toFixed(1).padStart(7)} ms`;

const { browser, url, beenden } = await exportImBrowser();
try {
  const seite = await (await browser.newContext()).newPage();
  seite.on("console", (m) => process.env.BENCH_LOG && console.error(m.text()));
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/404.html");
  // The bench bundle carries React through the store's hooks module.
  await seite.evaluate(() => {
    window.process = { env: { NODE_ENV: "production" } };
  });
  await seite.addScriptTag({ content: await buendeln("./ki-seite.ts") });
  const saat = Date.now();
  await seite.evaluate((z) => window.benchKi.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel, ${Z.bewegungen} Bewegungen, ${Z.auftraege} Aufträge, ` +
      `${Z.werkzeuge} Werkzeuge, ${Z.regale} Regale (gefüllt in ${((Date.now() - saat) / 1000).toFixed(1)} s)`,
  );
  const { tools, prompt } = await seite.evaluate((n) => window.benchKi.messen(n), RUNDEN);
  console.log(
    `KI-Tools (${RUNDEN} Läufe: der erste liest die Tabellen, die Seite hält Artikel und ` +
      `Bewegungen der letzten 181 Tage danach im Speicher; Ziel ≤ 1000 ms, über die Indizes ≤ 100 ms):`,
  );
  for (const t of tools) {
    const ziel = SCHNELL.has(t.name) ? 100 : 1000;
    const kb = t.bytes / 1024;
    console.log(
      `  ${t.name.padEnd(24)} ${zeiten(t.dauern)}  Ziel ≤ ${ziel} ms  ` +
        `Ergebnis ${kb.toFixed(1)} KB${kb > 100 ? "  ÜBER 100 KB" : ""}`,
    );
  }
  console.log(`  ${"baueSystemPrompt".padEnd(24)} ${zeiten(prompt)}  Ziel ≤ 150 ms`);
} finally {
  await beenden();
}
