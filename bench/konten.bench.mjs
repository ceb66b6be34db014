#!/usr/bin/env node
// Registration and login time in Chromium against the served export (needs `make web`).
// Prints figures, asserts nothing. Run: node bench/konten.bench.mjs [runs]
/* global performance, crypto, TextEncoder -- Node and the page both provide them */
import { existsSync } from "node:fs";
import { exportImBrowser } from "./browser.mjs";

const LAEUFE = Number(process.argv[2] ?? 7);
if (!existsSync(".next-export/index.html")) {
  console.error("Kein Export gefunden: zuerst `make web` ausführen.");
  process.exit(1);
}

const { browser, url: basis, beenden } = await exportImBrowser();

const median = (werte) => {
  const s = [...werte].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};
const zeile = (name, werte) =>
  console.log(
    `${name.padEnd(44)} median ${median(werte).toFixed(0).padStart(5)} ms   ` +
      `min ${Math.min(...werte)
        .toFixed(0)
        .padStart(5)} ms   max ${Math.max(...werte)
        .toFixed(0)
        .padStart(5)} ms`,
  );

// Clicking submit until the dashboard page load has finished: the derivations, the storage
// writes and the full page load that binds the new identity.
async function bisDashboard(seite, knopf) {
  const start = performance.now();
  await Promise.all([seite.waitForURL("**/dashboard", { waitUntil: "load" }), knopf.click()]);
  return performance.now() - start;
}

const registrierung = [];
const anmeldung = [];
const ableitung = [];
try {
  for (let i = 0; i < LAEUFE; i++) {
    const kontext = await browser.newContext({ baseURL: basis });
    const seite = await kontext.newPage();
    await seite.goto("/registrieren");
    await seite.getByLabel("E-Mail *").fill(`bench${i}@tessmar.de`);
    await seite.getByLabel("Passwort *", { exact: true }).fill("geheim123");
    await seite.getByLabel("Passwort wiederholen *").fill("geheim123");
    registrierung.push(
      await bisDashboard(seite, seite.getByRole("button", { name: "Kostenloses Konto erstellen" })),
    );

    await seite.evaluate(() => localStorage.removeItem("norvelta.aktiv"));
    await seite.goto("/registrieren?modus=anmelden");
    await seite.getByText("Noch kein Konto?").waitFor();
    await seite.getByLabel("E-Mail *").fill(`bench${i}@tessmar.de`);
    await seite.getByLabel("Passwort *", { exact: true }).fill("geheim123");
    anmeldung.push(
      await bisDashboard(seite, seite.getByRole("button", { name: "Anmelden", exact: true })),
    );

    ableitung.push(
      await seite.evaluate(async () => {
        const schluessel = await crypto.subtle.importKey(
          "raw",
          new TextEncoder().encode("geheim123"),
          "PBKDF2",
          false,
          ["deriveBits"],
        );
        const t = performance.now();
        await crypto.subtle.deriveBits(
          { name: "PBKDF2", hash: "SHA-256", salt: new Uint8Array(16), iterations: 100_000 },
          schluessel,
          256,
        );
        return performance.now() - t;
      }),
    );
    await kontext.close();
  }
  console.log(`Konten in Chromium, ${LAEUFE} Läufe, PBKDF2-SHA-256 mit 100.000 Iterationen`);
  zeile("Registrierung (Klick bis Dashboard geladen)", registrierung);
  zeile("Anmeldung (Klick bis Dashboard geladen)", anmeldung);
  zeile("eine PBKDF2-Ableitung", ableitung);
} finally {
  await beenden();
}
