#!/usr/bin/env node
// The plan page on a large data set in real Chromium: navigation to the painted hall, one pointer
// move of a 2D drag, the analysis after a booking elsewhere, frames per second while turning the
// hall. Prints figures; asserts nothing. Needs the export: `make web`.
/* global requestAnimationFrame, setTimeout, performance, MutationObserver, PerformanceObserver, PointerEvent */
import { readFile } from "node:fs/promises";
import { performance as knotenZeit } from "node:perf_hooks";
import vm from "node:vm";
import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";

const Z = { artikel: 20_000, orte: 400, bewegungen: 200_000, tage: 1_100, regale: 60 };
const REGALE_DREHEN = 100;
const RUNDEN = 5;
const ZUEGE = 40;

const ms = (x) => `${x.toFixed(1)} ms`;
const median = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];

// The analysis alone in node: the shelf mapping computed on every call, or kept.
{
  const code = await buendeln("./laufweg-node.ts");
  const kontext = { performance: knotenZeit, Date, console };
  vm.createContext(kontext);
  vm.runInContext(code + ";globalThis.bench = bench;", kontext);
  for (const behalten of [false, true]) {
    const zeiten = kontext.bench.laufwegMessen(Z.regale, Z.artikel, 11_000, RUNDEN, behalten);
    console.log(
      `berechneLaufweg (node): ${Z.regale} Regale, ${Z.artikel} Artikel, 11000 Bewegungen, ` +
        `${behalten ? "Zuordnung behalten" : "Zuordnung je Aufruf"}: Median ${ms(median(zeiten))}`,
    );
  }
}

const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(() => {
    // The bench bundle carries React through the store's hooks module; the export has its own.
    window.process = { env: { NODE_ENV: "production" } };
  });
  const skript = await buendeln("./lagerplan-seite.ts");
  const seite = await kontext.newPage();
  // The 2D grid whole in the window, so that a drag stays inside it.
  await seite.setViewportSize({ width: 1600, height: 1000 });
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  seite.on("dialog", (d) => void d.dismiss());
  await seite.goto("/impressum");
  await seite.addScriptTag({ content: skript });
  const t0 = Date.now();
  const { imFenster } = await seite.evaluate((z) => window.benchPlan.fuellen(z), Z);
  console.log(
    `Datenbestand: ${Z.artikel} Artikel an ${Z.orte} Lagerorten, ${Z.bewegungen} Bewegungen ` +
      `(${imFenster} in den letzten 60 Tagen), Plan mit ${Z.regale} Regalen ` +
      `(gefüllt in ${((Date.now() - t0) / 1000).toFixed(1)} s)`,
  );

  const hallenBereit = () =>
    seite.evaluate(() =>
      window.__bench.warte(
        () =>
          document.querySelector('[title^="Regal 0. · "]') !== null &&
          document.querySelector("section table tbody tr") !== null,
      ),
    );
  const navigation = [];
  for (let r = 0; r < RUNDEN; r++) {
    await seite.goto("/lagerplan");
    navigation.push(await hallenBereit());
  }
  console.log(
    `/lagerplan Navigation → 3D-Halle und Analyse gemalt: Median ${ms(median(navigation))} ` +
      `(${navigation.map(ms).join(", ")}; Ziel ≤ 2000 ms)`,
  );

  // One move of a 2D drag, after a real press on a shelf: from the pointer event to the shelf
  // at its new place, laid out. The moves come from the page itself, one a frame, so that the
  // figure is the work of one move and not the wait for the next frame of real input.
  await seite.getByRole("button", { name: "2D bearbeiten" }).click();
  const regal = seite.locator('[title^="Regal 5. · "]');
  const box = await regal.boundingBox();
  await seite.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await seite.mouse.down();
  const zug = await seite.evaluate(
    async ({ zuege, x0, y }) => {
      let laengster = 0;
      new PerformanceObserver((l) => {
        for (const e of l.getEntries()) laengster = Math.max(laengster, e.duration);
      }).observe({ type: "long-animation-frame" });
      const el = document.querySelector('[title^="Regal 5. · "]');
      const dauern = [];
      let x = x0;
      for (let i = 0; i < zuege; i++) {
        x += i % 10 < 5 ? 52 : -52;
        const verschoben = new Promise((ok) => {
          const mo = new MutationObserver(() => {
            mo.disconnect();
            ok();
          });
          mo.observe(el, { attributes: true, attributeFilter: ["style"] });
        });
        const t0 = performance.now();
        el.dispatchEvent(
          new PointerEvent("pointermove", {
            bubbles: true,
            pointerId: 1,
            pointerType: "mouse",
            isPrimary: true,
            clientX: x,
            clientY: y,
            buttons: 1,
          }),
        );
        await verschoben;
        el.getBoundingClientRect();
        dauern.push(performance.now() - t0);
        await new Promise((ok) => requestAnimationFrame(ok));
      }
      await new Promise((ok) => setTimeout(ok, 100));
      return { dauern, laengster };
    },
    { zuege: ZUEGE, x0: box.x + box.width / 2, y: box.y + box.height / 2 },
  );
  await seite.mouse.up();
  console.log(
    `Ziehen im 2D-Editor, ein Zeigerschritt bis zur neuen Stelle (gelayoutet): Median ${ms(median(zug.dauern))}, ` +
      `längster ${ms(Math.max(...zug.dauern))} (${zug.dauern.length} Schritte); längste Aufgabe ` +
      `(Frame über 50 ms): ${zug.laengster ? ms(zug.laengster) : "keine"} (Ziel ≤ 16 ms)`,
  );

  await seite.addScriptTag({ content: skript });
  const buchung = [];
  const imDom = [];
  for (let r = 0; r < RUNDEN; r++) {
    const b = await seite.evaluate(() => window.benchPlan.buchenBisAnalyse());
    buchung.push(b.bild);
    imDom.push(b.dom);
  }
  console.log(
    `Buchung anderswo festgeschrieben → Analyse neu gemalt: Median ${ms(median(buchung))} ` +
      `(${buchung.map(ms).join(", ")}); im DOM nach ${ms(median(imDom))} (Ziel ≤ 150 ms)`,
  );

  await seite.evaluate((n) => window.benchPlan.planSetzen(n), REGALE_DREHEN);
  await seite.goto("/lagerplan");
  await hallenBereit();
  const drehen = await readFile(new URL("./halle-drehen.js", import.meta.url), "utf8");
  const fps = JSON.parse(await seite.evaluate(`(async () => {${drehen}})()`));
  console.log(
    `3D-Halle drehen (${fps.regale} Regale, Chromium): ${fps.fps.toFixed(1)} Bilder/s, ` +
      `längstes Bild ${ms(fps.laengstesBildMs)}${fps.gedreht ? "" : " (NICHT gedreht)"} (Ziel ≥ 30)`,
  );
} finally {
  await beenden();
}
