#!/usr/bin/env node
// Fills fresh databases with the demo data set in real Chromium, books and cancels its open
// order, and prints the times with the resulting record counts. Prints figures; asserts nothing.
// Needs no export: the bundle is served from memory.
import http from "node:http";
import { chromiumStarten } from "../tools/chromium.mjs";
import { buendeln } from "./buendeln.mjs";

const code = await buendeln("./demo-eintrag.ts");
const server = http.createServer((anfrage, antwort) => {
  const skript = anfrage.url === "/bundle.js";
  antwort.writeHead(200, { "content-type": skript ? "text/javascript" : "text/html" });
  // The bundled React reads process.env.NODE_ENV, as in the other bundled benchmarks.
  const seite =
    '<!doctype html><script>window.process = { env: { NODE_ENV: "production" } };</script>' +
    '<script src="/bundle.js"></script>';
  antwort.end(skript ? code : seite);
});
await new Promise((fertig) => server.listen(0, "127.0.0.1", fertig));

const browser = await chromiumStarten();
try {
  const seite = await browser.newPage();
  await seite.goto(`http://127.0.0.1:${server.address().port}/`);
  const ms = (x) => `${x.toFixed(0)} ms`;
  for (let lauf = 1; lauf <= 3; lauf += 1) {
    const r = await seite.evaluate((n) => window.bench.messen(`bench-demo-${n}`), lauf);
    console.log(`Lauf ${lauf}: demoFuellen ${ms(r.fuellenMs)}`, JSON.stringify(r.anzahl));
    console.log(
      `  auftragBuchen ${ms(r.buchenMs)}, auftragStornieren ${ms(r.stornoMs)}`,
      JSON.stringify(r.nachStorno),
    );
    console.log(`  zwei Füllungen zugleich ${ms(r.zweiMs)}`, JSON.stringify(r.zweiAnzahl));
  }
} finally {
  await browser.close();
  server.close();
}
