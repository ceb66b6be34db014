// Settings in the desktop program: the theme chosen survives a restart of the program, and the
// program ends when the session's view closes; the page's main road from a module switch to
// deleting all stock data, with the backup landing in the Downloads folder.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm | undefined;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

/** The settings card headed `titel`: each card has its own "Speichern". */
const karte = (q: Programm, titel: string) =>
  q.browser.$(`//section[.//h2[normalize-space()="${titel}"]]`).getElement();

const theme = (q: Programm) =>
  q.browser.execute(() => document.documentElement.dataset.theme ?? "dunkel");

describe("Einstellungen im Desktopprogramm", () => {
  it("behält das helle Farbschema über einen Neustart des Programms", async () => {
    p = await programmStarten(umgebung);
    await demoStarten(p, "/einstellungen");
    expect(await theme(p)).toBe("dunkel");
    await (await p.knopf("Hell")).click();
    await p.bis(async () => (await theme(p!)) === "light", "das helle Farbschema");

    // Closing the driven view right after the change ends the program; the next start finds
    // the stored theme.
    expect(await p.beenden()).toBe(true);
    p = await programmStarten(umgebung);
    await p.bis(
      async () => (await p!.browser.getUrl()).startsWith("norvelta://"),
      "die erste Seite",
    );
    expect(await theme(p)).toBe("light");
    expect(await p.speicher("quandor.theme")).toBe("light");
  });

  it("schaltet ein Modul ab, legt eine Sektion an, sichert in den Download-Ordner und löscht alle Lagerdaten", async () => {
    p ??= await programmStarten(umgebung);
    await demoStarten(p, "/einstellungen");
    const db = "norvelta-demo";

    const funktionen = await karte(p, "Funktionen");
    await p.textAbwarten("9 von 9 aktiv", funktionen);
    await (await p.knopf("Werkzeug-Verleih ausschalten", funktionen)).click();
    await p.textAbwarten("8 von 9 aktiv", funktionen);
    await p.bis(
      async () =>
        !(
          await p!.browser.execute(() => document.querySelector("aside nav")?.textContent ?? "")
        ).includes("Werkzeug"),
      "die Navigation ohne den Werkzeug-Verleih",
    );

    const sektionen = await karte(p, "Sektionen verwalten");
    await p.eingeben(await p.feld("Name der neuen Sektion", sektionen), "Regale");
    await (await p.knopf("Farbe #38bdf8", sektionen)).click();
    await (await p.knopf("Anlegen", sektionen)).click();
    type Sektion = { name: string; farbe: string };
    const neu = await p.bis(
      async () => (await p!.tabelle<Sektion>(db, "sections")).find((s) => s.name === "Regale"),
      "die neue Sektion",
    );
    expect(neu.farbe).toBe("#38bdf8");

    const ki = await karte(p, "KI-Assistent");
    const prefix = await p.browser.execute(
      () => document.querySelector<HTMLInputElement>("input[type=password]")!.placeholder,
    );
    await p.eingeben(
      await p.feld("Anthropic-API-Schlüssel", ki),
      prefix.replace("…", "") + "desktop",
    );
    await (await p.knopf("Speichern", ki)).click();
    await p.knopf("Gespeichert", ki);
    expect(await p.speicher("quandor.apikey")).toBe(prefix.replace("…", "") + "desktop");

    const artikel = await p.tabelle(db, "articles");
    const auftraege = await p.tabelle(db, "auftraege");
    await (await p.knopf("Sicherung (JSON)", await karte(p, "Daten & Sicherung"))).click();
    const { pfad, inhalt } = await p.downloadAbwarten(/^quandor-sicherung-\d{4}-\d\d-\d\d\.json$/);
    expect(pfad.startsWith(umgebung.downloads)).toBe(true);
    const sicherung = JSON.parse(inhalt.toString("utf8")) as {
      articles: unknown[];
      sections: Sektion[];
    };
    expect(sicherung.articles).toHaveLength(artikel.length);
    expect(sicherung.sections.map((s) => s.name)).toContain("Regale");

    await (await p.knopf("Alle Daten löschen", await karte(p, "Gefahrenzone"))).click();
    await p.dialogBeantworten({
      text: "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
    });
    await p.dialogBeantworten({
      text: "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
    });
    await p.textAbwarten("Alle Daten wurden gelöscht.");
    expect(await p.tabelle(db, "articles")).toEqual([]);
    expect(await p.tabelle(db, "sections")).toEqual([]);
    expect(await p.tabelle(db, "movements")).toEqual([]);
    expect(await p.tabelle(db, "auftraege")).toHaveLength(auftraege.length);
  });
});
