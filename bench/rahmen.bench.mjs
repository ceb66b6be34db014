#!/usr/bin/env node
/* global PerformanceObserver, performance, MutationObserver, indexedDB */
// Full page load to the first painted navigation of a working page, in real Chromium.
// Prints figures; asserts nothing. Needs the export (`make web`).
import { exportImBrowser } from "./browser.mjs";

const LAEUFE = Number(process.env.LAEUFE ?? 25);
const ID = "bench0000001";

const { browser, url, beenden } = await exportImBrowser();

function messSkript() {
  const m = (window.benchNav = {});
  new PerformanceObserver((liste) => {
    for (const e of liste.getEntries())
      if (e.name === "first-contentful-paint") m.fcp = e.startTime;
  }).observe({ type: "paint", buffered: true });
  const pruefen = () => {
    const links = [...document.querySelectorAll("aside nav a")];
    if (links.length && m.imDom === undefined) {
      m.imDom = performance.now();
    }
    if (links.length && !links.some((a) => a.textContent === "Kunden") && !m.geschaltet) {
      m.geschaltet = performance.now();
    }
  };
  new MutationObserver(pruefen).observe(document, { childList: true, subtree: true });
}

function stat(werte) {
  const s = [...werte].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `Median ${q(0.5).toFixed(1)} ms, p90 ${q(0.9).toFixed(1)} ms, min ${s[0].toFixed(1)} ms`;
}

try {
  const kontext = await browser.newContext({ baseURL: url });
  await kontext.addInitScript((id) => {
    localStorage.setItem(
      "norvelta.konten",
      JSON.stringify([
        {
          id,
          name: "Bench",
          email: "bench@beispiel.example",
          pwHash: "",
          salz: "",
          seit: "",
          rolle: "nutzer",
        },
      ]),
    );
    localStorage.setItem("norvelta.aktiv", id);
  }, ID);
  await kontext.addInitScript(messSkript);
  const seite = await kontext.newPage();

  // First load creates the account's database; then one module is switched off in it.
  await seite.goto("/inventur");
  await seite.getByRole("heading", { name: "Inventur", exact: true }).waitFor();
  await seite.evaluate(
    (name) =>
      new Promise((ok, fehler) => {
        const a = indexedDB.open(name);
        a.onsuccess = () => {
          const tx = a.result.transaction("meta", "readwrite");
          tx.objectStore("meta").put({ key: "moduleAus", wert: '["kunden"]' });
          tx.oncomplete = () => {
            a.result.close();
            ok();
          };
          tx.onerror = () => fehler(tx.error);
        };
      }),
    "norvelta-k" + ID,
  );

  const reihen = { imDom: [], fcp: [], geschaltet: [] };
  for (let i = 0; i < LAEUFE; i++) {
    await seite.goto("/inventur");
    await seite.waitForFunction(() => window.benchNav.fcp && window.benchNav.geschaltet);
    const m = await seite.evaluate(() => window.benchNav);
    for (const k of Object.keys(reihen)) reihen[k].push(m[k]);
  }
  console.log(`Rahmen: volles Laden von /inventur bis zur Navigation, ${LAEUFE} Läufe`);
  console.log(`  Navigation im DOM (vorgerendert):     ${stat(reihen.imDom)}`);
  // The navigation is prerendered, so the first contentful paint is its first paint.
  const vorFcp = reihen.imDom.filter((t, i) => t <= reihen.fcp[i]).length;
  console.log(
    `  Navigation erstmals gemalt (FCP):     ${stat(reihen.fcp)} (Navigation vor FCP im DOM: ${vorFcp}/${LAEUFE})`,
  );
  console.log(`  Navigation nach Modulschaltern (DB):  ${stat(reihen.geschaltet)}`);
} finally {
  await beenden();
}
