// Articles page and movement journal on a large data set, in real Chromium against the served
// export. Prints figures; asserts nothing. Run after `make web`: node bench/artikel.bench.mjs
/* global location, indexedDB */
import { exportImBrowser, messKontext } from "./browser.mjs";

const ARTIKEL = Number(process.env.BENCH_ARTIKEL ?? 20_000);
const BEWEGUNGEN = Number(process.env.BENCH_BEWEGUNGEN ?? 200_000);
const RUNDEN = 3;

const { browser, url: basis, beenden } = await exportImBrowser();
const kontext = await messKontext(browser, basis);
await kontext.addInitScript(() => {
  if (location.pathname.startsWith("/artikel"))
    window.__bench.liste = window.__bench.da("tbody tr[data-index]");
  if (location.pathname.startsWith("/bewegungen"))
    window.__bench.journal = window.__bench.da("tbody tr");
});
const seite = await kontext.newPage();
const log = process.env.BENCH_LOG ? (t) => console.error(t) : () => {};

// --- Seeding through raw IndexedDB, once the page has created the schema.
await seite.goto("/artikel");
await seite.locator("h1").waitFor();
const saatStart = Date.now();
await seite.evaluate(
  async ({ artikel, bewegungen }) => {
    const offen = await new Promise((ok, f) => {
      const r = indexedDB.open("norvelta-demo");
      r.onsuccess = () => ok(r.result);
      r.onerror = () => f(r.error);
    });
    const fertig = (tx) =>
      new Promise((ok, f) => ((tx.oncomplete = ok), (tx.onerror = () => f(tx.error))));
    const worte = [
      "Rohr",
      "Muffe",
      "Kabel",
      "Schraube",
      "Dübel",
      "Winkel",
      "Platte",
      "Ventil",
      "Schelle",
      "Band",
    ];
    const jetzt = Date.now();
    let tx = offen.transaction(["sections", "articles"], "readwrite");
    for (let s = 1; s <= 20; s++) {
      tx.objectStore("sections").put({
        id: s,
        name: "Sektion " + s,
        farbe: "#38bdf8",
        createdAt: new Date(),
      });
    }
    const labels = [];
    for (let i = 1; i <= artikel; i++) {
      const nummer = "ART-" + String(i).padStart(5, "0");
      const name = `${worte[i % 10]} ${worte[(i * 7) % 10]} DN ${(i % 90) + 10}`;
      labels.push(nummer + " · " + name);
      tx.objectStore("articles").put({
        id: i,
        artikelnummer: nummer,
        name,
        sectionId: (i % 20) + 1,
        menge: i % 50,
        einheit: "Stück",
        mindestbestand: i % 3 === 0 ? 10 : null,
        lagerort: `Halle ${i % 3} · Regal ${String.fromCharCode(65 + (i % 26))}${i % 9}`,
        ekPreis: i % 4 === 0 ? null : (i % 97) / 4,
        vkPreis: null,
        lieferant: "Lieferant " + (i % 40),
        gewicht: null,
        masse: "",
        bild: null,
        notiz: i % 5 === 0 ? "Hinweis " + i : "",
        preisHistorie: [],
        createdAt: new Date(jetzt),
        updatedAt: new Date(jetzt),
      });
    }
    await fertig(tx);
    const typen = ["zugang", "entnahme", "korrektur", "inventur"];
    for (let start = 0; start < bewegungen; start += 20_000) {
      tx = offen.transaction("movements", "readwrite");
      const store = tx.objectStore("movements");
      for (let j = start; j < Math.min(bewegungen, start + 20_000); j++) {
        const a = (j % artikel) + 1;
        store.add({
          articleId: a,
          label: labels[a - 1],
          einheit: "Stück",
          delta: j % 2 ? 1 : -1,
          neuerBestand: j % 50,
          typ: typen[j % 4],
          notiz: j % 7 === 0 ? "Auftrag A-" + j : "",
          von: "Bench",
          createdAt: new Date(jetzt - (bewegungen - j) * 300_000),
        });
      }
      await fertig(tx);
    }
    offen.close();
  },
  { artikel: ARTIKEL, bewegungen: BEWEGUNGEN },
);
console.log(`Saat: ${ARTIKEL} Artikel, ${BEWEGUNGEN} Bewegungen in ${Date.now() - saatStart} ms`);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const zeile = (was, xs, groesse) =>
  console.log(
    `${was.padEnd(44)} ${median(xs).toFixed(1).padStart(8)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})  ${groesse}`,
  );
const suche = seite.getByPlaceholder("Suchen oder Barcode scannen, Enter bucht …");
const FUSS = "p.text-xs";

const navigation = [];
const tasten = [];
const tasten2 = [];
const dialogAuf = [];
const buchung = [];
for (let r = 0; r < RUNDEN; r++) {
  await seite.goto("/artikel");
  navigation.push(await seite.evaluate(() => window.__bench.liste));
  log("liste");

  await suche.click();
  await seite.evaluate(() => {
    window.__bench.p = window.__bench.anders("p.text-xs");
  });
  await seite.keyboard.press("7");
  log("taste");
  tasten.push(await seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0));
  await seite.evaluate(() => {
    window.__bench.p = window.__bench.anders("p.text-xs");
  });
  await seite.keyboard.press("7");
  tasten2.push(await seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0));
  await suche.fill("");
  await seite
    .locator(FUSS)
    .filter({ hasText: `${ARTIKEL} von ${ARTIKEL}` })
    .waitFor();

  const ersteZeile = seite.locator('tbody tr[data-index="0"]');
  await seite.evaluate(() => {
    window.__bench.p = window.__bench.da('[role="dialog"]');
  });
  await ersteZeile.getByRole("button", { name: "Zugang buchen" }).click();
  log("dialog");
  dialogAuf.push(await seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0));

  const dialog = seite.getByRole("dialog");
  await dialog.getByLabel(/^Menge/).fill("1");
  await seite.evaluate(() => {
    window.__bench.p = window.__bench.anders('tbody tr[data-index="0"] td:nth-child(5)');
  });
  await dialog.getByRole("button", { name: "Buchen", exact: true }).click();
  log("buchung");
  buchung.push(await seite.evaluate(async () => (await window.__bench.p) - window.__bench.t0));
}

const journal = [];
for (let r = 0; r < RUNDEN; r++) {
  await seite.goto("/bewegungen");
  journal.push(await seite.evaluate(() => window.__bench.journal));
}

console.log("");
zeile("Artikelseite: Navigation → Liste gemalt", navigation, `${ARTIKEL} Artikel`);
zeile("Suchfeld: 1. Taste („7“) → Liste neu gemalt", tasten, `${ARTIKEL} Artikel`);
zeile("Suchfeld: 2. Taste („77“) → Liste neu gemalt", tasten2, `${ARTIKEL} Artikel`);
zeile("Buchungsdialog öffnen → gemalt", dialogAuf, `${ARTIKEL} Artikel`);
zeile(
  "Buchung → Zeile zeigt neuen Bestand",
  buchung,
  `${ARTIKEL} Artikel, ${BEWEGUNGEN} Bewegungen`,
);
zeile("Journal: Navigation → gemalt (300 Zeilen)", journal, `${BEWEGUNGEN} Bewegungen`);

await beenden();
