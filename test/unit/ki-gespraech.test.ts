// The request path and the conversation loop against a stand-in vendor on 127.0.0.1, reached
// through the client library's base-URL setting. No real key, nothing leaves the machine.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import {
  kiAnfrage,
  testeKiVerbindung,
  type KiAntwort,
  type KiNachricht,
  type KiToolErgebnis,
} from "@/ai/anfrage";
import {
  baueSystemPrompt,
  gespraechBeiFehler,
  KI_REGELN,
  kiGespraech,
  type KiSchritt,
} from "@/ai/gespraech";
import { kiAgenten } from "@/ai/agenten";
import { kiTools } from "@/ai/tools";
import type { NorveltaDB } from "@/store/db";
import {
  fakeAnbieterStarten,
  fehler,
  nachricht,
  textBlock,
  toolAufruf,
  type FakeAnbieter,
} from "../fake-anbieter";
import { frischeDb } from "./hilfen";
import { kiDatenFuellen } from "./fixtures/ki";

const SCHLUESSEL = "sk-test-nur-fuer-tests";
const MESSAGES = "/v1/messages";

let fake: FakeAnbieter;
let d: NorveltaDB;

beforeAll(async () => {
  fake = await fakeAnbieterStarten();
  vi.stubEnv("ANTHROPIC_BASE_URL", fake.url);
});

afterAll(async () => {
  vi.unstubAllEnvs();
  await fake.schliessen();
});

beforeEach(async () => {
  fake.zuruecksetzen();
  d = frischeDb();
  await kiDatenFuellen(d);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

/** The page's own origin is the stand-in, so "/api/ai" reaches it. */
function eigenerDienst() {
  vi.stubGlobal("location", new URL(fake.url + "/ki"));
}

const FRAGE: KiNachricht[] = [{ role: "user", content: "Wie viel R-1001 ist da?" }];
const ANTWORT = nachricht([textBlock("Es sind 40 m da.")]).body as KiAntwort;

function meldung(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

describe("kiAnfrage", () => {
  it.each([
    ["mit Schlüssel", SCHLUESSEL],
    ["ohne Schlüssel", null],
  ])(
    "„/api/ai“ mit 2xx liefert den Datensatz, sendet nur messages und system (%s)",
    async (_, key) => {
      eigenerDienst();
      fake.skript("/api/ai", { status: 201, body: ANTWORT });
      await expect(kiAnfrage(FRAGE, "System", key)).resolves.toEqual(ANTWORT);
      expect(fake.anfragen).toHaveLength(1);
      const [a] = fake.anfragen;
      expect(a.pfad).toBe("/api/ai");
      expect(a.body).toEqual({ messages: FRAGE, system: "System" });
      expect(a.kopf["content-type"]).toBe("application/json");
      expect(a.kopf["x-user-key"]).toBe(key ?? undefined);
    },
  );

  it.each([
    [401, { error: "Kein Zugang für dieses Konto." }, "Kein Zugang für dieses Konto."],
    [500, "Gateway kaputt", "API-Fehler (500)"],
    [503, { error: 42 }, "API-Fehler (503)"],
  ])("„/api/ai“ mit %i fällt ohne zweiten Weg aus", async (status, body, text) => {
    eigenerDienst();
    fake.skript("/api/ai", { status, body });
    await expect(kiAnfrage(FRAGE, "System", SCHLUESSEL)).rejects.toThrow(text);
    expect(fake.anfragen.map((a) => a.pfad)).toEqual(["/api/ai"]);
  });

  it("„/api/ai“ mit 2xx, aber ohne JSON, fällt mit der Meldung des Parsers aus", async () => {
    eigenerDienst();
    fake.skript("/api/ai", { status: 200, body: "<html>" });
    const erwartet = meldung(
      (() => {
        try {
          JSON.parse("<html>");
        } catch (e) {
          return e;
        }
      })(),
    );
    await expect(kiAnfrage(FRAGE, "System", null)).rejects.toThrow(erwartet);
  });

  const keinDienst: [string, () => void][] = [
    ["404", () => (eigenerDienst(), fake.skript("/api/ai", { status: 404, body: "" }))],
    ["405", () => (eigenerDienst(), fake.skript("/api/ai", { status: 405, body: "" }))],
    // A closed port: no answer at all.
    ["keine Antwort", () => vi.stubGlobal("location", new URL("http://127.0.0.1:9/ki"))],
  ];

  it.each(keinDienst)("ohne Dienst (%s) und ohne Schlüssel: no-key", async (_, vorbereiten) => {
    vorbereiten();
    await expect(kiAnfrage(FRAGE, "System", null)).rejects.toThrow(/^no-key$/);
    expect(fake.anfragen.filter((a) => a.pfad === MESSAGES)).toEqual([]);
  });

  it.each(keinDienst)(
    "ohne Dienst (%s) mit Schlüssel: direkt beim Anbieter mit Modell, Grenze, Denken und Tools",
    async (_, vorbereiten) => {
      vorbereiten();
      fake.skript(MESSAGES, nachricht([textBlock("Es sind 40 m da.")]));
      const antwort = await kiAnfrage(FRAGE, "System", SCHLUESSEL);
      expect(antwort.content).toEqual([textBlock("Es sind 40 m da.")]);
      const direkt = fake.anfragen.filter((a) => a.pfad === MESSAGES);
      expect(direkt).toHaveLength(1);
      const { authorization, "x-api-key": apiKey } = direkt[0].kopf;
      expect(apiKey ?? authorization?.replace(/^Bearer /, "")).toBe(SCHLUESSEL);
      expect(direkt[0].body).toEqual({
        model: "claude-opus-4-8",
        max_tokens: 10000,
        thinking: { type: "adaptive" },
        system: "System",
        tools: JSON.parse(JSON.stringify(kiTools)),
        messages: FRAGE,
      });
    },
  );

  it.each([
    [
      fehler(401, "authentication_error", "invalid x-api-key"),
      "Der API-Schlüssel ist ungültig. Bitte in den Einstellungen prüfen.",
    ],
    [
      fehler(429, "rate_limit_error", "slow down"),
      "Rate-Limit erreicht – bitte einen Moment warten.",
    ],
    // Anything else keeps the library's own message.
    [fehler(500, "api_error", "Interner Fehler beim Anbieter"), "Interner Fehler beim Anbieter"],
  ])("direkte Fehler nach Klasse: %j", async (antwort, text) => {
    fake.skript(MESSAGES, antwort);
    await expect(kiAnfrage(FRAGE, "System", SCHLUESSEL)).rejects.toThrow(text);
    expect(fake.anfragen).toHaveLength(1);
  });

  it.each([
    // A service that quotes what it was sent.
    ["/api/ai", { status: 401, body: { error: `Schlüssel ${SCHLUESSEL} abgelehnt` } }],
    [MESSAGES, fehler(400, "invalid_request_error", `bad key ${SCHLUESSEL}`)],
  ])("setzt den Schlüssel in keinen Fehlertext (%s)", async (pfad, antwort) => {
    eigenerDienst();
    if (pfad === MESSAGES) fake.skript("/api/ai", { status: 404, body: "" });
    fake.skript(pfad, antwort);
    const e = await kiAnfrage(FRAGE, "System", SCHLUESSEL).catch((x: unknown) => x);
    expect(e).toBeInstanceOf(Error);
    expect(meldung(e)).toMatch(/abgelehnt|bad key/);
    expect(meldung(e)).not.toContain(SCHLUESSEL);
  });

  it("schickt den Schlüssel nicht an eine unverschlüsselte fremde Adresse", async () => {
    vi.stubEnv("ANTHROPIC_BASE_URL", "http://anbieter.example");
    try {
      await expect(kiAnfrage(FRAGE, "System", SCHLUESSEL)).rejects.toThrow(/nicht verschlüsselt/);
    } finally {
      vi.stubEnv("ANTHROPIC_BASE_URL", fake.url);
    }
  });

  it("testeKiVerbindung schickt eine kleine Frage und nimmt jede Antwort", async () => {
    fake.skript(MESSAGES, nachricht([textBlock("Nein")]));
    await testeKiVerbindung(SCHLUESSEL);
    expect(fake.anfragen[0].body).toMatchObject({
      system: "Du bist ein Verbindungstest. Antworte ausschließlich mit OK.",
      messages: [{ role: "user", content: "Antworte nur mit: OK" }],
      tools: expect.any(Array),
    });
    await expect(testeKiVerbindung(null)).rejects.toThrow("no-key");
  });
});

describe("baueSystemPrompt", () => {
  const ERSTE = "Du bist Teil des KI-Teams von Norvelta, der Lagerverwaltung mit Inventur.";

  it("hat mit Rolle zehn Zeilen", async () => {
    const rolle = kiAgenten[2].rolle;
    expect((await baueSystemPrompt(rolle)).split("\n")).toEqual([
      ERSTE,
      rolle,
      ...KI_REGELN,
      "Aktueller Kontext: 2 Sektionen (Rohre, Platten), 6 Artikel, davon 2 unter Mindestbestand.",
    ]);
  });

  it("nennt in den Regeln nur Tools, die es gibt", () => {
    // Tool names with an underscore; one-word names cannot be told from German words.
    const genannt = KI_REGELN.join(" ").match(/\b[a-z]+(?:_[a-z]+)+\b/g) ?? [];
    const namen = new Set(kiTools.map((t) => t.name));
    expect(genannt.length).toBeGreaterThan(0);
    for (const n of genannt) expect(namen, n).toContain(n);
  });

  it.each([[undefined], [""]])("hat ohne Rolle (%j) neun Zeilen", async (rolle) => {
    frischeDb();
    expect((await baueSystemPrompt(rolle)).split("\n")).toEqual([
      ERSTE,
      ...KI_REGELN,
      "Aktueller Kontext: 0 Sektionen (noch keine), 0 Artikel, davon 0 unter Mindestbestand.",
    ]);
  });
});

describe("kiGespraech", () => {
  const anfragenAnAnbieter = () =>
    fake.anfragen.filter((a) => a.pfad === MESSAGES).map((a) => a.body as Record<string, unknown>);

  it("führt zwei Tools einer Antwort nacheinander aus und gibt die Antwort unverändert zurück", async () => {
    const denken = { type: "thinking", thinking: "Erst zählen.", signature: "sig-123" };
    const erste = [
      denken,
      toolAufruf("t1", "sektion_anlegen", { name: "Fittings" }),
      toolAufruf("t2", "lagerstatus", {}),
    ];
    fake.skript(MESSAGES, nachricht(erste, "tool_use"), nachricht([textBlock("Erledigt.")]));
    const schritte: KiSchritt[] = [];
    const frage = [...FRAGE];
    const liste = await kiGespraech(frage, SCHLUESSEL, (s) => schritte.push(s), "Rolle");

    expect(frage).toEqual(FRAGE);
    expect(schritte).toEqual([
      { typ: "tool", name: "sektion_anlegen" },
      { typ: "tool", name: "lagerstatus" },
    ]);
    expect(liste).toHaveLength(4);
    expect(liste[1]).toEqual({ role: "assistant", content: erste });
    const ergebnisse = liste[2].content as KiToolErgebnis[];
    expect(liste[2].role).toBe("user");
    expect(ergebnisse.map((e) => [e.tool_use_id, JSON.parse(e.content)])).toEqual([
      ["t1", { ok: true, sektionId: 3, name: "Fittings" }],
      [
        "t2",
        expect.objectContaining({
          sektionen: expect.arrayContaining([{ name: "Fittings", artikel: 0 }]),
        }),
      ],
    ]);
    expect(liste[3]).toEqual({ role: "assistant", content: [textBlock("Erledigt.")] });

    const [a1, a2] = anfragenAnAnbieter();
    // The thinking block goes back with its signature; the instructions keep the turn's start.
    expect(a2.messages).toEqual(JSON.parse(JSON.stringify(liste.slice(0, 3))));
    expect(a2.system).toBe(a1.system);
    expect(a1.system).toContain("2 Sektionen (Rohre, Platten)");
  });

  it("stellt höchstens acht Anfragen; die Tools der achten laufen noch", async () => {
    for (let i = 0; i < 9; i++) {
      fake.skript(MESSAGES, nachricht([toolAufruf(`t${i}`, "lagerstatus", {})], "tool_use"));
    }
    const liste = await kiGespraech(FRAGE, SCHLUESSEL);
    expect(anfragenAnAnbieter()).toHaveLength(8);
    expect(liste).toHaveLength(17);
    expect(liste[16]).toMatchObject({ role: "user", content: [{ tool_use_id: "t7" }] });
  });

  it("endet bei „tool_use“ ohne Tool-Block nach dieser Antwort", async () => {
    fake.skript(MESSAGES, nachricht([textBlock("Moment …")], "tool_use"));
    const liste = await kiGespraech(FRAGE, SCHLUESSEL);
    expect(liste).toEqual([...FRAGE, { role: "assistant", content: [textBlock("Moment …")] }]);
    expect(anfragenAnAnbieter()).toHaveLength(1);
  });

  it("gibt dem Modell einen Fehler eines Tools als fehler-Ergebnis", async () => {
    fake.skript(
      MESSAGES,
      () => {
        // The database goes away after the instructions were built.
        d.close();
        return nachricht([toolAufruf("t1", "lagerstatus", {})], "tool_use");
      },
      nachricht([textBlock("Die Datenbank antwortet nicht.")]),
    );
    const liste = await kiGespraech(FRAGE, SCHLUESSEL);
    const [ergebnis] = liste[2].content as KiToolErgebnis[];
    expect(JSON.parse(ergebnis.content)).toEqual({
      fehler: expect.stringMatching(/^DatabaseClosedError: \S/),
    });
    expect(liste).toHaveLength(4);
  });

  it("behält bei einem Fehler mitten im Zug, was bis dahin angehängt wurde", async () => {
    fake.skript(
      MESSAGES,
      nachricht([toolAufruf("t1", "bestand_buchen", { artikel: "R-1001", delta: -5 })], "tool_use"),
      fehler(401, "authentication_error", "invalid x-api-key"),
    );
    const frage = [...FRAGE];
    const e = await kiGespraech(frage, SCHLUESSEL).catch((x: unknown) => x);
    expect(meldung(e)).toBe("Der API-Schlüssel ist ungültig. Bitte in den Einstellungen prüfen.");
    const bisher = gespraechBeiFehler(e);
    expect(bisher?.map((n) => n.role)).toEqual(["user", "assistant", "user"]);
    expect(JSON.parse((bisher?.[2].content as KiToolErgebnis[])[0].content)).toMatchObject({
      ok: true,
      neuerBestand: 35,
    });
    expect(frage).toEqual(FRAGE);
    // The booking stays.
    expect((await d.articles.get(1))?.menge).toBe(35);
  });

  it("gibt einen Fehler vor der ersten Antwort mit dem unveränderten Gespräch weiter", async () => {
    const e = await kiGespraech(FRAGE, null).catch((x: unknown) => x);
    expect(meldung(e)).toBe("no-key");
    expect(gespraechBeiFehler(e)).toEqual(FRAGE);
  });
});
