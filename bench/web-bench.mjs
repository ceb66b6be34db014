#!/usr/bin/env node
// Booking throughput of the data store in real Chromium, beside raw IndexedDB doing the same
// writes. Prints figures; asserts nothing.
import { exportImBrowser } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";

const ARTIKEL = 20_000;
const BEWEGUNGEN = 200_000;
const BUCHUNGEN = 5_000;

const { browser, url, beenden } = await exportImBrowser();
try {
  const seite = await (await browser.newContext()).newPage();
  await seite.goto(url + "/404.html");
  await seite.addScriptTag({ content: await buendeln("./buchung-seite.ts") });
  const fuellStart = Date.now();
  await seite.evaluate(
    ([a, b]) =>
      Promise.all([
        window.benchBuchung.fuellen("bench-dexie", a, b),
        window.benchBuchung.fuellen("bench-roh", a, b),
      ]),
    [ARTIKEL, BEWEGUNGEN],
  );
  console.log(
    `Datenbestand: ${ARTIKEL} Artikel, ${BEWEGUNGEN} Bewegungen (gefüllt in ${((Date.now() - fuellStart) / 1000).toFixed(1)} s)`,
  );
  const dexie = await seite.evaluate(
    ([n, a]) => window.benchBuchung.bucheDexie("bench-dexie", n, a),
    [BUCHUNGEN, ARTIKEL],
  );
  const roh = await seite.evaluate(
    ([n, a]) => window.benchBuchung.bucheRoh("bench-roh", n, a),
    [BUCHUNGEN, ARTIKEL],
  );
  console.log(
    `bucheBestand:        ${BUCHUNGEN} Buchungen in ${dexie.toFixed(0)} ms (${((BUCHUNGEN / dexie) * 1000).toFixed(0)}/s)`,
  );
  console.log(
    `rohes IndexedDB:     ${BUCHUNGEN} Transaktionen in ${roh.toFixed(0)} ms (${((BUCHUNGEN / roh) * 1000).toFixed(0)}/s)`,
  );
  console.log(`Verhältnis:          ${(dexie / roh).toFixed(2)}× (Ziel ≤ 1,5×)`);
  await seite.reload();
  await seite.addScriptTag({ content: await buendeln("./buchung-seite.ts") });
  const heute = await seite.evaluate(() => window.benchBuchung.heuteZaehlen("bench-dexie"));
  console.log(
    `Öffnen + Bewegungen von heute zählen: ${heute.dauer.toFixed(1)} ms (${heute.anzahl} Bewegungen über den createdAt-Index)`,
  );
} finally {
  await beenden();
}
