#!/usr/bin/env node
// Orders and customers pages on a large data set in real Chromium: navigation to the painted
// list, a chip switch, search keystrokes, the new-order dialog's article search; the order
// numbering and the PDF writers in the page. Prints figures; asserts nothing. Needs `make web`.
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten, festhaltenSeite, seitenGroesse } from "./groessen.mjs";

const G = seitenGroesse();
const Z = {
  artikel: G.artikel,
  bewegungen: G.bewegungen,
  auftraege: Number(process.env.BENCH_AUFTRAEGE ?? G.auftraege),
  kunden: Number(process.env.BENCH_KUNDEN ?? 2_000),
};
const RUNDEN = 5;
const log = process.env.BENCH_LOG ? (t) => console.error(t) : () => {};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const zeile = (was, xs, ziel) =>
  console.log(
    `${was.padEnd(48)} ${median(xs).toFixed(1).padStart(8)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})  Ziel ${ziel}`,
  );

const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(() => {
    // The bench bundle carries React through the store's hooks module; the export has its own.
    window.process = { env: { NODE_ENV: "production" } };
    window.__bench.liste = window.__bench.da("tbody tr[data-index]");
  });
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  const skript = await buendeln("./auftraege-seite.ts");
  await seite.goto("/impressum");
  await seite.addScriptTag({ content: skript });
  const saat = Date.now();
  await seite.evaluate((z) => window.benchAuftraege.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel, ${Z.bewegungen} Bewegungen, ${Z.auftraege} Aufträge ` +
      `(1–10 Positionen), ${Z.kunden} Kunden (gefüllt in ${((Date.now() - saat) / 1000).toFixed(1)} s)`,
  );

  /** Starts waiting for `sel` to change, runs `tun`, gives input → painted in ms. */
  const messen = async (sel, tun) => {
    // Braces: an evaluate that returned the promise would wait for the change before `tun`.
    await seite.evaluate((s) => {
      window.__bench.p = window.__bench.anders(s);
    }, sel);
    await tun();
    return seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0);
  };
  const LISTE = "tbody";

  const navigation = [];
  const chip = [];
  const taste = [];
  const dialogTaste = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/auftraege");
    navigation.push(await seite.evaluate(() => window.__bench.liste));
    log("liste");
    chip.push(
      await messen(LISTE, () =>
        seite.getByRole("button", { name: "Abgeschlossen", exact: true }).click(),
      ),
    );
    await seite.getByRole("button", { name: "Alle", exact: true }).click();
    const suche = seite.getByPlaceholder("Nummer oder Kunde …");
    await suche.click();
    taste.push(await messen(LISTE, () => seite.keyboard.press("7")));
    log("taste");

    await seite.getByRole("button", { name: "Neuer Auftrag" }).first().click();
    const artikelSuche = seite.getByLabel("Artikel hinzufügen");
    await artikelSuche.click();
    dialogTaste.push(await messen('[aria-label="Treffer"]', () => seite.keyboard.press("7")));
    log("dialog");
  }

  const kundenBereit = [];
  const kundenTaste = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/kunden");
    kundenBereit.push(await seite.evaluate(() => window.__bench.liste));
    await seite.getByPlaceholder("Name, Ansprechpartner, Ort suchen …").click();
    kundenTaste.push(await messen(LISTE, () => seite.keyboard.press("9")));
    log("kunden");
  }

  await seite.goto("/impressum");
  await seite.addScriptTag({ content: skript });
  const nummer = await seite.evaluate((n) => window.benchAuftraege.nummerMessen(n), 20);
  const pdf = await seite.evaluate((n) => window.benchAuftraege.pdfMessen(n), RUNDEN);

  console.log("");
  zeile("/auftraege: Navigation → Liste gemalt", navigation, "≤ 1000 ms");
  zeile("/auftraege: Chip „Abgeschlossen“ → gemalt", chip, "≤ 150 ms");
  zeile("/auftraege: Taste in der Suche → gemalt", taste, "≤ 100 ms");
  zeile("Neuer Auftrag: Taste in der Artikelsuche → gemalt", dialogTaste, "≤ 50 ms");
  zeile("naechsteAuftragsnummer (in der Transaktion)", nummer.dauern, "≤ 30 ms");
  zeile("/kunden: Navigation → Liste gemalt", kundenBereit, "≤ 1000 ms");
  zeile("/kunden: Taste in der Suche → gemalt", kundenTaste, "≤ 100 ms");
  zeile(`pdfListe: Kundenliste mit ${Z.kunden} Kunden`, pdf.liste, "–");
  zeile("pdfAuftrag: Rechnung mit 10 Positionen", pdf.auftrag, "–");
  console.log(`(nächste Nummer: ${nummer.nummer})`);
  festhalten("normal", "auftrag_nummer", median(nummer.dauern));
  festhaltenSeite("auftraege_nav", median(navigation));
  festhaltenSeite("kunden_nav", median(kundenBereit));
} finally {
  await beenden();
}
