// A restore in the desktop program, left for another page while it writes: that page says the
// data are being replaced instead of standing empty, a booking there cannot reach the old data,
// and afterwards the page shows the new data and the settings page takes a new restore.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { sicherungsArtikel, sicherungsZugang } from "./sicherungsdatei";
import { demoStarten } from "./wege";

// Enough movements that the restore writes for a few seconds in WebKit.
const ARTIKEL = 400;
const BEWEGUNGEN = 40_000;

let umgebung: Umgebung;
let p: Programm | undefined;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

function sicherung(): string {
  const t = "2026-12-01T08:00:00.000Z";
  return JSON.stringify({
    app: "quandor",
    version: 5,
    exportedAt: t,
    sections: [{ id: 1, name: "Nachher", farbe: "#fbbf24", createdAt: t }],
    articles: Array.from({ length: ARTIKEL }, (_, i) =>
      sicherungsArtikel(i + 1, `NACH-${i + 1}`, `NACH Artikel ${i + 1}`, t),
    ),
    movements: Array.from({ length: BEWEGUNGEN }, (_, i) =>
      sicherungsZugang(i + 1, (i % ARTIKEL) + 1, `NACH-${(i % ARTIKEL) + 1} · NACH Artikel`, t),
    ),
  });
}

describe("Daten ersetzen im Desktopprogramm", () => {
  it(
    "zeigt während einer Wiederherstellung auf jeder Seite, dass die Daten ersetzt werden, und danach die neuen",
    { timeout: 180_000 },
    async () => {
      p = await programmStarten(umgebung);
      const q: Programm = p;
      await demoStarten(q, "/einstellungen");
      const pfad = join(umgebung.wurzel, "sicherung.json");
      writeFileSync(pfad, sicherung());

      const gewaehlt = (await q.browser.$('input[aria-label="Sicherungsdatei"]')).addValue(pfad);
      await q.dialogBeantworten({
        text: "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?",
      });
      await gewaehlt;
      await q.textAbwarten("Die Daten werden ersetzt");

      // Another page meanwhile: the notice with the job, not an empty content area.
      await (await q.link("Artikel")).click();
      await q.bis(async () => (await q.browser.getUrl()).endsWith("/artikel"), "die Artikelseite");
      const seite = await q.browser.execute(
        () => document.querySelector("main, body")!.textContent,
      );
      expect(seite).toContain("Die Daten werden ersetzt");
      expect(seite).toContain("Wiederherstellung einer Sicherung");

      // Afterwards the page mounts afresh with the restored data, and the end is told here.
      await q.textAbwarten("Sicherung erfolgreich wiederhergestellt. ✓");
      await q.textAbwarten("NACH Artikel 1");
      expect((await q.tabelle("norvelta-demo", "articles")).length).toBe(ARTIKEL);

      await (await q.link("Einstellungen")).click();
      const knopf = await q.knopf("Sicherung wiederherstellen");
      await q.bis(() => knopf.isEnabled(), "einen freien Knopf „Sicherung wiederherstellen“");
    },
  );
});
