import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { konfig } from "@/basis/konfig";
import { browserFuerDatei, neueSeite } from "./browser";
import { alsKontoAnmelden, demoFuerKontext, konto, speicherSetzen } from "./rahmen-hilfen";

const browser = browserFuerDatei();

const KOPF = ["Zeit", "Ereignis", "Details", "Konto"];

/** 120 entries, newest first: one every minute back from 15 Dec 2026, 09:05 UTC. */
function log120() {
  const arten = ["anmeldung", "sync", "cloud", "passwort"];
  return Array.from({ length: 120 }, (_, i) => ({
    zeit: new Date(Date.UTC(2026, 11, 15, 9, 5) - i * 60_000).toISOString(),
    art: arten[i % 4],
    text: `Eintrag ${i + 1}`,
    konto: `k${i}@beispiel.example`,
  }));
}

const zeilen = (seite: Page) =>
  seite
    .getByRole("region", { name: "Geräte-Log" })
    .locator("tbody tr")
    .evaluateAll((tr) => tr.map((r) => [...r.children].map((c) => c.textContent ?? "")));

const kontenText = (seite: Page) =>
  seite
    .getByRole("region", { name: "Konten auf diesem Gerät" })
    .locator("li")
    .evaluateAll((li) => li.map((e) => e.textContent ?? ""));

async function registrieren(seite: Page, email: string) {
  await seite.goto("/registrieren");
  await seite.getByLabel("Name / Firma (optional)").fill("Norvelta Betrieb");
  await seite.getByLabel("E-Mail *").fill(email);
  await seite.getByLabel("Passwort *", { exact: true }).fill("geheim123");
  await seite.getByLabel("Passwort wiederholen *").fill("geheim123");
  await seite.getByRole("button", { name: "Kostenloses Konto erstellen" }).click();
  await seite.waitForURL("**/dashboard");
}

describe("Betreiberseite", () => {
  it("zeigt Konten und Log, entfernt ein Konto und leert das Log", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    const fragen: string[] = [];
    seite.on("dialog", (d) => {
      fragen.push(d.message());
      void d.accept();
    });
    await registrieren(seite, konfig.betreiberEmail.toUpperCase());
    // Two ordinary accounts beside the operator, and a long log.
    await seite.evaluate(
      (weitere) => {
        const liste = JSON.parse(localStorage.getItem("norvelta.konten") ?? "[]");
        localStorage.setItem("norvelta.konten", JSON.stringify([...liste, ...weitere]));
      },
      [
        { ...konto("nutzer", ""), id: "aaaaaaaaaaa1", email: "ohne.name@beispiel.example" },
        { ...konto("nutzer", "Erika Muster"), id: "aaaaaaaaaaa2" },
      ],
    );
    await seite.evaluate((l) => localStorage.setItem("norvelta.logs", JSON.stringify(l)), log120());

    await seite.getByRole("link", { name: "Betreiber" }).click();
    await seite.getByRole("heading", { name: "Betreiber-Dashboard" }).waitFor();
    await seite
      .getByText(
        `Angemeldet als ${konfig.betreiberEmail} – hier verwalten Sie Norvelta, nicht Ihr Lager.`,
      )
      .waitFor();
    const seit = await seite.evaluate(() =>
      new Intl.DateTimeFormat("de-DE", { dateStyle: "medium" }).format(new Date()),
    );
    expect(await kontenText(seite)).toEqual([
      `Norvelta BetriebBetreiber${konfig.betreiberEmail} · seit ${seit}`,
      "ohne.name@beispiel.exampleohne.name@beispiel.example · seit 02.01.2026",
      "Erika Mustererika@beispiel.example · seit 02.01.2026",
    ]);
    const entfernen = seite.getByRole("button", {
      name: "Konto von diesem Gerät entfernen (Lagerdaten bleiben in der Datenbank)",
    });
    expect(await entfernen.count()).toBe(2);

    const tabelle = await zeilen(seite);
    expect(tabelle).toHaveLength(50);
    const zeit = await seite.evaluate(
      (iso) =>
        new Intl.DateTimeFormat("de-DE", { dateStyle: "short", timeStyle: "short" }).format(
          new Date(iso),
        ),
      log120()[0].zeit,
    );
    expect(zeit).toMatch(/^15\.12\.26, \d\d:05$/);
    expect(tabelle.slice(0, 4)).toEqual([
      [zeit, "Anmeldung", "Eintrag 1", "k0@beispiel.example"],
      // The sync and cloud kinds have no label and show as stored.
      [expect.any(String), "sync", "Eintrag 2", "k1@beispiel.example"],
      [expect.any(String), "cloud", "Eintrag 3", "k2@beispiel.example"],
      [expect.any(String), "Passwort", "Eintrag 4", "k3@beispiel.example"],
    ]);
    expect(tabelle[49][2]).toBe("Eintrag 50");
    await seite.getByText("120 Einträge (max. 500, nur auf diesem Gerät gespeichert)").waitFor();
    expect(
      await seite
        .getByRole("region", { name: "Geräte-Log" })
        .locator("th")
        .evaluateAll((th) => th.map((e) => e.textContent)),
    ).toEqual(KOPF);

    await entfernen.last().click();
    expect(fragen).toEqual(["Konto erika@beispiel.example von diesem Gerät entfernen?"]);
    await expect.poll(async () => (await kontenText(seite)).length).toBe(2);
    expect((await zeilen(seite))[0].slice(1)).toEqual([
      "Konto entfernt",
      "Konto vom Gerät entfernt",
      "erika@beispiel.example",
    ]);
    await seite.getByText("121 Einträge (max. 500, nur auf diesem Gerät gespeichert)").waitFor();

    await seite.getByRole("button", { name: "Leeren" }).click();
    expect(fragen[1]).toBe("Log wirklich leeren?");
    await seite.getByText("Noch keine Einträge.").waitFor();
    expect(await seite.getByRole("button", { name: "Leeren" }).count()).toBe(0);
    expect(await seite.evaluate(() => localStorage.getItem("norvelta.logs"))).toBeNull();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it.each([
    ["ein gewöhnliches Konto", (s: Page) => alsKontoAnmelden(s, "nutzer")],
    ["der Demo-Modus", async (s: Page) => demoFuerKontext(s.context())],
  ])("schickt %s mit vollem Laden zum Dashboard", async (_wer, anmelden) => {
    const { kontext, seite } = await neueSeite(browser());
    await anmelden(seite);
    await seite.addInitScript(() => {
      // Records whether the operator page painted anything before it was left.
      new MutationObserver(() => {
        if (document.body?.textContent?.includes("Betreiber-Dashboard"))
          sessionStorage.setItem("gesehen", "1");
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    let geladen = 0;
    seite.on("load", () => geladen++);
    await seite.goto("/admin");
    await seite.waitForURL("**/dashboard");
    await seite.locator('aside a[aria-current="page"][href="/dashboard"]').waitFor();
    // A full page load of the dashboard, not a move inside the page.
    await expect.poll(() => geladen).toBe(2);
    expect(await seite.evaluate(() => sessionStorage.getItem("gesehen"))).toBeNull();
    await kontext.close();
  });

  it("lässt ein Konto, das nur über seine Adresse Betreiber ist, sich selbst entfernen", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    seite.on("dialog", (d) => void d.accept());
    await speicherSetzen(seite, {
      "norvelta.konten": JSON.stringify([
        { ...konto("nutzer", "Selbst"), email: konfig.betreiberEmail },
      ]),
      "norvelta.aktiv": konto().id,
    });
    await seite.goto("/admin");
    await seite.getByRole("heading", { name: "Betreiber-Dashboard" }).waitFor();
    // The badge and the button follow the stored role, not the address.
    const konten = seite.getByRole("region", { name: "Konten auf diesem Gerät" });
    expect(await konten.getByText("Betreiber", { exact: true }).count()).toBe(0);
    await seite
      .getByRole("button", {
        name: "Konto von diesem Gerät entfernen (Lagerdaten bleiben in der Datenbank)",
      })
      .click();
    await seite.waitForURL((u) => u.pathname === "/");
    expect(
      await seite.evaluate(() => [
        localStorage.getItem("norvelta.konten"),
        localStorage.getItem("norvelta.aktiv"),
      ]),
    ).toEqual(["[]", null]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
