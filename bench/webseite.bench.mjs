#!/usr/bin/env node
/* global PerformanceObserver, performance, location, navigation, sessionStorage -- run in the page */
// The website's figures: size of the export and of every route's page and payload file (raw and
// Brotli, as the shell packs them), first contentful paint of "/" from the loopback server and
// the demo entry's hand-over to the dashboard. Prints figures; asserts nothing.
import { readdir, readFile } from "node:fs/promises";
import { join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { exportImBrowser } from "./browser.mjs";

const EXPORT = ".next-export";
const LAEUFE = 5;

const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
const br = (daten) =>
  brotliCompressSync(daten, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
const median = (werte) => [...werte].sort((a, b) => a - b)[Math.floor(werte.length / 2)];

async function dateien(ordner) {
  const eintraege = await readdir(ordner, { withFileTypes: true, recursive: true });
  return eintraege.filter((e) => e.isFile()).map((e) => join(e.parentPath, e.name));
}

async function groessen() {
  // Every page file in the export's root is a route, but for the not-found page.
  const ROUTEN = (await readdir(EXPORT))
    .filter((n) => n.endsWith(".html") && n !== "404.html")
    .map((n) => "/" + n.slice(0, -".html".length));
  let roh = 0;
  let komprimiert = 0;
  const alle = await dateien(EXPORT);
  for (const pfad of alle) {
    const daten = await readFile(pfad);
    roh += daten.length;
    komprimiert += br(daten);
  }
  console.log(`Export: ${alle.length} Dateien, ${kb(roh)} roh, ${kb(komprimiert)} Brotli`);
  console.log("Route               .html roh  .html br   .txt roh   .txt br");
  for (const route of ROUTEN) {
    const html = await readFile(join(EXPORT, route + ".html"));
    const txt = await readFile(join(EXPORT, route + ".txt"));
    const spalte = (n) => kb(n).padStart(10);
    console.log(
      `${route.padEnd(18)}${spalte(html.length)}${spalte(br(html))}${spalte(txt.length)}${spalte(br(txt))}`,
    );
  }
  const index = await readFile(join(EXPORT, "index.html"));
  console.log(`/index.html: ${kb(index.length)} (Ziel ≤ 150 KB), Brotli ${kb(br(index))}`);
  const nichtGefunden = await readFile(join(EXPORT, "404.html"));
  console.log(`/404.html: ${kb(nichtGefunden.length)}; Dateien außerhalb der Routen:`);
  const routenDateien = new Set(ROUTEN.flatMap((r) => [r + ".html", r + ".txt"]));
  const rest = (await dateien(EXPORT))
    .map((p) => "/" + relative(EXPORT, p))
    .filter((p) => !routenDateien.has(p) && !p.startsWith("/_next/") && !p.includes("/__next."));
  console.log(`  ${rest.sort().join(", ")}`);
}

async function messungen() {
  const { browser, url, beenden } = await exportImBrowser();
  try {
    const fcp = [];
    for (let lauf = 0; lauf < LAEUFE; lauf += 1) {
      const kontext = await browser.newContext();
      const seite = await kontext.newPage();
      await seite.goto(url + "/");
      fcp.push(
        await seite.evaluate(
          () =>
            new Promise((ok) => {
              new PerformanceObserver((liste) => {
                const eintrag = liste.getEntriesByName("first-contentful-paint")[0];
                if (eintrag) ok(eintrag.startTime);
              }).observe({ type: "paint", buffered: true });
            }),
        ),
      );
      await kontext.close();
    }
    console.log(
      `Erstes Bild von "/": Median ${median(fcp).toFixed(0)} ms über ${LAEUFE} Läufe (Ziel ≤ 1 s), ` +
        `einzeln ${fcp.map((x) => x.toFixed(0)).join(", ")} ms`,
    );

    // The hand-over is the navigation to "/dashboard" that the page starts once it has hydrated.
    const abDcl = [];
    const abStart = [];
    const abSkripten = [];
    for (let lauf = 0; lauf < LAEUFE; lauf += 1) {
      const kontext = await browser.newContext();
      await kontext.addInitScript(() => {
        if (location.pathname !== "/demo") return;
        navigation.addEventListener("navigate", () => {
          const [nav] = performance.getEntriesByType("navigation");
          const skripte = performance
            .getEntriesByType("resource")
            .filter((r) => r.initiatorType === "script")
            .map((r) => r.responseEnd);
          sessionStorage.setItem(
            "uebergabe",
            JSON.stringify({
              jetzt: performance.now(),
              dcl: nav.domContentLoadedEventEnd,
              skripte: Math.max(...skripte),
            }),
          );
        });
      });
      const seite = await kontext.newPage();
      await seite.goto(url + "/demo");
      await seite.waitForURL("**/dashboard");
      const { jetzt, dcl, skripte } = JSON.parse(
        await seite.evaluate(() => sessionStorage.getItem("uebergabe")),
      );
      abStart.push(jetzt);
      abSkripten.push(jetzt - skripte);
      abDcl.push(jetzt - dcl);
      await kontext.close();
    }
    // Hydration follows the last script; the hand-over is its first effect.
    console.log(
      `"/demo" übergibt an "/dashboard": Median ${median(abSkripten).toFixed(0)} ms nach dem ` +
        `letzten geladenen Skript (Ziel ≤ 300 ms nach der Hydrierung), ` +
        `${median(abDcl).toFixed(0)} ms nach DOMContentLoaded, ${median(abStart).toFixed(0)} ms ab Navigationsbeginn`,
    );
  } finally {
    await beenden();
  }
}

await groessen();
await messungen();
