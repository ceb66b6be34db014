// The assistant page in the desktop program: the window has no "/api/ai", so a turn goes to the
// vendor directly with the user's own key. The vendor is the stand-in on 127.0.0.1, which the
// client library reaches through its base-URL environment variable, set in the page by the test.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  fakeAnbieterStarten,
  nachricht,
  textBlock,
  toolAufruf,
  type FakeAnbieter,
} from "../fake-anbieter";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm;
let fake: FakeAnbieter;
beforeAll(async () => {
  [umgebung, fake] = await Promise.all([umgebungAnlegen(), fakeAnbieterStarten()]);
  p = await programmStarten(umgebung);
  await demoStarten(p, "/ki?agent=lager");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
  await fake?.schliessen();
});

const LAGER = "Bestands-Agent · Buchen, Suchen & Inventur";
const CHEF = "Chef-Agent · Zahlen, Gewinn & Überblick";

const gedrueckt = async (name: string) => (await p.knopf(name)).getAttribute("aria-pressed");

async function fragen(text: string) {
  const feld = await p.feld("Frage an das KI-Team");
  await p.eingeben(feld, text);
  await (await p.knopf("Senden")).click();
}

async function bestandVon(nummer: string): Promise<number | undefined> {
  const artikel = await p.tabelle<{ artikelnummer: string; menge: number }>(
    "norvelta-demo",
    "articles",
  );
  return artikel.find((a) => a.artikelnummer === nummer)?.menge;
}

describe("KI-Seite im Desktopprogramm", () => {
  it("wählt den Agenten aus der Adresse, bietet kein Diktat an und meldet ohne Schlüssel den fehlenden Schlüssel", async () => {
    await p.bis(async () => (await gedrueckt(LAGER)) === "true", "den Bestands-Agenten gewählt");
    await p.textAbwarten("Hinweis: Der Assistent braucht einen Anthropic-API-Schlüssel.");
    // WebKitGTK offers no speech recogniser: no voice button.
    expect(
      await p.browser.execute(
        () => document.querySelectorAll('[title="Per Sprache diktieren"]').length,
      ),
    ).toBe(0);

    await (await p.knopf(CHEF)).click();
    await p.bis(async () => (await gedrueckt(CHEF)) === "true", "den Chef-Agenten gewählt");
    await fragen("Wie sieht unser Lager aus?");
    await p.textAbwarten(
      "Kein API-Schlüssel gefunden. Bitte in den Einstellungen einen Anthropic-API-Schlüssel hinterlegen.",
    );
    expect(fake.anfragen).toEqual([]);
  });

  it("bucht mit eigenem Schlüssel über den Anbieter direkt und zeigt Werkzeug und Antwort", async () => {
    const vorher = await bestandVon("R-1001");
    expect(vorher).toBeGreaterThan(5);
    await p.browser.execute(() => localStorage.setItem("quandor.apikey", "sk-test-desktop"));
    await p.oeffnen("/ki?agent=lager");
    await p.bis(async () => (await gedrueckt(LAGER)) === "true", "den Bestands-Agenten gewählt");
    await p.browser.execute((url: string) => {
      const g = globalThis as { process?: { env?: Record<string, string> } };
      g.process ??= {};
      g.process.env = { ...g.process.env, ANTHROPIC_BASE_URL: url };
    }, fake.url);

    fake.skript(
      "/v1/messages",
      nachricht(
        [
          toolAufruf("t1", "bestand_buchen", {
            artikel: "R-1001",
            delta: -5,
            notiz: "Auftrag 26-130",
          }),
        ],
        "tool_use",
      ),
      nachricht([textBlock("Gebucht: 5 Entnahme auf R-1001.")]),
    );
    await (await p.knopf("Buche 5 m Entnahme auf R-1001 für Auftrag 26-130")).click();
    await p.textAbwarten("Gebucht: 5 Entnahme auf R-1001.");
    // The tool's pill stays beside the answer.
    await p.textAbwarten(/^\s*bestand_buchen\s*$/m);
    expect(await bestandVon("R-1001")).toBe(vorher! - 5);

    const anfragen = fake.anfragen.filter((a) => a.pfad === "/v1/messages");
    expect(anfragen).toHaveLength(2);
    // The library names the key in one of its two headers.
    const { authorization, "x-api-key": apiKey } = anfragen[0].kopf;
    expect(apiKey ?? authorization?.replace(/^Bearer /, "")).toBe("sk-test-desktop");
    expect(anfragen[0].body).toMatchObject({
      messages: [{ role: "user", content: "Buche 5 m Entnahme auf R-1001 für Auftrag 26-130" }],
    });
  });
});
