#!/usr/bin/env node
// The cloud sync of a large data set in real Chromium against the tests' own sync service on
// 127.0.0.1: the fingerprint, building and sending the upload, downloading and restoring it, and
// a step that finds nothing to do. Prints figures; asserts nothing. Needs the export: `make web`.
// The browser keeps its profile on disk, as a device does; the settings benchmark restores its
// backup file in a memory-only context, where the database writes the same records in about
// half the time. Most of the load is that writing: the line printed shows how long the download,
// the parsing, the check and the clearing took before the first batch was written.
import { syncDienstStarten } from "../test/sync-dienst.mjs";
import { exportMitProfil } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { festhalten } from "./groessen.mjs";

const UMFANG = {
  sektionen: 40,
  artikel: 20_000,
  bewegungen: 200_000,
  auftraege: 5_000,
  werkzeuge: 500,
  verleihe: 0,
  inventuren: 0,
  positionen: 0,
  fotos: 0,
};
const RUNDEN = 5;
const KONTO = {
  id: "be4c4ba5e000",
  name: "Bench",
  email: "bench@beispiel.example",
  pwHash: "",
  salz: "",
  seit: "2026-01-02T10:00:00.000Z",
  rolle: "nutzer",
  cloudToken: "be".repeat(32),
};

const ms = (x) => `${x.toFixed(0)} ms`;
const median = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];
const aufgabe = (m) => (m.laengsteAufgabe ? ms(m.laengsteAufgabe) : "keine über 50 ms");

const dienst = await syncDienstStarten(0);
const skript = await buendeln("./sync-seite.ts", { NORVELTA_WEBSEITE_URL: dienst.url });
const { kontext, url, beenden } = await exportMitProfil();
try {
  await kontext.addInitScript((k) => {
    localStorage.setItem("norvelta.konten", JSON.stringify([k]));
    localStorage.setItem("norvelta.aktiv", k.id);
  }, KONTO);
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/404.html");
  await seite.addScriptTag({ content: skript });
  const name = "bench-sync";
  const t0 = Date.now();
  await seite.evaluate(([n, z]) => window.benchSync.fuellen(n, z), [name, UMFANG]);
  console.log(
    `Cloud-Abgleich: ${UMFANG.artikel} Artikel, ${UMFANG.bewegungen} Bewegungen, ` +
      `${UMFANG.auftraege} Aufträge, ${UMFANG.werkzeuge} Werkzeuge gegen den Test-Dienst ` +
      `(gefüllt in ${((Date.now() - t0) / 1000).toFixed(1)} s)`,
  );

  const fp = [];
  for (let r = 0; r < RUNDEN; r++) {
    fp.push(await seite.evaluate((n) => window.benchSync.fingerabdruck(n), name));
  }
  // The first fingerprint of a page load reads the three timed tables; later ones follow them.
  console.log(`  Fingerabdruck, erster der Seite: ${ms(fp[0].dauer)}`);
  console.log(
    `  Fingerabdruck (Ziel ≤ 300 ms): Median ${ms(median(fp.map((m) => m.dauer)))} ` +
      `(${fp.map((m) => ms(m.dauer)).join(", ")}), längste Aufgabe ${aufgabe(fp.at(-1))}`,
  );

  festhalten("normal", "fingerabdruck", median(fp.map((m) => m.dauer)));

  const bau = await seite.evaluate((n) => window.benchSync.aufbauen(n), name);
  const hoch = await seite.evaluate((n) => window.benchSync.hochladen(n), name);
  const kopie = dienst.kopie(KONTO.email, KONTO.cloudToken);
  console.log(
    `  Hochladen (Ziel ≤ 3 s): ${ms(hoch.dauer)} gesamt, die Sicherung allein als Text gebaut etwa ${ms(bau.dauer)}; ` +
      `${(kopie.groesse / 1048576).toFixed(1)} MB, längste Aufgabe ${aufgabe(hoch)}`,
  );

  festhalten("normal", "cloud_hoch", hoch.dauer);

  const runter = await seite.evaluate((n) => window.benchSync.herunterladen(n), name);
  console.log(
    `  Herunterladen und Einspielen (Ziel ≤ 10 s): ${ms(runter.dauer)}, davon bis zum ersten ` +
      `geschriebenen Stapel (Download, Prüfung, Leeren) ${ms(runter.ersterStapel)}; ` +
      `längste Aufgabe ${aufgabe(runter)}`,
  );

  festhalten("normal", "cloud_laden", runter.dauer);

  // The floor under the load: the browser alone writing the same records, on the same disk.
  await seite.addScriptTag({ content: await buendeln("./boden-seite.ts") });
  const boden = await seite.evaluate((n) => window.benchBoden.messen(n), name);
  console.log(
    `  IndexedDB allein: dieselben ${boden.datensaetze} Datensätze in einer Transaktion in eine ` +
      `leere Datenbank schreiben: ${ms(boden.schreiben)}`,
  );
  festhalten("normal", "cloud_boden", boden.schreiben);

  const ticks = await seite.evaluate(([n, r]) => window.benchSync.leereTicks(n, r), [name, RUNDEN]);
  console.log(
    `  Schritt ohne Änderung: Median ${ms(median(ticks.map((m) => m.dauer)))} ` +
      `(${ticks.map((m) => `${m.ergebnis.getan ?? m.ergebnis.art}`).join(", ")}), ` +
      `längste Aufgabe ${aufgabe(ticks.at(-1))}`,
  );
  festhalten("normal", "sync_leer", median(ticks.map((m) => m.dauer)));
} finally {
  await beenden();
  await dienst.beenden();
}
