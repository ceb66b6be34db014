import { pbkdf2Sync } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  abmelden,
  aktivesKonto,
  alleKonten,
  FEHLER,
  istBetreiber,
  kontoAbmelden,
  kontoAnmelden,
  kontoEntfernen,
  kontoRegistrieren,
  logEintraege,
  logEvent,
  logLeeren,
  passwortAendern,
  type Konto,
  type LogEintrag,
} from "@/accounts/konten";
import { cloudTokenAbleiten, passwortHash, zufallsHex } from "@/accounts/krypto";
import { konfig } from "@/basis/konfig";
import { tokenWechselSenden } from "@/sync/transport";

// Reference values from Node's own PBKDF2, independent of the Web Crypto path under test.
function refHash(passwort: string, salzHex: string): string {
  return pbkdf2Sync(passwort, Buffer.from(salzHex, "hex"), 100_000, 32, "sha256").toString("hex");
}
function refToken(email: string, passwort: string): string {
  return pbkdf2Sync(passwort, konfig.tokenSalz + email, 100_000, 32, "sha256").toString("hex");
}

const konten = (): Konto[] => JSON.parse(localStorage.getItem("norvelta.konten") ?? "[]");
const logs = (): LogEintrag[] => JSON.parse(localStorage.getItem("norvelta.logs") ?? "[]");

async function registriert(email = "anna@tessmar.de", passwort = "geheim123"): Promise<Konto> {
  const r = await kontoRegistrieren("Anna", email, passwort);
  if (!r.ok) throw new Error(r.fehler);
  return r.konto;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("Ableitungen", () => {
  it.each([
    ["geheim123", "000102030405060708090a0b0c0d0e0f"],
    ["        ", "ffeeddccbbaa99887766554433221100"], // blanks count as typed
    ["Pässwört€ ", "0f1e2d3c4b5a69788796a5b4c3d2e1f0"], // UTF-8, not trimmed or normalised
  ])("passwortHash(%j) stimmt mit PBKDF2-SHA-256 überein", async (passwort, salz) => {
    const hash = await passwortHash(passwort, salz);
    expect(hash).toMatch(/^[0-9a-f]{64}$/);
    expect(hash).toBe(refHash(passwort, salz));
  });

  it("leitet das Cloud-Token aus Salz-Präfix und normalisierter Adresse ab", async () => {
    const token = await cloudTokenAbleiten("  Anna@Tessmar.DE ", "geheim123");
    expect(token).toBe(refToken("anna@tessmar.de", "geheim123"));
    expect(await cloudTokenAbleiten("anna@tessmar.de", "geheim123")).toBe(token);
    expect(await cloudTokenAbleiten("anna@tessmar.de", "geheim124")).not.toBe(token);
  });

  it("zieht Zufalls-Hex der verlangten Länge", () => {
    expect(zufallsHex(6)).toMatch(/^[0-9a-f]{12}$/);
    expect(zufallsHex(16)).toMatch(/^[0-9a-f]{32}$/);
    expect(zufallsHex(16)).not.toBe(zufallsHex(16));
  });
});

describe("Registrierung", () => {
  it("legt das Konto normalisiert an, macht es aktiv und beendet den Demo-Modus", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2025-03-04T10:11:12.345Z"));
    localStorage.setItem("norvelta.demo", "1");
    const r = await kontoRegistrieren("  Tessmar GmbH ", "  Anna@Tessmar.DE ", "geheim123");
    expect(r.ok).toBe(true);
    const [k] = konten();
    expect(k).toMatchObject({
      name: "Tessmar GmbH",
      email: "anna@tessmar.de",
      seit: "2025-03-04T10:11:12.345Z",
      rolle: "nutzer",
    });
    expect(k.id).toMatch(/^[0-9a-f]{12}$/);
    expect(k.salz).toMatch(/^[0-9a-f]{32}$/);
    expect(k.pwHash).toBe(refHash("geheim123", k.salz));
    expect(k.cloudToken).toBe(refToken("anna@tessmar.de", "geheim123"));
    expect(localStorage.getItem("norvelta.aktiv")).toBe(k.id);
    expect(localStorage.getItem("norvelta.demo")).toBeNull();
    expect(aktivesKonto()).toEqual(k);
    expect(logs()).toEqual([
      {
        zeit: "2025-03-04T10:11:12.345Z",
        art: "registrierung",
        text: "Konto angelegt (nutzer)",
        konto: "anna@tessmar.de",
      },
    ]);
    // The result is a copy: changing it changes nothing stored.
    if (r.ok) r.konto.name = "anders";
    expect(alleKonten()[0].name).toBe("Tessmar GmbH");
    // Stored compact.
    expect(localStorage.getItem("norvelta.konten")).not.toContain("\n");
  });

  it("hängt neue Konten an und nimmt eine Adresse aus genau 5 Zeichen an", async () => {
    await registriert("anna@tessmar.de");
    const r = await kontoRegistrieren("", "a@b.c", "        ");
    expect(r.ok).toBe(true);
    expect(konten().map((k) => k.email)).toEqual(["anna@tessmar.de", "a@b.c"]);
  });

  it.each([
    ["abcd", "kurz", FEHLER.email], // e-mail check comes first
    ["anna.tessmar.de", "geheim123", FEHLER.email],
    ["   ", "geheim123", FEHLER.email],
    ["neu@tessmar.de", "1234567", FEHLER.passwortKurz],
    [" ANNA@tessmar.de", "geheim123", FEHLER.vorhanden],
  ])("weist %j / %j ab, ohne zu speichern oder zu protokollieren", async (email, pw, fehler) => {
    const vorher = await registriert();
    logLeeren();
    localStorage.removeItem("norvelta.aktiv");
    localStorage.setItem("norvelta.demo", "1");
    expect(await kontoRegistrieren("X", email, pw)).toEqual({ ok: false, fehler });
    expect(konten()).toEqual([vorher]);
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect(localStorage.getItem("norvelta.demo")).toBe("1");
    expect(logs()).toEqual([]);
  });

  it("gibt der Betreiber-Adresse in jeder Schreibweise die Rolle betreiber", async () => {
    const k = await registriert(` ${konfig.betreiberEmail.toUpperCase()} `);
    expect(k.rolle).toBe("betreiber");
    expect(logs()[0].text).toBe("Konto angelegt (betreiber)");
    expect(istBetreiber(k)).toBe(true);
  });

  it.each<[string, Partial<Konto> | null, boolean]>([
    ["kein Konto", null, false],
    ["Rolle betreiber", { rolle: "betreiber", email: "x@y.de" }, true],
    ["Betreiber-Adresse ohne Rolle", { rolle: "nutzer", email: konfig.betreiberEmail }, true],
    ["gewöhnlich", { rolle: "nutzer", email: "x@y.de" }, false],
  ])("istBetreiber: %s", (_fall, konto, erwartet) => {
    expect(istBetreiber(konto as Konto | null)).toBe(erwartet);
  });

  it("verliert kein Konto, wenn zwei Registrierungen zugleich laufen", async () => {
    const [a, b, c] = await Promise.all([
      kontoRegistrieren("", "anna@tessmar.de", "geheim123"),
      kontoRegistrieren("", "bert@tessmar.de", "geheim123"),
      kontoRegistrieren("", "ANNA@tessmar.de", "anderes12"),
    ]);
    // Which of the two "anna" registrations wins depends on which hash finishes first.
    expect(b.ok).toBe(true);
    expect([a, c].filter((e) => e.ok)).toHaveLength(1);
    expect([a, c].find((e) => !e.ok)).toEqual({ ok: false, fehler: FEHLER.vorhanden });
    expect(
      konten()
        .map((k) => k.email)
        .sort(),
    ).toEqual(["anna@tessmar.de", "bert@tessmar.de"]);
  });

  it("liest im Web Lock der Kontenliste neu, bevor es schreibt", async () => {
    const fremd: Konto = {
      id: "aaaaaaaaaaaa",
      name: "",
      email: "zweit@tessmar.de",
      pwHash: "",
      salz: "",
      seit: "",
      rolle: "nutzer",
    };
    const namen: string[] = [];
    vi.stubGlobal("navigator", {
      locks: {
        request: async (name: string, abschnitt: () => unknown) => {
          namen.push(name);
          // Another page registers while this page waits for the lock.
          localStorage.setItem("norvelta.konten", JSON.stringify([fremd]));
          return abschnitt();
        },
      },
    });
    expect((await kontoRegistrieren("", "anna@tessmar.de", "geheim123")).ok).toBe(true);
    expect(namen).toEqual(["norvelta.konten"]);
    expect(konten().map((k) => k.email)).toEqual(["zweit@tessmar.de", "anna@tessmar.de"]);
  });

  it("bewahrt eine unlesbare Kontenliste vor dem Überschreiben auf", async () => {
    localStorage.setItem("norvelta.konten", "[{kaputt");
    expect(alleKonten()).toEqual([]);
    expect(aktivesKonto()).toBeNull();
    await registriert();
    expect(localStorage.getItem("norvelta.konten.defekt")).toBe("[{kaputt");
    expect(konten()).toHaveLength(1);
    // Only before the first write: the list is readable again afterwards.
    localStorage.removeItem("norvelta.konten.defekt");
    await registriert("bert@tessmar.de");
    expect(localStorage.getItem("norvelta.konten.defekt")).toBeNull();
  });

  it("endet mit einem deutschen Fehler, wenn der Speicher nicht schreibt, und lässt nichts halb", async () => {
    const echt = localStorage.setItem.bind(localStorage);
    vi.spyOn(localStorage, "setItem").mockImplementation((k, v) => {
      if (k === "norvelta.konten") throw new Error("QuotaExceededError");
      echt(k, v);
    });
    await expect(kontoRegistrieren("", "anna@tessmar.de", "geheim123")).rejects.toThrow(
      /konnten nicht im Browser gespeichert werden/,
    );
    vi.restoreAllMocks();
    expect(localStorage.getItem("norvelta.konten")).toBeNull();
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect(logs()).toEqual([]);
  });

  it("endet mit einem deutschen Fehler ohne Web Crypto", async () => {
    vi.stubGlobal("crypto", undefined);
    await expect(kontoRegistrieren("", "anna@tessmar.de", "geheim123")).rejects.toThrow(
      /Verschlüsselungsfunktionen/,
    );
  });
});

describe("Anmeldung und Abmeldung", () => {
  it("findet das Konto in jeder Schreibweise und macht es aktiv", async () => {
    const k = await registriert();
    kontoAbmelden();
    localStorage.setItem("norvelta.demo", "1");
    const r = await kontoAnmelden("  ANNA@Tessmar.de ", "geheim123");
    expect(r).toEqual({ ok: true, konto: k });
    expect(localStorage.getItem("norvelta.aktiv")).toBe(k.id);
    expect(localStorage.getItem("norvelta.demo")).toBeNull();
    expect(logs()[0]).toMatchObject({
      art: "anmeldung",
      text: "Erfolgreich angemeldet",
      konto: "anna@tessmar.de",
    });
  });

  it("meldet ein falsches Passwort und protokolliert es einmal; ein unbekanntes Konto nicht", async () => {
    await registriert("anna@tessmar.de", "        ");
    kontoAbmelden();
    logLeeren();
    expect(await kontoAnmelden("nie@tessmar.de", "        ")).toEqual({
      ok: false,
      fehler: FEHLER.unbekannt,
    });
    expect(logs()).toEqual([]);
    // Eight blanks must be typed as such.
    expect(await kontoAnmelden("Anna@tessmar.de", "")).toEqual({
      ok: false,
      fehler: FEHLER.passwortFalsch,
    });
    expect(logs()).toEqual([
      expect.objectContaining({
        art: "anmeldung-fehlgeschlagen",
        text: "Falsches Passwort",
        konto: "anna@tessmar.de",
      }),
    ]);
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect((await kontoAnmelden("anna@tessmar.de", "        ")).ok).toBe(true);
  });

  it("ergänzt ein fehlendes Cloud-Token einmal", async () => {
    const k = await registriert();
    const { cloudToken: _weg, ...alt } = k;
    localStorage.setItem("norvelta.konten", JSON.stringify([alt]));
    kontoAbmelden();
    const r = await kontoAnmelden("anna@tessmar.de", "geheim123");
    expect(r.ok && r.konto.cloudToken).toBe(refToken("anna@tessmar.de", "geheim123"));
    expect(konten()).toEqual([k]);
    const gespeichert = localStorage.getItem("norvelta.konten");
    await kontoAnmelden("anna@tessmar.de", "geheim123");
    expect(localStorage.getItem("norvelta.konten")).toBe(gespeichert);
  });

  it("meldet ab und protokolliert nur, wenn jemand angemeldet war", async () => {
    const k = await registriert();
    localStorage.setItem("norvelta.demo", "1");
    kontoAbmelden();
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect(localStorage.getItem("norvelta.demo")).toBe("1");
    expect(konten()).toEqual([k]);
    expect(logs()[0]).toMatchObject({ art: "abmeldung", text: "Abgemeldet", konto: k.email });
    const anzahl = logs().length;
    kontoAbmelden();
    expect(logs()).toHaveLength(anzahl);
  });

  it("abmelden() lädt danach die Startseite vollständig", async () => {
    await registriert();
    const assign = vi.fn();
    vi.stubGlobal("location", { assign });
    abmelden();
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect(assign).toHaveBeenCalledWith("/");
  });
});

describe("Passwort ändern", () => {
  beforeEach(() => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => new Response("{}", { status: 200 })),
    );
  });

  it.each([
    ["unbekannte id", "geheim123", "neuesPw12", FEHLER.kontoFehlt],
    ["altes Passwort falsch und neues zu kurz", "falsch999", "kurz", FEHLER.altesPasswortFalsch],
    ["neues Passwort zu kurz", "geheim123", "1234567", FEHLER.neuesPasswortKurz],
  ])("weist ab: %s", async (fall, alt, neu, fehler) => {
    const k = await registriert();
    logLeeren();
    const id = fall === "unbekannte id" ? "000000000000" : k.id;
    expect(await passwortAendern(id, alt, neu)).toEqual({ ok: false, fehler });
    expect(konten()).toEqual([k]);
    expect(logs()).toEqual([]);
    expect(fetch).not.toHaveBeenCalled();
  });

  it("speichert neues Salz, neuen Hash und neues Token und meldet den Wechsel", async () => {
    const k = await registriert();
    const r = await passwortAendern(k.id, "geheim123", "neuesPw12");
    if (r.ok) tokenWechselSenden(r.tokenWechsel);
    expect(r.ok).toBe(true);
    const [neu] = konten();
    expect(neu.salz).not.toBe(k.salz);
    expect(neu.pwHash).toBe(refHash("neuesPw12", neu.salz));
    expect(neu.cloudToken).toBe(refToken("anna@tessmar.de", "neuesPw12"));
    expect(r.ok && r.konto).toEqual(neu);
    expect(logs()[0]).toMatchObject({ art: "passwort", text: "Passwort geändert" });
    expect(fetch).toHaveBeenCalledTimes(1);
    const [url, init] = vi.mocked(fetch).mock.calls[0];
    expect(url).toBe("/api/sync");
    expect(init?.method).toBe("POST");
    expect(new Headers(init?.headers).get("content-type")).toBe("application/json");
    expect(JSON.parse(String(init?.body))).toEqual({
      aktion: "token_wechseln",
      email: "anna@tessmar.de",
      token: k.cloudToken,
      neuerToken: neu.cloudToken,
    });
    expect((await kontoAnmelden("anna@tessmar.de", "geheim123")).ok).toBe(false);
    expect((await kontoAnmelden("anna@tessmar.de", "neuesPw12")).ok).toBe(true);
  });

  it("behält das Token bei gleichem Passwort und leitet ein fehlendes altes Token ab", async () => {
    const k = await registriert();
    const { cloudToken: _weg, ...alt } = k;
    localStorage.setItem("norvelta.konten", JSON.stringify([alt]));
    const r = await passwortAendern(k.id, "geheim123", "geheim123");
    if (r.ok) tokenWechselSenden(r.tokenWechsel);
    expect(r.ok && r.konto.cloudToken).toBe(k.cloudToken);
    const gesendet = JSON.parse(String(vi.mocked(fetch).mock.calls[0][1]?.body));
    expect(gesendet.token).toBe(k.cloudToken);
  });

  it("lässt andere Konten unberührt, die währenddessen hinzukamen", async () => {
    const k = await registriert();
    const [r, b] = await Promise.all([
      passwortAendern(k.id, "geheim123", "neuesPw12"),
      kontoRegistrieren("", "bert@tessmar.de", "geheim123"),
    ]);
    expect([r.ok, b.ok]).toEqual([true, true]);
    expect(konten().map((x) => x.email)).toEqual(["anna@tessmar.de", "bert@tessmar.de"]);
    expect(konten()[0].pwHash).toBe(refHash("neuesPw12", konten()[0].salz));
  });

  it("schreibt einen gescheiterten Token-Wechsel als cloud-Ereignis ins Geräteprotokoll", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => {
        throw new TypeError("Failed to fetch");
      }),
    );
    const k = await registriert();
    const r = await passwortAendern(k.id, "geheim123", "neuesPw12");
    if (r.ok) tokenWechselSenden(r.tokenWechsel);
    expect(r.ok).toBe(true);
    await vi.waitFor(() => expect(logs()[0].art).toBe("cloud"));
    expect(logs()[0].konto).toBe("anna@tessmar.de");
    expect(fetch).toHaveBeenCalledTimes(2);
    // The log never carries a secret.
    const text = localStorage.getItem("norvelta.logs") ?? "";
    const neu = konten()[0];
    for (const geheim of [k.pwHash, k.salz, k.cloudToken, neu.pwHash, neu.salz, neu.cloudToken]) {
      expect(text).not.toContain(geheim);
    }
  });
});

describe("Konto entfernen", () => {
  it("entfernt das aktive Konto ohne Abmelde-Eintrag", async () => {
    const a = await registriert("anna@tessmar.de");
    const b = await registriert("bert@tessmar.de");
    kontoEntfernen(b.id);
    expect(konten()).toEqual([a]);
    expect(localStorage.getItem("norvelta.aktiv")).toBeNull();
    expect(logs().map((e) => e.art)).toEqual(["konto-entfernt", "registrierung", "registrierung"]);
    expect(logs()[0]).toMatchObject({ text: "Konto vom Gerät entfernt", konto: b.email });
  });

  it("schreibt für eine unbekannte id nichts ins Protokoll und lässt die Anmeldung", async () => {
    const a = await registriert();
    const anzahl = logs().length;
    kontoEntfernen("ffffffffffff");
    expect(konten()).toEqual([a]);
    expect(localStorage.getItem("norvelta.aktiv")).toBe(a.id);
    expect(logs()).toHaveLength(anzahl);
  });
});

describe("Geräteprotokoll", () => {
  it("schreibt ohne Adresse und ohne aktives Konto einen Gedankenstrich, sonst die aktive Adresse", async () => {
    logEvent("cloud", "Sicherung in die Cloud hochgeladen");
    expect(logEintraege()[0].konto).toBe("–");
    await registriert();
    logEvent("sync", "Neuerer Cloud-Stand automatisch geladen");
    logEvent("cloud", "x", "andere@tessmar.de");
    expect(logEintraege().map((e) => e.konto)).toEqual([
      "andere@tessmar.de",
      "anna@tessmar.de",
      "anna@tessmar.de",
      "–",
    ]);
  });

  it("hält höchstens 500 Einträge, neueste zuerst", () => {
    const alt = Array.from({ length: 500 }, (_, i) => ({
      zeit: new Date(Date.UTC(2025, 0, 1, 0, 0, 500 - i)).toISOString(),
      art: "cloud",
      text: `alt ${i}`,
      konto: "–",
    }));
    localStorage.setItem("norvelta.logs", JSON.stringify(alt));
    logEvent("abmeldung", "Abgemeldet", "a@b.c");
    const liste = logEintraege();
    expect(liste).toHaveLength(500);
    expect(liste[0]).toMatchObject({ art: "abmeldung", konto: "a@b.c" });
    expect(liste[1].text).toBe("alt 0");
    expect(liste[499].text).toBe("alt 498");
  });

  it.each([
    ["unlesbarer Text", () => localStorage.setItem("norvelta.logs", "{nicht json")],
    [
      "voller Speicher",
      () =>
        vi.spyOn(localStorage, "setItem").mockImplementation(() => {
          throw new Error("QuotaExceededError");
        }),
    ],
    [
      "kein Speicher",
      () =>
        vi.stubGlobal("localStorage", {
          getItem: () => {
            throw new Error("SecurityError");
          },
        }),
    ],
  ])("scheitert nie: %s", (_fall, vorbereiten) => {
    vorbereiten();
    expect(() => logEvent("cloud", "x")).not.toThrow();
    vi.restoreAllMocks();
  });

  it("leert das Protokoll", () => {
    logEvent("cloud", "x");
    logLeeren();
    expect(localStorage.getItem("norvelta.logs")).toBeNull();
    expect(logEintraege()).toEqual([]);
  });
});
