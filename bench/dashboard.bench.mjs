#!/usr/bin/env node
// The dashboard on a large data set in real Chromium (navigation to painted figures, booking to
// repainted figures, the recommendations engine alone) and the route analysis alone in node.
// Prints figures; asserts nothing. Needs the export: `make web`.
import { performance } from "node:perf_hooks";
import vm from "node:vm";
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten, groesse } from "./groessen.mjs";

const Z = groesse();
const RUNDEN = 5;

const ms = (x) => `${x.toFixed(0)} ms`;
const median = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];

// Route analysis, pure, in node.
{
  const code = await buendeln("./laufweg-node.ts");
  const kontext = { performance, Date, console };
  vm.createContext(kontext);
  vm.runInContext(code + ";globalThis.bench = bench;", kontext);
  const zeiten = kontext.bench.laufwegMessen(Z.regale, Z.artikel, Z.bewegungen, RUNDEN);
  console.log(
    `berechneLaufweg (node): ${Z.regale} Regale, ${Z.artikel} Artikel, ${Z.bewegungen} Bewegungen: ` +
      `Median ${ms(median(zeiten))}, bester ${ms(zeiten[0])}`,
  );
}

const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(() => {
    // The bench bundle carries React through the store's hooks module; the export has its own.
    window.process = { env: { NODE_ENV: "production" } };
  });
  const skript = await buendeln("./dashboard-seite.ts");
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/impressum");
  await seite.addScriptTag({ content: skript });
  const t0 = Date.now();
  await seite.evaluate((z) => window.benchDashboard.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel, ${Z.bewegungen} Bewegungen, ${Z.auftraege} Aufträge, ` +
      `${Z.werkzeuge} Werkzeuge, Plan mit ${Z.regale} Regalen (gefüllt in ${((Date.now() - t0) / 1000).toFixed(1)} s)`,
  );

  const navigation = [];
  const empfehlungenSichtbar = [];
  for (let r = 0; r < RUNDEN; r++) {
    const start = Date.now();
    await seite.goto(url + "/dashboard");
    await seite.waitForFunction(
      (n) =>
        [...document.querySelectorAll("a.card")].some((a) =>
          a.textContent?.startsWith("Artikel" + n),
        ),
      String(Z.artikel),
      { polling: "raf", timeout: 60_000 },
    );
    navigation.push(Date.now() - start);
    await seite.getByText("Ihr KI-Lagerleiter empfiehlt").waitFor({ timeout: 60_000 });
    empfehlungenSichtbar.push(Date.now() - start);
  }
  console.log(
    `Dashboard Navigation → Kennzahlen gemalt: Median ${ms(median(navigation))} (${navigation.map(ms).join(", ")})`,
  );
  console.log(
    `Dashboard Navigation → Empfehlungen gemalt: Median ${ms(median(empfehlungenSichtbar))}`,
  );
  festhalten(Z.name, "dashboard_kpi", median(navigation));
  festhalten(Z.name, "dashboard_empf", median(empfehlungenSichtbar));

  await seite.addScriptTag({ content: skript });
  const buchung = [];
  const imDom = [];
  for (let r = 0; r < RUNDEN; r++) {
    const b = await seite.evaluate(() => window.benchDashboard.buchenBisBild());
    buchung.push(b.bild);
    imDom.push(b.dom);
    // Let the recommendations of the previous booking settle before the next one.
    await seite.waitForTimeout(5000);
  }
  console.log(
    `Buchung festgeschrieben → Kennzahlen neu gemalt: Median ${ms(median(buchung))} (${buchung.map(ms).join(", ")}); im DOM nach ${ms(median(imDom))}`,
  );

  const engine = [];
  let anzahl = 0;
  for (let r = 0; r < RUNDEN; r++) {
    const e = await seite.evaluate(() => window.benchDashboard.empfehlungenMessen());
    engine.push(e.dauer);
    anzahl = e.anzahl;
  }
  console.log(
    `berechneEmpfehlungen allein: Median ${ms(median(engine))}, bester ${ms(Math.min(...engine))} (${anzahl} Hinweise)`,
  );
  festhalten(Z.name, "empf_kalt", median(engine));

  // What the cold run reads (the articles and 181 days of movements), read by the browser alone.
  const roh = [];
  let rohAnzahl = 0;
  for (let r = 0; r < RUNDEN; r++) {
    const e = await seite.evaluate(() => window.benchDashboard.fensterRohMessen(181));
    roh.push(e.dauer);
    rohAnzahl = e.anzahl;
  }
  console.log(
    `IndexedDB allein: alle Artikel und die ${rohAnzahl} Bewegungen des 181-Tage-Fensters lesen: Median ${ms(median(roh))} (${roh.map(ms).join(", ")})`,
  );
  festhalten(Z.name, "empf_fenster", median(roh));

  const w = await seite.evaluate(
    (n) => window.benchDashboard.empfehlungenWiederholtMessen(n),
    RUNDEN,
  );
  console.log(
    `berechneEmpfehlungen wiederholt (Artikel und Bewegungen im Speicher gehalten, je eine Buchung davor): ` +
      `erster Lauf ${ms(w.erste)}, danach Median ${ms(median(w.dauern))} (${w.dauern.map(ms).join(", ")}); ` +
      `${w.gleich ? "gleiche" : "ABWEICHENDE"} Hinweise wie frisch gelesen`,
  );
  festhalten(Z.name, "empf_wieder", median(w.dauern));
} finally {
  await beenden();
}
