// Typing into the sign-in page while its scripts are still on their way: the server's page is on
// the screen and takes keys at once; hydration must neither move the caret nor drop a letter.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";

const browser = browserFuerDatei();

const EMAIL = "holm@beispiel.example";
const PASSWORT = "geheim123";

const bereit = (seite: Page) => seite.evaluate(() => document.documentElement.dataset.bereit);
const fokusId = (seite: Page) => seite.evaluate(() => document.activeElement?.id ?? null);

/** Holds every script of the page until `freigeben` is called, as on a slow start. */
async function skripteHalten(seite: Page): Promise<() => Promise<void>> {
  const gehalten: Route[] = [];
  let offen = false;
  await seite.route(/\/_next\/static\/.*\.js$/, async (route) => {
    if (offen) await route.continue();
    else gehalten.push(route);
  });
  return async () => {
    offen = true;
    await Promise.all(gehalten.splice(0).map((r) => r.continue()));
  };
}

describe("Eingabe, bevor die Seite geladen ist", () => {
  // Where the scripts arrive while the user types; `vorher` is typed before, the rest after.
  it.each([
    { fall: "nach allem Tippen", emailVorher: EMAIL, passwortVorher: PASSWORT },
    { fall: "mitten im Passwort", emailVorher: EMAIL, passwortVorher: "geh" },
    { fall: "mitten in der E-Mail", emailVorher: "holm@", passwortVorher: "" },
  ])("hält Fokus und Text, wenn das Skript $fall kommt", async (fall) => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/registrieren");
    await seite.getByLabel("E-Mail *").fill(EMAIL);
    await seite.getByLabel("Passwort *", { exact: true }).fill(PASSWORT);
    await seite.getByLabel("Passwort wiederholen *").fill(PASSWORT);
    await seite.getByRole("button", { name: "Kostenloses Konto erstellen" }).click();
    await seite.waitForURL("**/dashboard");
    const kontoId = await seite.evaluate(() => localStorage.getItem("norvelta.aktiv"));
    await seite.evaluate(() => localStorage.removeItem("norvelta.aktiv"));

    const freigeben = await skripteHalten(seite);
    // Only up to the commit: the helpers' goto would otherwise wait for a ready page.
    await seite.goto("/registrieren?modus=anmelden", { waitUntil: "commit" });
    const email = seite.getByLabel("E-Mail *");
    const passwort = seite.getByLabel("Passwort *", { exact: true });
    await passwort.waitFor();
    expect(await bereit(seite)).toBe("nein");

    const tippen = async (feld: typeof email, bisher: string, text: string) => {
      if (!text) return;
      // Clicking the field puts the caret at its end only by chance; End makes it sure.
      await feld.click();
      await seite.keyboard.press("End");
      await seite.keyboard.type(text);
      expect(await feld.inputValue()).toBe(bisher + text);
    };
    await tippen(email, "", fall.emailVorher);
    await tippen(passwort, "", fall.passwortVorher);
    expect(await bereit(seite)).toBe("nein");

    await freigeben();
    await seite.waitForFunction(() => document.documentElement.dataset.bereit === "ja");
    await seite.getByText("Noch kein Konto?").waitFor();
    // Hydration and the switch to signing in left the focus where the user put it.
    expect(await fokusId(seite)).toBe(fall.passwortVorher ? "konto-passwort" : "konto-email");

    // Typing goes on where it stopped, in the field that has the focus.
    const emailRest = EMAIL.slice(fall.emailVorher.length);
    if (emailRest) await seite.keyboard.type(emailRest);
    await tippen(passwort, fall.passwortVorher, PASSWORT.slice(fall.passwortVorher.length));
    expect(await email.inputValue()).toBe(EMAIL);
    expect(await passwort.inputValue()).toBe(PASSWORT);

    await seite.getByRole("button", { name: "Anmelden", exact: true }).click();
    await seite.waitForURL("**/dashboard");
    await seite.getByRole("heading", { name: "Willkommen bei Norvelta!" }).waitFor();
    expect(await seite.evaluate(() => localStorage.getItem("norvelta.aktiv"))).toBe(kontoId);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
