// The evaluation page and the quick search palette in the desktop program: the sample data's
// figures, the report in its own window, and Ctrl+K to an article.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Key } from "webdriverio";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/auswertung");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

describe("Auswertung und Blitzsuche im Desktopprogramm", () => {
  it("zeigt die Zahlen der Beispieldaten und öffnet den Bericht als PDF im eigenen Fenster", async () => {
    // Amounts carry a no-break space before the euro sign.
    await p.textAbwarten(/1\.784,48\s€/);
    await p.textAbwarten(/297,41\s€/);
    await p.link("1. Tischlerei Tiedholm");
    await p.link("1. PE-HD Platte 10 mm (2×1 m)");

    const haupt = await p.browser.getWindowHandle();
    await (await p.knopf("Bericht als PDF")).click();
    const fenster = await p.bis(
      async () => (await p.browser.getWindowHandles()).find((h) => h !== haupt),
      "das Fenster des Berichts",
    );
    await p.browser.switchToWindow(fenster);
    // A window just opened names no address (or the blank page) until its own load has begun.
    const adresse = await p.bis(async () => {
      const url = await p.browser.getUrl();
      return url !== "" && url !== "about:blank" && url;
    }, "die Adresse des Berichtsfensters");
    expect(adresse).toMatch(/^blob:norvelta:\/\/localhost\//);
    await p.browser.closeWindow();
    await p.browser.switchToWindow(haupt);
  });

  it("springt mit Strg+K zu einem Artikel und filtert die Artikelseite danach", async () => {
    await p.browser.keys([Key.Ctrl, "k"]);
    const palette = await p.dialog("Blitzsuche");
    const feld = await p.feld("Blitzsuche", palette);
    await p.bis(async () => (await feld.isFocused()) || null, "den Fokus im Suchfeld");
    await feld.addValue("r-1001");
    await p.textAbwarten("R-1001 · Bestand", palette);
    await p.browser.keys([Key.Enter]);
    await p.weg(palette);
    await p.bis(
      async () => (await p.browser.getUrl()).endsWith("/artikel?q=R-1001"),
      "die Artikelseite mit der Suche",
    );
    const suche = await p.feld("Suchen");
    await p.bis(async () => (await suche.getValue()) === "R-1001", "„R-1001“ im Suchfeld");

    // Chosen again while the page is open: the search comes back after it was changed.
    await p.eingeben(suche, "Platte");
    await p.browser.keys([Key.Ctrl, "k"]);
    const wieder = await p.dialog("Blitzsuche");
    await (await p.feld("Blitzsuche", wieder)).addValue("r-1001");
    await p.textAbwarten("R-1001 · Bestand", wieder);
    await p.browser.keys([Key.Enter]);
    await p.bis(async () => (await suche.getValue()) === "R-1001", "„R-1001“ erneut im Suchfeld");
  });
});
