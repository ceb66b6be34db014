import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";

const browser = browserFuerDatei();

type Gespeichert = { id: string; email: string; name: string; rolle: string }[];

const speicher = (seite: Page, key: string) => seite.evaluate((k) => localStorage.getItem(k), key);

// The form's own alert; the framework's route announcer is an alert too.
const fehlerText = (seite: Page) => seite.locator("form").getByRole("alert");

async function erwarteFehler(seite: Page, text: string) {
  await fehlerText(seite).filter({ hasText: text }).waitFor();
  expect(await fehlerText(seite).textContent()).toBe(text);
}

async function registrieren(seite: Page, email: string, passwort: string, name = "") {
  await seite.goto("/registrieren");
  await seite.getByLabel("Name / Firma (optional)").fill(name);
  await seite.getByLabel("E-Mail *").fill(email);
  await seite.getByLabel("Passwort *", { exact: true }).fill(passwort);
  await seite.getByLabel("Passwort wiederholen *").fill(passwort);
  await seite.getByRole("button", { name: "Kostenloses Konto erstellen" }).click();
  await seite.waitForURL("**/dashboard");
}

describe("Registrierung und Anmeldung", () => {
  it("registriert, landet auf dem Dashboard und bindet die Seite an das neue Konto", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await kontext.addInitScript(() => {
      if (location.pathname === "/registrieren") localStorage.setItem("norvelta.demo", "1");
    });
    await seite.goto("/registrieren");
    await expect(seite.evaluate(() => document.activeElement?.getAttribute("type"))).resolves.toBe(
      "email",
    );

    await registrieren(seite, "  Jana@Tessmar.DE ", "geheim123", "Tessmar GmbH");
    // The account's own database is empty: the dashboard shows its welcome card.
    await seite.getByRole("heading", { name: "Willkommen bei Norvelta!" }).waitFor();
    const konten = JSON.parse((await speicher(seite, "norvelta.konten")) ?? "[]") as Gespeichert;
    expect(konten).toHaveLength(1);
    expect(konten[0]).toMatchObject({ email: "jana@tessmar.de", name: "Tessmar GmbH" });
    expect(konten[0].id).toMatch(/^[0-9a-f]{12}$/);
    // The dashboard page load is bound to this account's database "norvelta-k" + id.
    expect(await speicher(seite, "norvelta.aktiv")).toBe(konten[0].id);
    const datenbanken = await seite.evaluate(async () =>
      (await indexedDB.databases()).map((d) => d.name),
    );
    expect(datenbanken).toContain("norvelta-k" + konten[0].id);
    expect(await speicher(seite, "norvelta.demo")).toBeNull();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("meldet mit falschem Passwort ab und mit dem richtigen an", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await registrieren(seite, "jana@tessmar.de", "geheim123");
    await seite.evaluate(() => localStorage.removeItem("norvelta.aktiv"));

    await seite.goto("/registrieren?modus=anmelden");
    await seite.getByText("Noch kein Konto?").waitFor();
    await expect(seite.getByLabel("Name / Firma (optional)").count()).resolves.toBe(0);
    await expect(seite.getByLabel("Passwort wiederholen *").count()).resolves.toBe(0);
    await expect(
      seite.getByRole("tab", { name: "Anmelden" }).getAttribute("aria-selected"),
    ).resolves.toBe("true");

    const email = seite.getByLabel("E-Mail *");
    const passwort = seite.getByLabel("Passwort *", { exact: true });
    const anmelden = seite.getByRole("button", { name: "Anmelden", exact: true });

    await email.fill("niemand@tessmar.de");
    await passwort.fill("geheim123");
    await anmelden.click();
    await erwarteFehler(
      seite,
      "Kein Konto mit dieser E-Mail auf diesem Gerät gefunden. Konten gelten je Gerät – ggf. zuerst registrieren.",
    );

    await email.fill("JANA@tessmar.de");
    await passwort.fill("geheim124");
    await anmelden.click();
    await erwarteFehler(seite, "Das Passwort ist leider falsch.");
    // The fields keep their texts after a refusal.
    await expect(email.inputValue()).resolves.toBe("JANA@tessmar.de");
    await expect(passwort.inputValue()).resolves.toBe("geheim124");
    expect(await speicher(seite, "norvelta.aktiv")).toBeNull();

    await passwort.fill("geheim123");
    // Two submissions in one tick: only one login runs.
    await seite.evaluate(() => {
      const form = document.querySelector("form") as HTMLFormElement;
      form.requestSubmit();
      form.requestSubmit();
    });
    await seite.waitForURL("**/dashboard");
    const konten = JSON.parse((await speicher(seite, "norvelta.konten")) ?? "[]") as Gespeichert;
    expect(await speicher(seite, "norvelta.aktiv")).toBe(konten[0].id);
    const arten = (
      JSON.parse((await speicher(seite, "norvelta.logs")) ?? "[]") as { art: string }[]
    ).map((e) => e.art);
    expect(arten).toEqual(["anmeldung", "anmeldung-fehlgeschlagen", "registrierung"]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("prüft die Wiederholung zuerst und hält Eingaben und Fehler beim Umschalten wie vorgesehen", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/registrieren");
    await seite.getByLabel("Name / Firma (optional)").fill("Tessmar GmbH");
    await seite.getByLabel("Passwort *", { exact: true }).fill("geheim123");
    await seite.getByLabel("Passwort wiederholen *").fill("geheim124");
    const knopf = seite.getByRole("button", { name: "Kostenloses Konto erstellen" });
    await knopf.click();
    // Even with an empty e-mail address.
    await erwarteFehler(seite, "Die Passwörter stimmen nicht überein.");

    await seite.getByLabel("Passwort wiederholen *").fill("geheim123");
    await knopf.click();
    await erwarteFehler(seite, "Bitte eine gültige E-Mail-Adresse eingeben.");
    await seite.getByLabel("E-Mail *").fill("jana@tessmar.de");
    await seite.getByLabel("Passwort *", { exact: true }).fill("1234567");
    await seite.getByLabel("Passwort wiederholen *").fill("1234567");
    await knopf.click();
    await erwarteFehler(seite, "Das Passwort braucht mindestens 8 Zeichen.");

    // A tab click clears the error; the footer button does not.
    await seite.getByRole("tab", { name: "Anmelden" }).click();
    await fehlerText(seite).waitFor({ state: "detached" });
    await seite.getByRole("button", { name: "Anmelden", exact: true }).click();
    await fehlerText(seite).waitFor();
    await seite.getByRole("button", { name: "Konto erstellen", exact: true }).click();
    // The name field returns in the same render that would clear the error.
    await expect(seite.getByLabel("Name / Firma (optional)").inputValue()).resolves.toBe(
      "Tessmar GmbH",
    );
    await expect(fehlerText(seite).count()).resolves.toBe(1);

    // The browser's own e-mail check stops a malformed address before the page sees it.
    await seite.getByRole("tab", { name: "Konto erstellen" }).click();
    await seite.getByLabel("E-Mail *").fill("jana");
    await seite.getByLabel("Passwort *", { exact: true }).fill("geheim123");
    await seite.getByLabel("Passwort wiederholen *").fill("geheim123");
    await knopf.click();
    await fehlerText(seite).waitFor({ state: "detached" });
    expect(await speicher(seite, "norvelta.konten")).toBeNull();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("öffnet nach einem Wechsel innerhalb der App im Anmeldemodus", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/");
    await seite.getByRole("link", { name: "Anmelden" }).click();
    await seite.waitForURL("**/registrieren?modus=anmelden");
    await seite.getByText("Noch kein Konto?").waitFor();
    await seite.getByRole("link", { name: "Zurück zur Startseite" }).click();
    await seite.waitForURL((u) => u.pathname === "/");
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
