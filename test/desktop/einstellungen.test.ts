// Settings in the desktop program: the theme chosen survives a restart of the program, and the
// program ends when the session's view closes; the page's main road from a module switch to
// deleting all stock data, with the backup landing in the Downloads folder.
import { writeFileSync } from "node:fs";
import { join } from "node:path";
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

/** The settings card headed `titel`: each card has its own "Speichern". Waits for the page to
 * show it (with the sample data already there, the page may still be mounting). */
const karte = async (q: Programm, titel: string) => {
  const auswahl = q.browser.$(`//section[.//h2[normalize-space()="${titel}"]]`);
  await auswahl.waitForExist({ timeout: 30_000, timeoutMsg: `Karte „${titel}“ erschien nicht` });
  return auswahl.getElement();
};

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

  it("schaltet ein Modul ab, legt eine Sektion an, sichert in den Download-Ordner, löscht alle Lagerdaten und spielt die Sicherung zurück", async () => {
    // On the profile the restart above left, as a user meets it: pages left by full page loads
    // once kept their open transactions, and the deletion waited for ever.
    p ??= await programmStarten(umgebung);
    const q = p;
    await demoStarten(q, "/einstellungen");
    const db = "norvelta-demo";

    const funktionen = await karte(q, "Funktionen");
    await q.textAbwarten("9 von 9 aktiv", funktionen);
    await (await q.knopf("Werkzeug-Verleih ausschalten", funktionen)).click();
    await q.textAbwarten("8 von 9 aktiv", funktionen);
    await q.bis(
      async () =>
        !(
          await q.browser.execute(() => document.querySelector("aside nav")?.textContent ?? "")
        ).includes("Werkzeug"),
      "die Navigation ohne den Werkzeug-Verleih",
    );

    const sektionen = await karte(q, "Sektionen verwalten");
    await q.eingeben(await q.feld("Name der neuen Sektion", sektionen), "Regale");
    await (await q.knopf("Farbe #38bdf8", sektionen)).click();
    await (await q.knopf("Anlegen", sektionen)).click();
    type Sektion = { name: string; farbe: string };
    const neu = await q.bis(
      async () => (await q.tabelle<Sektion>(db, "sections")).find((s) => s.name === "Regale"),
      "die neue Sektion",
    );
    expect(neu.farbe).toBe("#38bdf8");

    const ki = await karte(q, "KI-Assistent");
    const prefix = await q.browser.execute(
      () => document.querySelector<HTMLInputElement>("input[type=password]")!.placeholder,
    );
    await q.eingeben(
      await q.feld("Anthropic-API-Schlüssel", ki),
      prefix.replace("…", "") + "desktop",
    );
    await (await q.knopf("Speichern", ki)).click();
    await q.knopf("Gespeichert", ki);
    expect(await q.speicher("quandor.apikey")).toBe(prefix.replace("…", "") + "desktop");

    const artikel = await q.tabelle(db, "articles");
    const auftraege = await q.tabelle(db, "auftraege");
    await (await q.knopf("Sicherung (JSON)", await karte(q, "Daten & Sicherung"))).click();
    const { pfad, inhalt } = await q.downloadAbwarten(/^quandor-sicherung-\d{4}-\d\d-\d\d\.json$/);
    expect(pfad.startsWith(umgebung.downloads)).toBe(true);
    const sicherung = JSON.parse(inhalt.toString("utf8")) as {
      articles: unknown[];
      sections: Sektion[];
    };
    expect(sicherung.articles).toHaveLength(artikel.length);
    expect(sicherung.sections.map((s) => s.name)).toContain("Regale");

    // The notice stands for four seconds only: every notice shown is recorded.
    await q.browser.execute(() => {
      const w = window as unknown as { hinweise: string[] };
      w.hinweise = [];
      new MutationObserver(() => {
        const t = document.querySelector('[role="status"]')?.textContent;
        if (t && !w.hinweise.includes(t)) w.hinweise.push(t);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    await (await q.knopf("Alle Daten löschen", await karte(q, "Gefahrenzone"))).click();
    await q.dialogBeantworten({
      text: "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
    });
    await q.dialogBeantworten({
      text: "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
    });
    await q.bis(
      async () => (await q.tabelle(db, "articles")).length === 0,
      "das Ende aller Artikel",
    );
    await q.bis(
      () =>
        q.browser.execute(() =>
          (window as unknown as { hinweise: string[] }).hinweise.includes(
            "Alle Daten wurden gelöscht.",
          ),
        ),
      "den Hinweis „Alle Daten wurden gelöscht.“",
    );
    expect(await q.tabelle(db, "sections")).toEqual([]);
    expect(await q.tabelle(db, "movements")).toEqual([]);
    expect(await q.tabelle(db, "auftraege")).toHaveLength(auftraege.length);

    // The file saved above, chosen for the restore (the host's chooser is a GTK dialog outside
    // the page, so the file goes to the input): the deleted stock comes back whole.
    // The choice opens the page's question at once: it is answered while the choice still waits.
    const gewaehlt = (await q.browser.$('input[aria-label="Sicherungsdatei"]')).addValue(pfad);
    await q.dialogBeantworten({
      text: "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?",
    });
    await gewaehlt;
    await q.bis(
      () =>
        q.browser.execute(() =>
          (window as unknown as { hinweise: string[] }).hinweise.includes(
            "Sicherung erfolgreich wiederhergestellt. ✓",
          ),
        ),
      "den Hinweis „Sicherung erfolgreich wiederhergestellt. ✓“",
    );
    expect(await q.tabelle(db, "articles")).toEqual(artikel);
    expect((await q.tabelle<Sektion>(db, "sections")).map((s) => s.name)).toContain("Regale");
  });

  it("importiert eine Windows-1252-Datei mit Kommas aus einem anderen Tabellenprogramm mit ihren Umlauten", async () => {
    const u = await umgebungAnlegen();
    const q = await programmStarten(u);
    try {
      await demoStarten(q, "/einstellungen");
      const text = 'Artikelnummer,Name,Sektion,Menge\r\nÖ-1,"Größe Ä, 1/2 €",Bleche,3\r\n';
      const bytes = Buffer.from(Array.from(text, (z) => (z === "€" ? 0x80 : z.charCodeAt(0))));
      const pfad = join(u.wurzel, "excel.csv");
      writeFileSync(pfad, bytes);
      // The host's file chooser is a GTK dialog outside the page: the file goes to the input.
      await (await q.browser.$('input[aria-label="CSV-Datei"]')).addValue(pfad);
      type Artikel = { artikelnummer: string; name: string; menge: number };
      const neu = await q.bis(
        async () =>
          (await q.tabelle<Artikel>("norvelta-demo", "articles")).find(
            (a) => a.artikelnummer === "Ö-1",
          ),
        "den importierten Artikel",
      );
      expect(neu).toMatchObject({ name: "Größe Ä, 1/2 €", menge: 3 });
      await q.oeffnen("/artikel");
      await q.textAbwarten("Größe Ä, 1/2 €");
    } finally {
      await q.beenden();
      await u.entfernen();
    }
  });
});
