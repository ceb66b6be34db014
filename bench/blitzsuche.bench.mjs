#!/usr/bin/env node
/* global location, requestAnimationFrame, setTimeout, performance */
// Quick search palette, evaluation page and operator page on a large data set in real Chromium:
// bookings with the frame (and its closed palette) mounted against a page without the frame,
// Ctrl+K to the first list, keystrokes to the new list, the evaluation's first rendering and
// report, the operator page with a full log. Prints figures; asserts nothing. Needs `make web`.
import { exportImBrowser, messHelfer, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhaltenSeite, seitenGroesse } from "./groessen.mjs";

const G = seitenGroesse();
const Z = {
  artikel: G.artikel,
  bewegungen: G.bewegungen,
  auftraege: Number(process.env.BENCH_AUFTRAEGE ?? G.auftraege),
  kunden: Number(process.env.BENCH_KUNDEN ?? 2_000),
  werkzeuge: Number(process.env.BENCH_WERKZEUGE ?? 500),
};
const BUCHUNGEN = 500;
const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 5);
const log = process.env.BENCH_LOG ? (t) => console.error(t) : () => {};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.ceil(xs.length * 0.95) - 1];
const zeile = (was, xs, ziel) =>
  console.log(
    `${was.padEnd(56)} ${median(xs).toFixed(1).padStart(8)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})  Ziel ${ziel}`,
  );

const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(() => {
    // The bench bundle carries React through the store's hooks module; the export has its own.
    window.process = { env: { NODE_ENV: "production" } };
    if (location.pathname.startsWith("/auswertung"))
      window.__bench.auswertung = window.__bench.da('section[aria-label="Top-Kunden"]');
    // The report's window: the time zeigePdf hands the finished PDF over.
    window.open = () => {
      window.__bench.pdf = performance.now();
      return {};
    };
  });
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  const skript = await buendeln("./blitzsuche-seite.ts");
  await seite.goto("/impressum");
  await seite.addScriptTag({ content: skript });
  const saat = Date.now();
  await seite.evaluate((z) => window.benchSuche.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel, ${Z.bewegungen} Bewegungen, ${Z.auftraege} Aufträge, ` +
      `${Z.kunden} Kunden, ${Z.werkzeuge} Werkzeuge (gefüllt in ${((Date.now() - saat) / 1000).toFixed(1)} s)`,
  );

  /** 500 bookings from a script in the page at `pfad`; `vorher` prepares the page. */
  const buchungen = async (pfad, vorher = async () => {}) => {
    await seite.goto(pfad);
    await seite.waitForLoadState("load");
    await vorher();
    await seite.addScriptTag({ content: skript });
    return seite.evaluate(([n, a]) => window.benchSuche.buchen(n, a), [BUCHUNGEN, Z.artikel]);
  };
  const paletteOffen = async () => {
    await seite.locator("aside nav").waitFor();
    await seite.keyboard.press("Control+k");
    await seite.getByRole("listbox", { name: "Treffer" }).waitFor();
    // The field takes the focus a moment after opening.
    await seite.waitForFunction(
      () => document.activeElement?.getAttribute("aria-label") === "Blitzsuche",
    );
    // Until the articles are in, so the bookings meet the palette with its tables.
    await seite.keyboard.type("art-0");
    await seite.getByRole("option").filter({ hasText: "ART-0" }).first().waitFor();
  };
  const ohne = [];
  const mit = [];
  const offen = [];
  for (let r = 0; r < RUNDEN; r++) {
    // "/" is the website's home page, outside the working-page frame.
    ohne.push(await buchungen("/"));
    mit.push(await buchungen("/impressum", () => seite.locator("aside nav").waitFor()));
    offen.push(await buchungen("/impressum", paletteOffen));
    log(`buchungen ${r}`);
  }

  const oeffnen = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/impressum");
    await seite.locator("aside nav").waitFor();
    await seite.evaluate(() => {
      window.__bench.p = window.__bench.da('[role="listbox"]');
    });
    await seite.keyboard.press("Control+k");
    oeffnen.push(await seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0));
    log("oeffnen");
  }

  // Each keystroke from its keydown to the next painted frame; the palette renders the new list
  // in the same task as the input.
  const tasten = [];
  const texte = ["art-01234", "rohr muffe dn 5", "qqqq", "bohrhammer 1", "kelbring"];
  for (let r = 0; r < 3; r++) {
    await seite.goto("/impressum");
    await paletteOffen();
    for (const text of texte) {
      await seite.keyboard.press("Control+a");
      await seite.keyboard.press("Backspace");
      for (const zeichen of text) {
        await seite.evaluate(() => {
          window.__bench.taste = new Promise((ok) =>
            document.addEventListener(
              "keydown",
              (e) =>
                requestAnimationFrame(() =>
                  setTimeout(() => ok(performance.now() - e.timeStamp), 0),
                ),
              { capture: true, once: true },
            ),
          );
        });
        await seite.keyboard.press(zeichen === " " ? "Space" : zeichen);
        tasten.push(await seite.evaluate(() => window.__bench.taste));
      }
    }
    log("tasten");
  }

  const auswertung = [];
  const bericht = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/auswertung");
    auswertung.push(await seite.evaluate(() => window.__bench.auswertung));
    await seite.getByRole("button", { name: "Bericht als PDF" }).click();
    await seite.waitForFunction(() => window.__bench.pdf !== undefined, null, { timeout: 60_000 });
    bericht.push(await seite.evaluate(() => window.__bench.pdf - window.__bench.t0));
    log("auswertung");
  }

  // The operator page: an operator among 50 accounts, a full log of 500 entries.
  const admin = await browser.newContext({ baseURL: url, locale: "de-DE" });
  await admin.addInitScript(messHelfer);
  await admin.addInitScript(() => {
    const konten = Array.from({ length: 50 }, (_, i) => ({
      id: "bench" + String(i).padStart(7, "0"),
      name: i % 3 ? `Konto ${i}` : "",
      email: `konto${i}@beispiel.example`,
      pwHash: "",
      salz: "",
      seit: new Date(Date.UTC(2026, 0, 1 + i)).toISOString(),
      rolle: i === 0 ? "betreiber" : "nutzer",
    }));
    const arten = ["anmeldung", "abmeldung", "sync", "cloud", "passwort"];
    const eintraege = Array.from({ length: 500 }, (_, i) => ({
      zeit: new Date(Date.UTC(2026, 11, 15) - i * 60_000).toISOString(),
      art: arten[i % 5],
      text: "Eintrag " + i,
      konto: konten[i % 50].email,
    }));
    localStorage.setItem("norvelta.konten", JSON.stringify(konten));
    localStorage.setItem("norvelta.aktiv", konten[0].id);
    localStorage.setItem("norvelta.logs", JSON.stringify(eintraege));
    window.__bench.admin = window.__bench.da('section[aria-label="Geräte-Log"] tbody tr');
  });
  const adminSeite = await admin.newPage();
  const adminZeiten = [];
  for (let r = 0; r < RUNDEN; r++) {
    await adminSeite.goto("/admin");
    adminZeiten.push(await adminSeite.evaluate(() => window.__bench.admin));
  }

  console.log("");
  zeile(`${BUCHUNGEN} Buchungen, Seite ohne Rahmen („/“)`, ohne, "–");
  zeile(`${BUCHUNGEN} Buchungen, Rahmen mit geschlossener Blitzsuche`, mit, "–");
  zeile(`${BUCHUNGEN} Buchungen, Blitzsuche offen (zum Vergleich)`, offen, "–");
  console.log(
    `${"Verhältnis Rahmen / ohne Rahmen".padEnd(56)} ${(median(mit) / median(ohne)).toFixed(2).padStart(8)} ×  Ziel ≤ 1,1 ×`,
  );
  zeile("Strg+K → erste Liste gemalt", oeffnen, "≤ 250 ms");
  console.log(
    `${"Taste in der Blitzsuche → neue Liste gemalt".padEnd(56)} ${p95(tasten).toFixed(1).padStart(8)} ms (95. Perzentil; Median ${median(tasten).toFixed(1)}, max ${Math.max(...tasten).toFixed(0)}, ${tasten.length} Tasten)  Ziel ≤ 30 ms`,
  );
  zeile("/auswertung: Laden → Zahlen gemalt", auswertung, "≤ 1000 ms");
  festhaltenSeite("auswertung_nav", median(auswertung));
  zeile("Bericht als PDF (mit erstem Laden des PDF-Codes)", bericht, "≤ 3000 ms");
  zeile("/admin: Laden → Log-Tabelle gemalt (50 Konten, 500 Einträge)", adminZeiten, "–");
} finally {
  await beenden();
}
