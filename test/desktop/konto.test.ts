// The first road of a new user in the desktop program: register, sample data, log out and in.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

describe("Konto im Desktopprogramm", () => {
  it("registriert, lädt Beispieldaten, meldet sich ab und wieder an und findet die Daten", async () => {
    // The program opens on its start page; without an account the guard shows the sign-in.
    await p.bis(
      async () => (await p.browser.getUrl()).includes("/registrieren"),
      "die Anmeldeseite",
    );
    // Reading a database the page has not created yet answers at once, with nothing.
    expect(await p.tabelle("norvelta-demo", "articles")).toEqual([]);

    await (await p.knopf("Konto erstellen")).click();
    await (await p.feld("Name / Firma (optional)")).setValue("Tischlerei Holm");
    await (await p.feld("E-Mail *")).setValue("holm@beispiel.example");
    await (await p.feld("Passwort *")).setValue("geheim123");
    await (await p.feld("Passwort wiederholen *")).setValue("geheim123");
    await (await p.knopf("Kostenloses Konto erstellen")).click();

    await p.textAbwarten("Willkommen bei Norvelta!");
    expect(new URL(await p.browser.getUrl()).pathname).toBe("/dashboard");
    const kontoId = await p.speicher("norvelta.aktiv");
    expect(kontoId).toMatch(/^[0-9a-f]{12}$/);

    await (await p.knopf("Beispieldaten laden")).click();
    await p.textAbwarten(/Artikel\s+14\s+in 4 Sektionen/i);
    await p.textAbwarten(/Unter Mindestbestand\s+4/i);
    const db = "norvelta-k" + kontoId;
    expect(await p.tabelle(db, "articles")).toHaveLength(14);

    await (await p.link("Einstellungen")).click();
    await (await p.knopf("Abmelden")).click();
    expect(await p.dialogBeantworten({ knopf: "ok" })).toMatch(/^Abmelden\?/);
    await p.bis(async () => new URL(await p.browser.getUrl()).pathname === "/", "die Startseite");
    expect(await p.speicher("norvelta.aktiv")).toBeNull();

    await p.oeffnen("/registrieren?modus=anmelden");
    // The page gives the e-mail field the focus itself, once it is ready.
    expect(await p.browser.execute(() => document.activeElement?.id)).toBe("konto-email");
    await (await p.feld("E-Mail *")).setValue("holm@beispiel.example");
    await (await p.feld("Passwort *")).setValue("geheim123");
    await (await p.knopf("Anmelden", await p.browser.$("form").getElement())).click();
    await p.textAbwarten(/Artikel\s+14\s+in 4 Sektionen/i);
    expect(await p.speicher("norvelta.aktiv")).toBe(kontoId);
  });
});
