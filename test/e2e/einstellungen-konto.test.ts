import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";

const browser = browserFuerDatei();

async function registrieren(seite: Page, email: string, passwort: string) {
  await seite.goto("/registrieren");
  await seite.getByLabel("E-Mail *").fill(email);
  await seite.getByLabel("Passwort *", { exact: true }).fill(passwort);
  await seite.getByLabel("Passwort wiederholen *").fill(passwort);
  await seite.getByRole("button", { name: "Kostenloses Konto erstellen" }).click();
  await seite.waitForURL("**/dashboard");
}

describe("Konto in den Einstellungen", () => {
  it("ändert das Passwort, meldet ab und mit dem neuen Passwort wieder an", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await registrieren(seite, "werkstatt@beispiel.example", "geheim123");
    await seite.getByRole("link", { name: "Einstellungen" }).first().click();
    await seite.getByText("werkstatt@beispiel.example · Konto seit").waitFor();

    // "Speichern" stands on the page more than once: the account card's own.
    const karte = seite.getByRole("region", { name: "Konto" });
    const speichern = karte.getByRole("button", { name: "Speichern" });
    await karte.getByRole("button", { name: "Passwort ändern" }).click();
    for (const [alt, neu, meldung] of [
      ["falsch123", "neuesPasswort1", "Das bisherige Passwort ist falsch."],
      ["geheim123", "kurz", "Das neue Passwort braucht mindestens 8 Zeichen."],
    ]) {
      await seite.getByLabel("Bisheriges Passwort").fill(alt);
      await seite.getByLabel("Neues Passwort (min. 8 Zeichen)").fill(neu);
      await speichern.click();
      await karte.getByText(meldung).waitFor();
    }

    // Closing and opening the form keeps what was typed.
    await karte.getByRole("button", { name: "Passwort ändern" }).click();
    await karte.getByRole("button", { name: "Passwort ändern" }).click();
    expect(await seite.getByLabel("Bisheriges Passwort").inputValue()).toBe("geheim123");
    await seite.getByLabel("Neues Passwort (min. 8 Zeichen)").fill("neuesPasswort1");
    await speichern.click();
    await seite.getByRole("status").filter({ hasText: "Passwort geändert. ✓" }).waitFor();
    expect(await seite.getByLabel("Bisheriges Passwort").count()).toBe(0);

    // Declining the question keeps the account logged in.
    seite.once("dialog", (d) => void d.dismiss());
    await seite.getByRole("button", { name: "Abmelden" }).click();
    expect(await seite.evaluate(() => localStorage.getItem("norvelta.aktiv"))).not.toBeNull();

    let frage = "";
    seite.once("dialog", (d) => {
      frage = d.message();
      void d.accept();
    });
    await seite.getByRole("button", { name: "Abmelden" }).click();
    await seite.waitForURL((url) => url.pathname === "/");
    expect(frage.startsWith("Abmelden?")).toBe(true);
    expect(await seite.evaluate(() => localStorage.getItem("norvelta.aktiv"))).toBeNull();

    await seite.goto("/registrieren?modus=anmelden");
    await seite.getByLabel("E-Mail *").fill("werkstatt@beispiel.example");
    await seite.getByLabel("Passwort *").fill("neuesPasswort1");
    await seite.locator("form").getByRole("button", { name: "Anmelden" }).click();
    await seite.waitForURL("**/dashboard");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt im Demo-Modus den Weg zur Anmeldung und schaltet das Farbschema mit der Navigation", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await kontext.addInitScript(() => {
      localStorage.setItem("norvelta.demo", "1");
      localStorage.setItem("norvelta.demoGefuellt", "1");
    });
    await seite.goto("/einstellungen");
    await seite.getByText("Sie sind nicht angemeldet.").waitFor();
    await seite.getByRole("region", { name: "Gefahrenzone" }).waitFor();
    expect(await seite.getByRole("region", { name: "Cloud-Sicherung (Beta)" }).count()).toBe(0);

    // The compact switch of the navigation and the page's two buttons always agree.
    const hell = seite.getByRole("button", { name: "Hell", exact: true });
    expect(await hell.getAttribute("class")).not.toContain("btn-acc");
    await seite.getByRole("button", { name: "Zum hellen Modus wechseln" }).click();
    await expect.poll(() => hell.getAttribute("class")).toContain("btn-acc");
    await seite.getByRole("button", { name: "Dunkel", exact: true }).click();
    await seite.getByRole("button", { name: "Zum hellen Modus wechseln" }).waitFor();

    await seite.getByRole("link", { name: "Anmelden / Registrieren" }).click();
    await seite.waitForURL("**/registrieren");
    await kontext.close();
  });
});
