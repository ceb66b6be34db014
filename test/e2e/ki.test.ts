// The assistant page in real Chromium; the vendor is the stand-in on 127.0.0.1.
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { fehler as anbieterFehler, nachricht, textBlock, toolAufruf } from "../fake-anbieter";
import { anbieterUmleiten, fakeAnbieterFuerDatei } from "./anbieter-umleitung";
import { demoSeite, seeden, type Saat } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

const browser = browserFuerDatei();
const fake = fakeAnbieterFuerDatei();

const MESSAGES = "/v1/messages";

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  artikel: [
    {
      id: 1,
      artikelnummer: "R-1001",
      name: "Kupferrohr 15 mm",
      sectionId: 1,
      menge: 40,
      einheit: "m",
      lieferant: "Rohrwerk",
    },
    {
      id: 2,
      artikelnummer: "R-1002",
      name: "Kupferrohr 22 mm",
      sectionId: 1,
      menge: 3,
      einheit: "m",
      mindestbestand: 10,
      ekPreis: 4,
      lieferant: "Rohrwerk",
    },
  ],
  meta: {
    lieferantKontakte: JSON.stringify({
      Rohrwerk: {
        email: "bestellung@rohrwerk.example",
        telefon: "",
        ansprechpartner: "",
        notiz: "",
      },
    }),
    briefkopf: "Muster GmbH (Werkstatt)",
  },
};

interface Optionen {
  schluessel?: string;
  pfad?: string;
  /** Init script run before the page's own, e.g. to replace the speech recogniser. */
  vorher?: () => void;
}

async function kiSeite({ schluessel, pfad = "/ki", vorher }: Optionen = {}) {
  const s = await demoSeite(browser());
  const blockiert = await anbieterUmleiten(s.kontext, fake());
  if (schluessel) {
    await s.kontext.addInitScript((k) => localStorage.setItem("quandor.apikey", k), schluessel);
  }
  if (vorher) await s.kontext.addInitScript(vorher);
  await seeden(s.seite, pfad, SAAT);
  return { ...s, blockiert };
}

const agentChip = (seite: Page, name: string) =>
  seite.getByRole("button", { name: new RegExp("^" + name) });
const eingabe = (seite: Page) => seite.getByLabel("Frage an das KI-Team");
/** The pill of a tool call. */
const werkzeug = (seite: Page, name: string) =>
  seite.locator(".chip", { hasText: new RegExp(`^ ${name}$`) });
/** The red box; the framework's (empty) route announcer is an alert too. */
const fehlerBox = (seite: Page) => seite.getByRole("alert").filter({ hasText: /\S/ });

async function fehlerText(seite: Page): Promise<string> {
  await fehlerBox(seite).waitFor();
  return fehlerBox(seite).innerText();
}

async function fragen(seite: Page, text: string) {
  await eingabe(seite).fill(text);
  await eingabe(seite).press("Enter");
}

/** The request bodies that reached the stand-in's Messages endpoint. */
const anfragenAnAnbieter = () =>
  fake()
    .anfragen.filter((a) => a.pfad === MESSAGES)
    .map((a) => a.body as { messages: unknown[] });

/** The tool result of the last request, parsed. */
function letztesToolErgebnis(body: unknown): Record<string, unknown> {
  const { messages } = body as { messages: { content: unknown }[] };
  const bloecke = messages[messages.length - 1].content as { content: string }[];
  return JSON.parse(bloecke[0].content) as Record<string, unknown>;
}

describe("KI-Seite", () => {
  it("wählt den Agenten aus der Adresse, zeigt ohne Schlüssel den Hinweis und meldet den fehlenden Schlüssel", async () => {
    const { kontext, seite, fehler, blockiert } = await kiSeite({
      pfad: "/ki?agent=lager",
      // The desktop window has no recogniser: no voice button.
      vorher: () => {
        for (const n of ["SpeechRecognition", "webkitSpeechRecognition"]) {
          Object.defineProperty(window, n, { value: undefined, configurable: true });
        }
      },
    });
    await expect(agentChip(seite, "Bestands-Agent").getAttribute("aria-pressed")).resolves.toBe(
      "true",
    );
    await expect(agentChip(seite, "Chef-Agent").getAttribute("aria-pressed")).resolves.toBe(
      "false",
    );
    await expect(agentChip(seite, "Bestands-Agent").getAttribute("title")).resolves.toBe(
      "Buchen, Suchen & Inventur",
    );
    const hinweis = seite.getByText(/^Hinweis: Der Assistent braucht/);
    await expect(hinweis.innerText()).resolves.toBe(
      "Hinweis: Der Assistent braucht einen Anthropic-API-Schlüssel. Falls auf dem Server keiner hinterlegt ist, kannst du deinen eigenen in den Einstellungen speichern.",
    );
    await expect(
      hinweis.getByRole("link", { name: "Einstellungen" }).getAttribute("href"),
    ).resolves.toBe("/einstellungen");
    await expect(
      seite.getByText("Fragen Sie den Bestands-Agent zum Beispiel:").count(),
    ).resolves.toBe(1);
    await expect(
      seite.getByRole("button", { name: "Per Sprache diktieren" }).count(),
    ).resolves.toBe(0);
    await expect(seite.getByRole("button", { name: "Senden" }).isDisabled()).resolves.toBe(true);

    // The served origin answers "/api/ai" with 404, as the desktop window does.
    await fragen(seite, "  Wo liegt R-1001?  ");
    await expect(fehlerText(seite)).resolves.toBe(
      "Kein API-Schlüssel gefunden. Bitte in den Einstellungen einen Anthropic-API-Schlüssel hinterlegen.",
    );
    await expect(seite.getByText("Wo liegt R-1001?", { exact: true }).count()).resolves.toBe(1);
    await expect(hinweis.count()).resolves.toBe(0);
    expect(anfragenAnAnbieter()).toEqual([]);

    await seite.goto("/ki?agent=boss");
    await expect(agentChip(seite, "Chef-Agent").getAttribute("aria-pressed")).resolves.toBe("true");
    expect(blockiert).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bucht über das Tool, zeigt Fortschritt, Werkzeug und Antwort; das Journal eines anderen Tabs sieht die Buchung", async () => {
    const { kontext, seite, fehler, blockiert } = await kiSeite({
      schluessel: "sk-test-e2e",
      pfad: "/ki?agent=lager",
    });
    await expect(seite.getByText(/^Hinweis:/).count()).resolves.toBe(0);
    let freigeben = () => {};
    const zweite = new Promise<void>((ok) => (freigeben = ok));
    fake().skript(
      MESSAGES,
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
      { ...nachricht([textBlock("Gebucht: 5 m von R-1001, neuer Bestand 35 m.")]), warten: zweite },
    );
    await seite
      .getByRole("button", { name: "Buche 5 m Entnahme auf R-1001 für Auftrag 26-130" })
      .click();

    await seite.getByText("Führe aus: bestand_buchen …").waitFor();
    await expect(eingabe(seite).isDisabled()).resolves.toBe(true);

    const journal = await kontext.newPage();
    await journal.goto("/bewegungen");
    await journal.getByText("Auftrag 26-130").waitFor();
    await expect(journal.getByText("R-1001 · Kupferrohr 15 mm").count()).resolves.toBeGreaterThan(
      0,
    );

    freigeben();
    await seite.getByText("Gebucht: 5 m von R-1001, neuer Bestand 35 m.").waitFor();
    await expect(werkzeug(seite, "bestand_buchen").count()).resolves.toBe(1);
    await expect(seite.getByText("Führe aus: bestand_buchen …").count()).resolves.toBe(0);
    await expect(eingabe(seite).isDisabled()).resolves.toBe(false);
    const [erste, zweiteAnfrage] = anfragenAnAnbieter();
    expect(erste.messages).toEqual([
      { role: "user", content: "Buche 5 m Entnahme auf R-1001 für Auftrag 26-130" },
    ]);
    expect(letztesToolErgebnis(zweiteAnfrage)).toEqual({
      ok: true,
      artikel: "R-1001 · Kupferrohr 15 mm",
      delta: -5,
      neuerBestand: 35,
      einheit: "m",
    });
    expect(blockiert).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt bei ungültigem Schlüssel die Meldung des Anbieters und behält bei einem Abbruch nach einem Tool dessen Anzeige", async () => {
    const { kontext, seite, fehler } = await kiSeite({ schluessel: "sk-test-falsch" });
    fake().skript(MESSAGES, anbieterFehler(401, "authentication_error", "invalid x-api-key"));
    await fragen(seite, "Wie sieht unser Lager aus?");
    await expect(fehlerText(seite)).resolves.toBe(
      "Der API-Schlüssel ist ungültig. Bitte in den Einstellungen prüfen.",
    );

    fake().skript(
      MESSAGES,
      nachricht([toolAufruf("t1", "lagerstatus", {})], "tool_use"),
      anbieterFehler(500, "api_error", "Der Anbieter ist überlastet"),
    );
    await fragen(seite, "Und jetzt?");
    await fehlerBox(seite)
      .getByText(/Der Anbieter ist überlastet/)
      .waitFor();
    await expect(werkzeug(seite, "lagerstatus").count()).resolves.toBe(1);
    // Both questions stay; the second turn continued the first.
    await expect(
      seite.getByText("Wie sieht unser Lager aus?", { exact: true }).count(),
    ).resolves.toBe(1);
    expect(anfragenAnAnbieter()[1].messages).toHaveLength(2);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("macht aus der vorbereiteten Bestellung einen Mail-Link, beendet Web-Adressen vor „)“ und sichert die Antwort als PDF unter dem gewählten Agenten", async () => {
    const { kontext, seite, fehler } = await kiSeite({
      schluessel: "sk-test-e2e",
      pfad: "/ki?agent=einkauf",
    });
    let link = "";
    fake().skript(
      MESSAGES,
      nachricht([toolAufruf("t1", "bestellung_vorbereiten", {})], "tool_use"),
      (anfrage) => {
        const ergebnis = letztesToolErgebnis(anfrage.body) as {
          bestellungen: { mailtoLink: string }[];
        };
        link = ergebnis.bestellungen[0].mailtoLink;
        return nachricht([
          textBlock(
            `**Rohrwerk:** ${link} (bitte prüfen)\nHilfe: (siehe https://example.org/hilfe) – oder mailto:lager@example.org.`,
          ),
        ]);
      },
    );
    await fragen(seite, "Bestelle das Fehlende nach");
    const mail = seite.getByRole("link", { name: "✉ Bestell-E-Mail öffnen" });
    await mail.first().waitFor();
    await expect(mail.count()).resolves.toBe(2);
    await expect(mail.first().getAttribute("href")).resolves.toBe(link);
    const body = new URL(link).searchParams.get("body") ?? "";
    expect(body).toMatch(/^Sehr geehrte Damen und Herren bei Rohrwerk,\n/);
    expect(body).toContain("1. R-1002 · Kupferrohr 22 mm: 17 m – 68,00\u00a0€");
    expect(body).toMatch(/Mit freundlichen Grüßen\nMuster GmbH \(Werkstatt\)$/);
    // A full stop after an address stays in its target.
    await expect(mail.nth(1).getAttribute("href")).resolves.toBe("mailto:lager@example.org.");
    const web = seite.getByRole("link", { name: "https://example.org/hilfe" });
    await expect(web.getAttribute("href")).resolves.toBe("https://example.org/hilfe");
    await expect(web.getAttribute("target")).resolves.toBe("_blank");
    await expect(web.getAttribute("rel")).resolves.toBe("noopener noreferrer");
    const blase = seite.locator("div.whitespace-pre-wrap", { has: web });
    await expect(blase.innerText()).resolves.toBe(
      "**Rohrwerk:** ✉ Bestell-E-Mail öffnen (bitte prüfen)\nHilfe: (siehe https://example.org/hilfe) – oder ✉ Bestell-E-Mail öffnen",
    );

    // Another agent now: its suggestions below the conversation, and its name on the PDF.
    await agentChip(seite, "Chef-Agent").click();
    await seite.getByText("Fragen Sie den Chef-Agent:").waitFor();
    await seite.evaluate(() => {
      window.open = () => null;
    });
    const vorher = new Date().toISOString().slice(0, 10);
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      seite
        .getByRole("button", { name: "Antwort als PDF sichern (öffnen, herunterladen, drucken)" })
        .click(),
    ]);
    const nachher = new Date().toISOString().slice(0, 10);
    expect([`KI-Antwort-${vorher}.pdf`, `KI-Antwort-${nachher}.pdf`]).toContain(
      download.suggestedFilename(),
    );
    const pdf = (await readFile(await download.path())).toString("latin1");
    expect(pdf).toContain("(Chef-Agent \x96 Norvelta) Tj");
    expect(pdf).toContain("Rohrwerk:");
    expect(pdf).not.toContain("**");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("hängt Diktiertes mit einem Leerzeichen an und sendet es nicht", async () => {
    const { kontext, seite, fehler } = await kiSeite({
      vorher: () => {
        class Erkenner {
          onresult: ((ev: unknown) => void) | null = null;
          onend: (() => void) | null = null;
          onerror: (() => void) | null = null;
          start() {
            setTimeout(() => {
              this.onresult?.({ results: [[{ transcript: "fünf Meter" }]] });
              this.onend?.();
            }, 50);
          }
          stop() {}
          abort() {}
        }
        Object.defineProperty(window, "SpeechRecognition", { value: Erkenner, configurable: true });
      },
    });
    await eingabe(seite).fill("Buche");
    await seite.getByRole("button", { name: "Per Sprache diktieren" }).click();
    await expect.poll(() => eingabe(seite).inputValue()).toBe("Buche fünf Meter");
    await seite.getByRole("button", { name: "Per Sprache diktieren" }).waitFor();
    expect(anfragenAnAnbieter()).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
