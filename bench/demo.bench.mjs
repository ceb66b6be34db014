// Fills fresh databases with the demo data set in real Chromium, books and cancels its open
// order, and prints the times with the resulting record counts. Prints figures only; asserts nothing.
// Run: node bench/demo.bench.mjs
import http from "node:http";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { build } from "vite";

const wurzel = fileURLToPath(new URL("..", import.meta.url));

const ergebnis = await build({
  root: wurzel,
  configFile: false,
  logLevel: "silent",
  resolve: { alias: { "@": wurzel } },
  define: { "process.env.NODE_ENV": '"production"' },
  build: {
    write: false,
    minify: false,
    lib: { entry: "bench/demo-eintrag.ts", formats: ["iife"], name: "demoBench" },
  },
});
const code = [ergebnis].flat()[0].output[0].code;

const server = http.createServer((anfrage, antwort) => {
  if (anfrage.url === "/bundle.js") {
    antwort.writeHead(200, { "content-type": "text/javascript" });
    antwort.end(code);
  } else {
    antwort.writeHead(200, { "content-type": "text/html" });
    antwort.end('<!doctype html><script src="/bundle.js"></script>');
  }
});
await new Promise((fertig) => server.listen(0, "127.0.0.1", fertig));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  args: ["--headless", "--no-sandbox", "--disable-gpu"],
});
try {
  const seite = await browser.newPage();
  await seite.goto(url);
  for (let lauf = 1; lauf <= 3; lauf += 1) {
    const r = await seite.evaluate((n) => window.demoBench.messen(`bench-demo-${n}`), lauf);
    const ms = (x) => `${x.toFixed(0)} ms`;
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
