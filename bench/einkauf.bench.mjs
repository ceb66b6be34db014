// Suppliers page and purchasing page on a large data set, in real Chromium against the served
// export: page ready, search keystrokes, first paint, recompute after a booking in another tab,
// and a goods receipt of 200 lines with its longest main-thread block. Prints figures; asserts
// nothing. Run after `make web`: node bench/einkauf.bench.mjs
/* global requestAnimationFrame, performance, location, indexedDB, PerformanceObserver */
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhaltenSeite, seitenGroesse } from "./groessen.mjs";

const G = seitenGroesse();
const ARTIKEL = G.artikel;
const BEWEGUNGEN = G.bewegungen;
const LIEFERANTEN = 500;
const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 5);

const { browser, url: basis, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, basis);
  await kontext.addInitScript(() => {
    // The frame after each edit of the search field: React has rendered by then.
    document.addEventListener("input", () => {
      window.__bench.eingabe = window.__bench.warte(() => true);
    });
    if (location.pathname.startsWith("/lieferanten") || location.pathname.startsWith("/einkauf"))
      window.__bench.liste = window.__bench.da("tbody tr[data-index]");
  });
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));

  // --- Seeding through raw IndexedDB, once the page has created the schema.
  await seite.goto("/lieferanten");
  await seite.locator("h1").waitFor();
  const saatStart = Date.now();
  await seite.evaluate(
    async ({ artikel, bewegungen, lieferanten }) => {
      const offen = await new Promise((ok, f) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
        r.onerror = () => f(r.error);
      });
      const fertig = (tx) =>
        new Promise((ok, f) => ((tx.oncomplete = ok), (tx.onerror = () => f(tx.error))));
      const orte =
        "Nord Süd West Ost Elb Rhein Main Isar Harz Eifel Spree Weser Ems Mosel Saar Lahn Ruhr Havel Oder Donau Inn Lech Iller Neckar Fulda".split(
          " ",
        );
      const fach =
        "Handel Metall Holz Bau Elektro Sanitär Werkzeug Stahl Kunststoff Schrauben Farben Glas Beton Dämmung Fliesen Kabel Rohr Technik Bedarf Service".split(
          " ",
        );
      const lieferant = (k) => `${orte[k % 25]} ${fach[Math.floor(k / 25) % 20]} GmbH`;
      const TAG = 86_400_000;
      const jetzt = Date.now();
      let tx = offen.transaction(["sections", "articles", "meta"], "readwrite");
      tx.objectStore("sections").put({
        id: 1,
        name: "Lager",
        farbe: "#38bdf8",
        createdAt: new Date(),
      });
      const labels = [];
      for (let i = 1; i <= artikel; i++) {
        const nummer = "ART-" + String(i).padStart(5, "0");
        const name = "Artikel " + i;
        labels.push(nummer + " · " + name);
        tx.objectStore("articles").put({
          id: i,
          artikelnummer: nummer,
          name,
          sectionId: 1,
          // Every hundredth article is below its minimum: 200 reorder lines.
          menge: i % 100 === 0 ? 2 : 100,
          einheit: "Stück",
          mindestbestand: 5,
          lagerort: "",
          ekPreis: i % 4 === 0 ? null : (i % 97) / 4,
          vkPreis: null,
          lieferant: lieferant(i % lieferanten),
          gewicht: null,
          masse: "",
          bild: null,
          notiz: "",
          preisHistorie: [],
          createdAt: new Date(jetzt - 800 * TAG),
          updatedAt: new Date(jetzt - 800 * TAG),
        });
      }
      const kontakte = {};
      const emails = {};
      for (let k = 0; k < lieferanten; k++) {
        if (k % 2 === 0) {
          kontakte[lieferant(k)] = {
            email: `einkauf@lieferant-${k}.de`,
            telefon: "0421 " + k,
            ansprechpartner: orte[(k * 7) % 25] + "mann",
            notiz: "",
          };
        } else if (k % 3 === 0) emails[lieferant(k)] = `bestellung@lieferant-${k}.de`;
      }
      tx.objectStore("meta").put({ key: "lieferantKontakte", wert: JSON.stringify(kontakte) });
      tx.objectStore("meta").put({ key: "lieferantEmails", wert: JSON.stringify(emails) });
      await fertig(tx);
      // Spread over 750 days: about 16,000 in the last 60.
      const abstand = (750 * TAG) / bewegungen;
      for (let start = 0; start < bewegungen; start += 20_000) {
        tx = offen.transaction("movements", "readwrite");
        const store = tx.objectStore("movements");
        for (let j = start; j < Math.min(bewegungen, start + 20_000); j++) {
          const a = ((j * 7919) % artikel) + 1;
          store.add({
            articleId: a,
            label: labels[a - 1],
            einheit: "Stück",
            delta: j % 2 ? 1 : -1,
            neuerBestand: 100,
            typ: j % 2 ? "zugang" : "entnahme",
            notiz: "",
            von: "Bench",
            createdAt: new Date(jetzt - (bewegungen - j) * abstand),
          });
        }
        await fertig(tx);
      }
      offen.close();
    },
    { artikel: ARTIKEL, bewegungen: BEWEGUNGEN, lieferanten: LIEFERANTEN },
  );
  console.log(
    `Saat: ${ARTIKEL} Artikel (${LIEFERANTEN} Lieferanten), ${BEWEGUNGEN} Bewegungen ` +
      `in ${Date.now() - saatStart} ms`,
  );

  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const zeile = (was, xs) =>
    console.log(
      `${was.padEnd(52)} ${median(xs).toFixed(1).padStart(8)} ms (Median; ${xs.map((x) => x.toFixed(0)).join(", ")})`,
    );

  // --- Suppliers page.
  const bereit = [];
  const taste1 = [];
  const taste2 = [];
  const leeren = [];
  const suche = seite.getByPlaceholder("Lieferant, Ansprechpartner, E-Mail …");
  const taste = async (t) => {
    await seite.keyboard.press(t);
    return seite.evaluate(async () => (await window.__bench.eingabe) - window.__bench.t0);
  };
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/lieferanten");
    bereit.push(await seite.evaluate(() => window.__bench.liste));
    await suche.click();
    taste1.push(await taste("s"));
    taste2.push(await taste("t"));
    await taste("Backspace");
    // From the few rows of "s" back to all 500.
    leeren.push(await taste("Backspace"));
  }

  // --- Purchasing page.
  const erstesBild = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/einkauf");
    erstesBild.push(await seite.evaluate(() => window.__bench.liste));
  }

  // A booking in another tab, through the store code, until the row shows the new stock here.
  const andere = await kontext.newPage();
  await andere.goto("/impressum");
  await andere.addScriptTag({ content: await buendeln("./einkauf-seite.ts") });
  // The page under measurement is the one in front, as for a user watching it.
  await seite.bringToFront();
  const neuRechnen = [];
  for (let r = 0; r < RUNDEN; r++) {
    // A receipt on the first row shown: its stock cell changes, or the row moves away.
    const nummer = await seite.evaluate(() => {
      const nr = document.querySelector("tbody tr[data-index] td:nth-child(2) .font-mono");
      const text = nr.textContent;
      const zelle = () =>
        [...document.querySelectorAll("tbody tr")].find((tr) => tr.textContent.includes(text))
          ?.children[2]?.textContent;
      const vorher = zelle();
      window.__bench.p = window.__bench
        .warte(() => zelle() !== vorher)
        .then((t) => performance.timeOrigin + t);
      return text;
    });
    const id = Number(nummer.slice("ART-".length));
    const festgeschrieben = await andere.evaluate((i) => window.benchEinkauf.buchen(i, 1), id);
    neuRechnen.push((await seite.evaluate(() => window.__bench.p)) - festgeschrieben);
    await seite.waitForTimeout(500);
  }
  await andere.close();

  // A goods receipt of every listed line (200), with the longest main-thread block meanwhile.
  await seite.goto("/einkauf");
  await seite.evaluate(() => window.__bench.liste);
  const auswahl = await seite.getByRole("button", { name: /^Bestellungen drucken/ }).innerText();
  await seite.evaluate(() => {
    window.confirm = () => true;
    const b = { langAufgaben: 0, laengste: 0, luecke: 0, laeuft: true };
    window.__block = b;
    new PerformanceObserver((l) => {
      for (const e of l.getEntries()) {
        b.langAufgaben += 1;
        b.laengste = Math.max(b.laengste, e.duration);
      }
    }).observe({ type: "longtask" });
    let letzte = performance.now();
    const bild = (t) => {
      b.luecke = Math.max(b.luecke, t - letzte);
      letzte = t;
      if (b.laeuft) requestAnimationFrame(bild);
    };
    requestAnimationFrame(bild);
    window.__bench.p = window.__bench.warte(() =>
      document.body.textContent.includes("Nichts zu bestellen"),
    );
  });
  const start = await seite.evaluate(() => performance.now());
  await seite.getByRole("button", { name: "Wareneingang buchen" }).click();
  const ende = await seite.evaluate(() => window.__bench.p);
  const block = await seite.evaluate(() => {
    window.__block.laeuft = false;
    return window.__block;
  });

  console.log("");
  zeile("„/lieferanten“: Navigation → Zeilen gemalt", bereit);
  zeile("Lieferantensuche: 1. Taste („s“) → gemalt", taste1);
  zeile("Lieferantensuche: 2. Taste („st“) → gemalt", taste2);
  zeile(`Lieferantensuche: leeren → alle ${LIEFERANTEN} wieder da, gemalt`, leeren);
  zeile("„/einkauf“: Navigation → Liste gemalt", erstesBild);
  zeile("Buchung in anderem Tab → „/einkauf“ neu gemalt", neuRechnen);
  festhaltenSeite("lieferanten_nav", median(bereit));
  festhaltenSeite("einkauf_nav", median(erstesBild));
  console.log(
    `Wareneingang (${auswahl}): Klick → leere Liste gemalt ${(ende - start).toFixed(0)} ms; ` +
      `längster Block ${block.laengste.toFixed(0)} ms (${block.langAufgaben} lange Aufgaben ≥ 50 ms), ` +
      `längste Lücke zwischen zwei Bildern ${block.luecke.toFixed(0)} ms`,
  );
} finally {
  await beenden();
}
