// The settings page's AI card in real Chromium; the vendor is the stand-in on 127.0.0.1.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { konfig } from "@/basis/konfig";
import { fehler as anbieterFehler, nachricht, textBlock } from "../fake-anbieter";
import { anbieterUmleiten, fakeAnbieterFuerDatei } from "./anbieter-umleitung";
import { demoSeite } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

const browser = browserFuerDatei();
const fake = fakeAnbieterFuerDatei();

const MESSAGES = "/v1/messages";
const { kiSchluesselPrefix: PREFIX, kiKonsoleUrl: KONSOLE } = konfig;
const SCHLUESSEL = PREFIX + "e2e-gespeichert-4711";

async function kiKarte() {
  const s = await demoSeite(browser());
  const blockiert = await anbieterUmleiten(s.kontext, fake());
  // Everything the page writes to its console, to show that the key never gets there.
  const konsole: string[] = [];
  s.seite.on("console", (m) => konsole.push(m.text()));
  await s.seite.goto("/einstellungen");
  const karte = s.seite.getByRole("region", { name: "KI-Assistent" });
  await karte.waitFor();
  return {
    ...s,
    blockiert,
    konsole,
    karte,
    feld: karte.getByLabel("Anthropic-API-Schlüssel"),
    speichern: karte.getByRole("button", { name: /Speichern|Gespeichert/ }),
    testen: karte.getByRole("button", { name: "Verbindung testen" }),
  };
}

const gespeichert = (seite: Page) => seite.evaluate(() => localStorage.getItem("quandor.apikey"));

/** The credentials that reached the stand-in, in order. */
const gesendeteSchluessel = () =>
  fake()
    .anfragen.filter((a) => a.pfad === MESSAGES)
    .map((a) => a.kopf.authorization);

describe("KI-Karte der Einstellungen", () => {
  it("weist einen Schlüssel ohne Präfix ab, speichert getrimmt, zeigt ihn nur verdeckt und entfernt ihn mit leerem Feld", async () => {
    const { kontext, seite, fehler, karte, feld, speichern } = await kiKarte();
    await expect(karte.innerText()).resolves.toContain(
      `(beginnt mit ${PREFIX}…, erhältlich unter ${KONSOLE}).`,
    );
    await expect(feld.getAttribute("type")).resolves.toBe("password");
    await expect(feld.getAttribute("autocomplete")).resolves.toBe("off");
    await expect(feld.getAttribute("placeholder")).resolves.toBe(PREFIX + "…");

    await feld.fill("xk-ohne-praefix");
    await speichern.click();
    await karte.getByText(/^Anthropic-API-Schlüssel beginnen mit/).waitFor();
    await expect(
      karte.getByText(/^Anthropic-API-Schlüssel beginnen mit/).innerText(),
    ).resolves.toBe(
      `Anthropic-API-Schlüssel beginnen mit „${PREFIX}…". Bitte prüfen Sie die Eingabe – Schlüssel erhalten Sie unter ${KONSOLE}.`,
    );
    await expect(gespeichert(seite)).resolves.toBeNull();

    await feld.fill(`  ${SCHLUESSEL} `);
    await speichern.click();
    await karte.getByRole("button", { name: "Gespeichert" }).waitFor();
    await expect(gespeichert(seite)).resolves.toBe(SCHLUESSEL);
    await expect(karte.getByText(/beginnen mit/).count()).resolves.toBe(0);
    // Typing ends the saved state.
    await feld.press("End");
    await feld.press("x");
    await karte.getByRole("button", { name: "Speichern" }).waitFor();

    // Read back on the next visit, masked, and never in the page's text.
    await seite.reload();
    await expect.poll(() => feld.inputValue()).toBe(SCHLUESSEL);
    await expect(seite.locator("body").innerText()).resolves.not.toContain(SCHLUESSEL);

    await feld.fill("   ");
    await speichern.click();
    await karte.getByRole("button", { name: "Gespeichert" }).waitFor();
    await expect(gespeichert(seite)).resolves.toBeNull();
    // The assistant page then asks for a key.
    await seite.goto("/ki");
    await seite.getByText(/^Hinweis: Der Assistent braucht/).waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("testet mit dem gespeicherten Schlüssel, nicht mit dem Feld: kein Schlüssel, Erfolg, ungültiger Schlüssel", async () => {
    const { kontext, seite, fehler, blockiert, konsole, karte, feld, speichern, testen } =
      await kiKarte();
    const rot = karte.locator("p.text-bad");

    // Typed but not saved: there is no key.
    await feld.fill(PREFIX + "nur-getippt");
    await testen.click();
    await rot.waitFor();
    await expect(rot.innerText()).resolves.toBe(
      "Kein Schlüssel gefunden – bitte erst speichern (oder ANTHROPIC_API_KEY am Server setzen).",
    );
    expect(gesendeteSchluessel()).toEqual([]);

    await feld.fill(SCHLUESSEL);
    await expect(rot.count()).resolves.toBe(0);
    await speichern.click();
    let freigeben = () => {};
    fake().skript(MESSAGES, {
      ...nachricht([textBlock("OK")]),
      warten: new Promise<void>((ok) => (freigeben = ok)),
    });
    await testen.click();
    // While the test runs, the button stays disabled.
    await expect(testen.isDisabled()).resolves.toBe(true);
    freigeben();
    await karte.getByText("Verbindung erfolgreich – der KI-Assistent ist einsatzbereit!").waitFor();
    await expect(testen.isDisabled()).resolves.toBe(false);

    // A different key typed after saving goes nowhere; the stored one is tested.
    await feld.fill(PREFIX + "anders-ungespeichert");
    await expect(karte.getByText(/Verbindung erfolgreich/).count()).resolves.toBe(0);
    fake().skript(MESSAGES, anbieterFehler(401, "authentication_error", "invalid x-api-key"));
    await testen.click();
    await rot.waitFor();
    await expect(rot.innerText()).resolves.toBe(
      "Der API-Schlüssel ist ungültig. Bitte in den Einstellungen prüfen.",
    );
    expect(gesendeteSchluessel()).toEqual([`Bearer ${SCHLUESSEL}`, `Bearer ${SCHLUESSEL}`]);

    await expect(seite.locator("body").innerText()).resolves.not.toContain(SCHLUESSEL);
    expect(konsole.filter((z) => z.includes(SCHLUESSEL))).toEqual([]);
    expect(blockiert).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
