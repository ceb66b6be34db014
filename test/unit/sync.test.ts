// Cloud sync: request path, decision table, fingerprint, the automatic step and the conflict
// choices against the tests' own sync service on 127.0.0.1. Only `Date` is faked.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { arbeitAbonnieren, arbeitBeanspruchen, laufendeArbeit } from "@/store/arbeiten";
import { cloudZugang, logEintraege } from "@/accounts/konten";
import type { Konto } from "@/accounts/typen";
import { sicherungErstellen } from "@/documents/sicherung";
import { bucheBestand } from "@/store/bestand";
import type { NorveltaDB } from "@/store/db";
import { datenbankErstellen, datenbankVerwenden } from "@/store/db";
import { kundeSpeichern } from "@/store/kunden";
import { sektionUmbenennen } from "@/store/sektionen";
import { konfig } from "@/basis/konfig";
import { sicherungSchreiben } from "@/store/sicherung";
import { getMeta, setMeta } from "@/store/meta";
import {
  cloudManuellLaden,
  cloudManuellSichern,
  datenFingerabdruck,
  syncAusfuehren,
  syncEreignis,
  syncKonfliktLoesen,
} from "@/sync/abgleich";
import {
  hochladenNachfragen,
  istCloudNeuer,
  syncEntscheiden,
  type SyncSchritt,
} from "@/sync/entscheidung";
import { cloudLaden, cloudSichern, cloudStatus } from "@/sync/transport";
// @ts-expect-error plain ES module without types
import { syncDienstStarten } from "../sync-dienst.mjs";
import { datenbestand, datenbestandLesen, datenbestandSchreiben } from "./fixtures/datenbestand";
import { festeUhr, frischeDb } from "./hilfen";

const WEB = konfig.webseiteUrl + "/api/sync";
const KONTO: Konto = {
  id: "abc123def456",
  name: "Erika Muster",
  email: "erika@beispiel.example",
  pwHash: "",
  salz: "",
  seit: "2026-01-02T10:00:00.000Z",
  rolle: "nutzer",
  cloudToken: "ab".repeat(32),
};

interface Dienst {
  url: string;
  anfragen: { aktion: string; email: string; token: string; roh: string }[];
  zaehlen(aktion?: string): number;
  modusSetzen(m: "normal" | "503" | "ablehnen" | "kaputt"): void;
  aufhalten(aktion?: string): () => void;
  naechste(aktion: string): Promise<unknown>;
  kopie(email: string, token: string): { daten: string; aktualisiert: string } | null;
  kopieSetzen(email: string, token: string, daten: string): { aktualisiert: string };
  zuruecksetzen(): void;
  beenden(): Promise<void>;
}

let dienst: Dienst;
let d: NorveltaDB;
const echtesFetch = globalThis.fetch;

beforeAll(async () => {
  dienst = await syncDienstStarten(0);
});

afterAll(async () => {
  await dienst.beenden();
});

/** The own origin has no service (as in the desktop program); the web service is the fake. */
function netz(
  eigen: () => Promise<Response> = () => Promise.reject(new TypeError("fetch failed")),
) {
  const f = vi.fn((url: string, init?: RequestInit) => {
    if (url.startsWith("data:")) return echtesFetch(url);
    if (url === "/api/sync") return eigen();
    if (url === WEB) return echtesFetch(dienst.url + "/api/sync", init);
    return Promise.reject(new Error("unerwartete Adresse " + url));
  });
  vi.stubGlobal("fetch", f);
  return f;
}

function anmelden(konto: Konto = KONTO): void {
  localStorage.setItem("norvelta.konten", JSON.stringify([konto]));
  localStorage.setItem("norvelta.aktiv", konto.id);
}

/** The fixture without the photo: Node has no file reader for the upload's data URLs. */
function bestandOhneFoto() {
  const daten = datenbestand();
  daten.articles[0].bild = null;
  return daten;
}

async function stand() {
  return {
    serverstand: await getMeta("syncServerstand"),
    fingerabdruck: await getMeta("syncFingerabdruck"),
    zuletzt: await getMeta("syncZuletzt"),
  };
}

const logTexte = () => logEintraege().map((e) => `${e.art}: ${e.text}`);

festeUhr(new Date("2026-12-15T08:05:00.000Z"));

beforeEach(() => {
  d = frischeDb();
  dienst.zuruecksetzen();
  vi.stubGlobal("window", new EventTarget());
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("request path", () => {
  const antwort = (status: number, body: string) => () =>
    Promise.resolve(new Response(body, { status }));
  const keine = () => Promise.reject(new TypeError("fetch failed"));

  // The public service's answers and what `cloudStatus` makes of them.
  const oeffentlich: [string, () => Promise<Response>, unknown][] = [
    [
      "2xx",
      antwort(200, '{"vorhanden":true,"aktualisiert":"2026-12-15T08:05:00.000Z","groesse":2048}'),
      {
        eingerichtet: true,
        vorhanden: true,
        aktualisiert: "2026-12-15T08:05:00.000Z",
        groesse: 2048,
      },
    ],
    ["404 with a message", antwort(404, '{"fehler":"Unbekannt"}'), { fehler: "Unbekannt" }],
    ["404 without a message", antwort(404, "{}"), { fehler: "Fehler 404" }],
    ["404 as HTML", antwort(404, "<html>Not found</html>"), SyntaxError],
    [
      "503 as HTML",
      antwort(503, "<html>Wartung</html>"),
      { eingerichtet: false, vorhanden: false, aktualisiert: null, groesse: 0 },
    ],
    ["no answer", keine, { fehler: "offline" }],
  ];

  const eigeneOhneDienst: [string, () => Promise<Response>][] = [
    ["404", antwort(404, "")],
    ["405", antwort(405, "")],
    ["no answer", keine],
  ];

  function stub(eigen: () => Promise<Response>, web: () => Promise<Response>) {
    const f = vi.fn((url: string, _init?: RequestInit) => (url === "/api/sync" ? eigen() : web()));
    vi.stubGlobal("fetch", f);
    return f;
  }

  describe.each(eigeneOhneDienst)("own origin %s", (_e, eigen) => {
    it.each(oeffentlich)("public service %s", async (_o, web, erwartet) => {
      anmelden();
      const f = stub(eigen, web);
      const lauf = cloudStatus(cloudZugang());
      if (erwartet === SyntaxError) await expect(lauf).rejects.toThrow(SyntaxError);
      else expect(await lauf).toEqual(erwartet);
      const body = `{"aktion":"status","email":"erika@beispiel.example","token":"${KONTO.cloudToken}"}`;
      expect(f.mock.calls.map(([url, init]) => [url, init?.body])).toEqual([
        ["/api/sync", body],
        [WEB, body],
      ]);
      expect(f.mock.calls[1][1]).toMatchObject({
        method: "POST",
        headers: { "content-type": "application/json" },
      });
    });
  });

  it.each([
    [
      "2xx",
      antwort(200, '{"vorhanden":false}'),
      { eingerichtet: true, vorhanden: false, aktualisiert: null, groesse: 0 },
    ],
    ["500 with a message", antwort(500, '{"fehler":"x"}'), { fehler: "x" }],
  ])("an answer %s of the own origin is final", async (_f, eigen, erwartet) => {
    anmelden();
    const f = stub(eigen, keine);
    expect(await cloudStatus(cloudZugang())).toEqual(erwartet);
    expect(f).toHaveBeenCalledTimes(1);
  });

  it.each<[string, () => Promise<Response>, unknown]>([
    ["503 with an empty JSON body", antwort(503, "{}"), { fehler: "Fehler 503" }],
    [
      "503 with a message",
      antwort(503, '{"fehler":"Wartung bis 10 Uhr"}'),
      { fehler: "Wartung bis 10 Uhr" },
    ],
    ["503 as HTML", antwort(503, "<html>Wartung</html>"), SyntaxError],
    ["no answer", keine, TypeError],
  ])("an upload answered %s", async (_f, web, erwartet) => {
    anmelden();
    stub(keine, web);
    const lauf = cloudSichern(cloudZugang());
    if (typeof erwartet === "function") await expect(lauf).rejects.toThrow(erwartet as never);
    else expect(await lauf).toEqual(erwartet);
    expect(logEintraege()).toEqual([]);
  });

  it("sends the upload's fields in their order, the backup without documents as text", async () => {
    anmelden();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const f = netz();
    const ergebnis = await cloudSichern(cloudZugang());
    expect(ergebnis).toEqual({
      aktualisiert: dienst.kopie(KONTO.email, KONTO.cloudToken as string)?.aktualisiert,
      fehlend: [],
    });
    const roh = await new Response(f.mock.calls.at(-1)?.[1]?.body).text();
    expect(Object.keys(JSON.parse(roh))).toEqual(["aktion", "daten", "email", "token"]);
    const daten = JSON.parse(JSON.parse(roh).daten);
    expect(daten).not.toHaveProperty("dokumente");
    expect(daten.articles.map((a: { id: number }) => a.id)).toEqual([7, 12]);
    expect(logTexte()).toEqual(["cloud: Sicherung in die Cloud hochgeladen"]);
  });

  it("sends exactly the request's JSON text, with texts to escape in the backup and the address", async () => {
    const konto = { ...KONTO, email: "jürgen@beispiel.example" };
    anmelden(konto);
    const daten = bestandOhneFoto();
    daten.movements[0].notiz = 'Zeile\n"Zitat" \\ € \u{1F527} \u0001';
    await datenbestandSchreiben(d, daten);
    const f = netz();
    expect(await cloudSichern(cloudZugang())).not.toHaveProperty("fehler");
    const body = f.mock.calls.at(-1)?.[1]?.body;
    expect(body).toBeInstanceOf(Blob);
    const erwartet = JSON.stringify({
      aktion: "sichern",
      daten: await sicherungErstellen(false),
      email: konto.email,
      token: konto.cloudToken,
    });
    expect(Buffer.from(await (body as Blob).arrayBuffer()).equals(Buffer.from(erwartet))).toBe(
      true,
    );
  });

  it("asks nothing without account or token, and in demo mode", async () => {
    const f = netz();
    localStorage.setItem("norvelta.demo", "1");
    expect(await cloudStatus(cloudZugang())).toEqual({ fehler: "kein-token" });
    anmelden({ ...KONTO, cloudToken: undefined });
    expect(await cloudSichern(cloudZugang())).toEqual({ fehler: "kein-token" });
    expect(await cloudLaden(cloudZugang())).toEqual({ fehler: "kein-token" });
    expect(await syncAusfuehren()).toEqual({ art: "aus" });
    expect(f).not.toHaveBeenCalled();
  });
});

describe("decision table", () => {
  const FP = "1:2:3:0:100:0:0:0:0:0:0";
  const LEER = "0:0:0:0:0:0:0:0:0:0:0";
  const LEER_MIT_AUFTRAG = "0:0:0:0:0:1:500:0:0:0:0";
  const [A, B, C] = ["0123456789abcdef", "fedcba9876543210", "00000000ffffffff"];
  it.each<[string, boolean, boolean, string, string | null, SyncSchritt]>([
    ["both changed", true, true, FP, null, "konflikt"],
    ["cloud newer, local unchanged", true, true, FP, FP, "laden"],
    ["cloud newer, local empty, nothing else here", true, true, LEER, FP, "laden"],
    [
      "cloud newer, local empty, orders as at the last sync",
      true,
      true,
      LEER_MIT_AUFTRAG,
      "5:5:5:0:9:1:500:0:0:0:0",
      "laden",
    ],
    // Orders made since the last sync would be lost silently.
    ["cloud newer, local empty, orders changed", true, true, LEER_MIT_AUFTRAG, FP, "konflikt"],
    [
      "cloud newer, local empty, never synced, orders here",
      true,
      true,
      LEER_MIT_AUFTRAG,
      null,
      "konflikt",
    ],
    ["local changed", false, true, FP, null, "hochladen"],
    ["local changed, cloud copy present but older", false, true, FP, LEER, "hochladen"],
    ["local emptied", false, true, LEER, FP, "nichts"],
    ["local empty but orders, no cloud copy", false, false, LEER_MIT_AUFTRAG, null, "hochladen"],
    ["local empty but orders, cloud copy present", false, true, LEER_MIT_AUFTRAG, FP, "nichts"],
    ["local empty, no cloud copy", false, false, LEER, null, "nichts"],
    ["nothing changed", false, true, FP, FP, "nichts"],
    // Check values: the stock tables', then the rest's.
    [
      "an edit only the check values see",
      false,
      true,
      `${FP}:${A}:${B}`,
      `${FP}:${A}:${C}`,
      "hochladen",
    ],
    ["the same, cloud newer", true, true, `${FP}:${A}:${B}`, `${FP}:${A}:${C}`, "konflikt"],
    ["check values as recorded", false, true, `${FP}:${A}:${B}`, `${FP}:${A}:${B}`, "nichts"],
    [
      "cloud newer, local empty, the rest edited since",
      true,
      true,
      `${LEER_MIT_AUFTRAG}:${A}:${B}`,
      `5:5:5:0:9:1:500:0:0:0:0:${C}:${C}`,
      "konflikt",
    ],
    [
      "cloud newer, local empty, the rest as recorded",
      true,
      true,
      `${LEER_MIT_AUFTRAG}:${A}:${B}`,
      `5:5:5:0:9:1:500:0:0:0:0:${C}:${B}`,
      "laden",
    ],
    // A record of the release before holds the eleven numbers alone: equal numbers cannot rule
    // out an edit only the check values see, so the data set counts as changed.
    [
      "recorded before the check values, numbers equal",
      false,
      true,
      `${FP}:${A}:${B}`,
      FP,
      "hochladen",
    ],
    ["the same, cloud newer", true, true, `${FP}:${A}:${B}`, FP, "konflikt"],
    [
      "recorded before the check values, changed",
      false,
      true,
      `${FP}:${A}:${B}`,
      LEER,
      "hochladen",
    ],
    [
      "recorded before the check values, cloud newer, local empty, orders as then",
      true,
      true,
      `${LEER_MIT_AUFTRAG}:${A}:${B}`,
      "5:5:5:0:9:1:500:0:0:0:0",
      "konflikt",
    ],
    // Nothing here that an edit could have touched.
    [
      "recorded before the check values, cloud newer, local empty, nothing else here",
      true,
      true,
      `${LEER}:${A}:${B}`,
      FP,
      "laden",
    ],
    [
      "recorded before the check values, local empty but orders, cloud copy present",
      false,
      true,
      `${LEER_MIT_AUFTRAG}:${A}:${B}`,
      LEER_MIT_AUFTRAG,
      "nichts",
    ],
    [
      "recorded before the check values, local empty but orders, no cloud copy",
      false,
      false,
      `${LEER_MIT_AUFTRAG}:${A}:${B}`,
      LEER_MIT_AUFTRAG,
      "hochladen",
    ],
  ])("%s", (_fall, cloudNeuer, vorhanden, fingerabdruck, gespeichert, erwartet) => {
    expect(syncEntscheiden({ cloudNeuer, vorhanden, fingerabdruck, gespeichert })).toBe(erwartet);
  });

  it.each<[boolean, string | null, string | null, boolean]>([
    [true, "2026-12-15T08:05:00.000Z", null, true],
    [true, "2026-12-15T08:05:00.000Z", "", true],
    [true, "2026-12-15T08:05:00.000Z", "2026-12-15T08:05:00.000Z", false],
    [true, "2026-12-15T08:05:00.001Z", "2026-12-15T08:05:00.000Z", true],
    [true, null, "2026-12-15T08:05:00.000Z", false],
    [false, "2026-12-16T00:00:00.000Z", "2026-12-15T08:05:00.000Z", false],
  ])(
    "cloud newer: present %s, %s against %s → %s",
    (vorhanden, aktualisiert, serverstand, neuer) => {
      expect(istCloudNeuer(vorhanden, aktualisiert, serverstand)).toBe(neuer);
    },
  );
});

describe("asking before a manual upload", () => {
  const FP = "1:2:3:0:100:0:0:0:0:0:0";
  const T = "2026-12-15T08:05:00.000Z";
  it.each<[string, boolean, string | null, string | null, string, boolean]>([
    ["no cloud copy", false, null, T, FP, false],
    ["cloud copy newer than the last sync", true, "2026-12-15T09:00:00.000Z", T, FP, true],
    ["no sync recorded on this device", true, T, null, FP, true],
    ["cloud copy as at the last sync", true, T, T, FP, false],
    ["cloud copy older than the last sync", true, "2026-12-15T07:00:00.000Z", T, FP, false],
    // Orders alone do not count as stock: uploading would still wipe the cloud's articles.
    ["no stock here, no cloud copy", false, null, null, "0:0:0:0:0:3:100:0:0:0:0", true],
    ["no stock here, cloud copy as at the last sync", true, T, T, "0:0:0:0:0:0:0:0:0:0:0", true],
  ])("%s", (_fall, vorhanden, aktualisiert, serverstand, fingerabdruck, fragen) => {
    expect(hochladenNachfragen(vorhanden, aktualisiert, serverstand, fingerabdruck)).toBe(fragen);
  });
});

/** The fingerprint as a new page load computes it: a connection of its own, every table read. */
async function frischGelesen(): Promise<string> {
  const frisch = datenbankErstellen(d.name);
  datenbankVerwenden(frisch);
  try {
    return await datenFingerabdruck();
  } finally {
    frisch.close();
    datenbankVerwenden(d);
  }
}

/** The fingerprint of an empty data set. */
async function leererFingerabdruck(): Promise<string> {
  frischeDb();
  try {
    return await datenFingerabdruck();
  } finally {
    datenbankVerwenden(d);
  }
}

/** The eleven numbers of a fingerprint, as releases before the check values recorded it. */
const zahlen = (fp: string) => fp.split(":").slice(0, 11).join(":");

describe("fingerprint", () => {
  it("counts and newest change times, then two check values; an empty data set begins with eleven zeros", async () => {
    const leer = await datenFingerabdruck();
    expect(leer).toMatch(/^0(:0){10}(:[0-9a-f]{16}){2}$/);
    await datenbestandSchreiben(d, bestandOhneFoto());
    const t2 = Date.parse("2026-12-14T09:30:00.000Z");
    const fp = await datenFingerabdruck();
    expect(zahlen(fp)).toBe(`1:2:1:1:${t2}:1:${t2}:1:1:${t2}:1`);
    expect(fp.split(":").slice(11)).not.toEqual(leer.split(":").slice(11));
  });

  it("a record with a bad change time shows as NaN instead of being skipped", async () => {
    const daten = bestandOhneFoto();
    daten.articles[1].updatedAt = new Date("kaputt");
    await datenbestandSchreiben(d, daten);
    expect((await datenFingerabdruck()).split(":")[4]).toBe("NaN");
  });

  /** The eleven numbers as their definition reads them: every record of the three timed tables. */
  async function gelesenerFingerabdruck(): Promise<string> {
    const neueste = (l: { updatedAt: unknown }[]) =>
      l.reduce((m, r) => Math.max(m, new Date(r.updatedAt as Date).getTime()), 0);
    const [a, o, w] = await Promise.all([
      d.articles.toArray(),
      d.auftraege.toArray(),
      d.werkzeuge.toArray(),
    ]);
    const n = await Promise.all(
      [d.sections, d.movements, d.inventuren, d.kunden, d.verleihe].map((t) => t.count()),
    );
    return [n[0], a.length, n[1], n[2], neueste(a), o.length, neueste(o)]
      .concat([n[3], w.length, neueste(w), n[4]])
      .join(":");
  }

  // Each change follows a first fingerprint, which holds the records' marks from then on. The
  // check values are compared with those of a new page load, which reads every record afresh.
  const spaeter = new Date("2026-12-15T08:00:00.000Z");
  const frueher = new Date("2026-01-01T00:00:00.000Z");
  it.each<[string, () => Promise<unknown>]>([
    ["an article edit that changes no count", () => d.articles.update(12, { updatedAt: spaeter })],
    ["a booking", () => bucheBestand(7, 1, "zugang")],
    ["deleting the newest order", () => d.auftraege.clear()],
    ["a tool whose time goes bad", () => d.werkzeuge.update(6, { updatedAt: new Date("x") })],
    ["a tool whose time goes missing", () => d.werkzeuge.update(6, { updatedAt: undefined })],
    [
      "an article added with an older time",
      () => d.articles.add({ ...bestandOhneFoto().articles[0], id: 99, updatedAt: new Date(0) }),
    ],
    ["a whole restore", () => sicherungSchreiben({ ...bestandOhneFoto(), articles: [] })],
    ["a customer added", () => d.kunden.add({ ...bestandOhneFoto().kunden[0], id: 50 })],
    ["a section deleted", () => d.sections.delete(3)],
    [
      "the movements and counts cleared",
      () => Promise.all([d.movements.clear(), d.inventuren.clear()]),
    ],
    // Edits that touch no count and no newest change time.
    [
      "a customer's address",
      () => kundeSpeichern(9, { ...bestandOhneFoto().kunden[0], adresse: "Kai 1" }),
    ],
    ["a section renamed", () => sektionUmbenennen(3, "Rohre")],
    ["a lending returned", () => d.verleihe.update(8, { zurueckgegebenAt: spaeter })],
    ["a count's figures", () => d.inventuren.update(2, { differenzen: 3 })],
    [
      "an article edited with a clock behind the newest",
      () => d.articles.update(12, { name: "Neu", updatedAt: frueher }),
    ],
    [
      "a customer deleted and another added",
      () =>
        d.transaction("rw", d.kunden, async () => {
          await d.kunden.delete(9);
          await d.kunden.add({ ...bestandOhneFoto().kunden[0], id: 10, name: "Werft" });
        }),
    ],
    ["an article's photo", () => d.articles.update(12, { bild: new Blob([new Uint8Array(3)]) })],
    [
      "an article's photo in the stored form",
      () => d.articles.update(12, { bild: { typ: "image/png", bytes: new ArrayBuffer(3) } }),
    ],
  ])("follows %s exactly as reading every record would", async (_fall, aendern) => {
    await datenbestandSchreiben(d, bestandOhneFoto());
    expect(await datenFingerabdruck()).toBe(await frischGelesen());
    const vorher = await datenFingerabdruck();
    await aendern();
    const nachher = await datenFingerabdruck();
    expect(zahlen(nachher)).toBe(await gelesenerFingerabdruck());
    expect(nachher).toBe(await frischGelesen());
    expect(nachher).not.toBe(vorher);
  });

  it("is the same for the same records, whatever the ids were written in", async () => {
    await datenbestandSchreiben(d, bestandOhneFoto());
    const fp = await datenFingerabdruck();
    const umgekehrt = bestandOhneFoto();
    umgekehrt.articles.reverse();
    d = frischeDb();
    await datenbestandSchreiben(d, umgekehrt);
    expect(await datenFingerabdruck()).toBe(fp);
  });
});

describe("automatic step", () => {
  const token = KONTO.cloudToken as string;

  it("uploads local data when the cloud has no copy, recording the answer's time", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const fp = await datenFingerabdruck();
    const gemeldet: unknown[] = [];
    window.addEventListener(syncEreignis, async () => gemeldet.push(await stand()));
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
    const kopie = dienst.kopie(KONTO.email, token);
    expect(await stand()).toEqual({
      serverstand: kopie?.aktualisiert,
      fingerabdruck: fp,
      zuletzt: "2026-12-15T08:05:00.000Z",
    });
    expect(gemeldet).toEqual([await stand()]);
    expect(logTexte()).toEqual(["cloud: Sicherung in die Cloud hochgeladen"]);
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
  });

  it("downloads into an empty data set and logs after the transport", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const text = await sicherungErstellen(false);
    const kopie = dienst.kopieSetzen(KONTO.email, token, text);
    d = frischeDb();
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "geladen" });
    expect((await d.articles.toArray()).map((a) => a.id)).toEqual([7, 12]);
    expect(await stand()).toMatchObject({
      serverstand: kopie.aktualisiert,
      fingerabdruck: await datenFingerabdruck(),
    });
    expect(logTexte()).toEqual([
      "sync: Neuerer Cloud-Stand automatisch geladen",
      "cloud: Sicherung aus der Cloud geladen",
    ]);
  });

  it("reports a conflict when both sides hold data and nothing was recorded", async () => {
    anmelden();
    netz();
    const kopie = dienst.kopieSetzen(KONTO.email, token, await sicherungErstellen(false));
    await datenbestandSchreiben(d, bestandOhneFoto());
    expect(await syncAusfuehren()).toEqual({ art: "konflikt", cloudStand: kopie.aktualisiert });
    expect(await stand()).toEqual({ serverstand: null, fingerabdruck: null, zuletzt: null });
  });

  it.each([
    ["a refusal", "ablehnen", { art: "fehler", grund: "Zugang verweigert." }],
    ["no cloud storage set up", "503", { art: "nicht-eingerichtet" }],
    ["an answer that is not JSON", "kaputt", SyntaxError],
  ] as const)("%s records nothing and changes nothing", async (_f, modus, erwartet) => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const vorher = await datenbestandLesen(d);
    dienst.modusSetzen(modus);
    if (erwartet === SyntaxError) await expect(syncAusfuehren()).rejects.toThrow(SyntaxError);
    else expect(await syncAusfuehren()).toEqual(erwartet);
    expect(await stand()).toEqual({ serverstand: null, fingerabdruck: null, zuletzt: null });
    expect(await datenbestandLesen(d)).toEqual(vorher);
    expect(logEintraege()).toEqual([]);
    // The next step decides afresh.
    dienst.modusSetzen("normal");
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
  });

  it.each([
    ["another program's file", () => ({ app: "andere" })],
    [
      "a backup whose article holds the wrong types",
      async () => {
        const datei = JSON.parse(await sicherungErstellen(false));
        Object.assign(datei.articles[0], { menge: "viel", name: 42, sectionId: "x" });
        return datei;
      },
    ],
  ])("a downloaded text that is no backup changes nothing: %s", async (_fall, kopie) => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const text = JSON.stringify(await kopie());
    d = frischeDb();
    dienst.kopieSetzen(KONTO.email, token, text);
    await expect(syncAusfuehren()).rejects.toThrow("Das ist keine gültige Norvelta-Sicherung.");
    expect(await d.articles.count()).toBe(0);
    expect(await stand()).toEqual({ serverstand: null, fingerabdruck: null, zuletzt: null });
    expect(logEintraege()).toEqual([]);
  });

  it("is off with the switch at 0 without a request; the choices still work", async () => {
    anmelden();
    const f = netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    await setMeta("syncAn", "0");
    expect(await syncAusfuehren()).toEqual({ art: "aus" });
    expect(f).not.toHaveBeenCalled();
    expect(await syncKonfliktLoesen("lokal")).toEqual({ art: "ok", getan: "hochgeladen" });
  });

  it.each(["csvImport", "wiederherstellen", "inventurAbschluss"] as const)(
    "does nothing and asks no one while a long job (%s) runs on the data set",
    async (art) => {
      anmelden();
      const f = netz();
      await datenbestandSchreiben(d, bestandOhneFoto());
      const platz = arbeitBeanspruchen(d.name, art);
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
      expect(f).not.toHaveBeenCalled();
      platz?.freigeben();
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
    },
  );

  it("a download by the step is the data set's one job, and its own bookkeeping passes", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const kopie = dienst.kopieSetzen(KONTO.email, token, await sicherungErstellen(false));
    d = frischeDb();
    const gesehen: (string | null)[] = [];
    const abmelden = arbeitAbonnieren(() => gesehen.push(laufendeArbeit(d.name)?.art ?? null));
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "geladen" });
    abmelden();
    expect(gesehen[0]).toBe("cloudLaden");
    expect(gesehen.at(-1)).toBeNull();
    expect(await stand()).toMatchObject({
      serverstand: kopie.aktualisiert,
      fingerabdruck: await datenFingerabdruck(),
    });
  });

  it("two steps started together: one runs, the other does nothing", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const [a, b] = await Promise.all([syncAusfuehren(), syncAusfuehren()]);
    expect([a, b]).toEqual([
      { art: "ok", getan: "hochgeladen" },
      { art: "ok", getan: "nichts" },
    ]);
    expect(dienst.zaehlen("status")).toBe(1);
  });

  it("a booking made during an upload goes up with the next step", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const freigeben = dienst.aufhalten("sichern");
    const angekommen = dienst.naechste("sichern");
    const schritt = syncAusfuehren();
    await angekommen;
    await bucheBestand(7, -1, "entnahme", "während des Hochladens");
    freigeben();
    expect(await schritt).toEqual({ art: "ok", getan: "hochgeladen" });
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
    const daten = JSON.parse(dienst.kopie(KONTO.email, token)?.daten ?? "{}");
    expect(daten.movements.map((m: { notiz: string }) => m.notiz)).toContain(
      "während des Hochladens",
    );
  });

  it("keeps the device's documents when the cloud text carries some", async () => {
    anmelden();
    netz();
    const fremd = JSON.parse(await sicherungErstellen(false));
    fremd.dokumente = [];
    dienst.kopieSetzen(KONTO.email, token, JSON.stringify(fremd));
    await d.dokumente.bulkAdd(bestandOhneFoto().dokumente);
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "geladen" });
    expect((await d.dokumente.toArray()).map((x) => x.id)).toEqual([11]);
  });
});

describe("conflict choices and manual transfers", () => {
  const token = KONTO.cloudToken as string;

  async function konfliktHerstellen(): Promise<string> {
    anmelden();
    netz();
    const kopie = dienst.kopieSetzen(KONTO.email, token, await sicherungErstellen(false));
    await datenbestandSchreiben(d, bestandOhneFoto());
    expect(await syncAusfuehren()).toMatchObject({ art: "konflikt" });
    return kopie.aktualisiert;
  }

  it("taking the cloud copy records the conflict's cloud time, not the clock", async () => {
    const cloudStand = await konfliktHerstellen();
    vi.setSystemTime(new Date("2026-12-15T09:00:00.000Z"));
    expect(await syncKonfliktLoesen("cloud")).toEqual({ art: "ok", getan: "geladen" });
    expect(await d.articles.count()).toBe(0);
    expect(await stand()).toEqual({
      serverstand: cloudStand,
      fingerabdruck: await leererFingerabdruck(),
      zuletzt: "2026-12-15T09:00:00.000Z",
    });
    expect(logTexte()[0]).toBe("sync: Konflikt: Cloud-Stand übernommen");
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
  });

  it("taking the cloud copy without a known conflict keeps the recorded cloud time", async () => {
    anmelden();
    netz();
    dienst.kopieSetzen(KONTO.email, token, await sicherungErstellen(false));
    await setMeta("syncServerstand", "2026-01-01T00:00:00.000Z");
    expect(await syncKonfliktLoesen("cloud")).toEqual({ art: "ok", getan: "geladen" });
    expect(await stand()).toMatchObject({
      serverstand: "2026-01-01T00:00:00.000Z",
      fingerabdruck: await leererFingerabdruck(),
      zuletzt: "2026-12-15T08:05:00.000Z",
    });
  });

  it("uploading the own data records the answer's time and the fingerprint before it", async () => {
    await konfliktHerstellen();
    const fp = await datenFingerabdruck();
    expect(await syncKonfliktLoesen("lokal")).toEqual({ art: "ok", getan: "hochgeladen" });
    expect(await stand()).toMatchObject({
      serverstand: dienst.kopie(KONTO.email, token)?.aktualisiert,
      fingerabdruck: fp,
    });
    expect(logTexte().slice(0, 2)).toEqual([
      "sync: Konflikt: eigener Stand hochgeladen",
      "cloud: Sicherung in die Cloud hochgeladen",
    ]);
  });

  it.each(["cloud", "lokal"] as const)("a refused choice %s records nothing", async (wahl) => {
    await konfliktHerstellen();
    dienst.modusSetzen("ablehnen");
    expect(await syncKonfliktLoesen(wahl)).toEqual({ art: "fehler", grund: "Zugang verweigert." });
    expect(await stand()).toEqual({ serverstand: null, fingerabdruck: null, zuletzt: null });
  });

  it("a choice waits for a running step; a step during a choice does nothing", async () => {
    await konfliktHerstellen();
    const freigeben = dienst.aufhalten();
    const status = dienst.naechste("status");
    const schritt = syncAusfuehren();
    await status;
    const wahl = syncKonfliktLoesen("lokal");
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
    expect(dienst.zaehlen("sichern")).toBe(0);
    freigeben();
    expect(await schritt).toMatchObject({ art: "konflikt" });
    expect(await wahl).toEqual({ art: "ok", getan: "hochgeladen" });
  });

  it("manual transfers record the sync state like the choices", async () => {
    anmelden();
    netz();
    await datenbestandSchreiben(d, bestandOhneFoto());
    const fp = await datenFingerabdruck();
    const hoch = await cloudManuellSichern();
    expect(await stand()).toMatchObject({
      serverstand: (hoch as { aktualisiert: string }).aktualisiert,
      fingerabdruck: fp,
    });
    // A change after a manual upload is uploaded by the next step, not reported as a conflict.
    await bucheBestand(7, 1, "zugang");
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });

    d = frischeDb();
    expect(await cloudManuellLaden()).toEqual({ ok: true });
    expect(await stand()).toMatchObject({
      serverstand: dienst.kopie(KONTO.email, token)?.aktualisiert,
      fingerabdruck: await datenFingerabdruck(),
    });
    // Not uploaded again after the download.
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
  });

  it("two devices of one account: a change on each side ends in a conflict", async () => {
    anmelden();
    netz();
    const a = d;
    await datenbestandSchreiben(a, bestandOhneFoto());
    expect(await syncAusfuehren()).toMatchObject({ getan: "hochgeladen" });
    const b = frischeDb();
    expect(await syncAusfuehren()).toMatchObject({ getan: "geladen" });
    await bucheBestand(7, -1, "entnahme");
    expect(await syncAusfuehren()).toMatchObject({ getan: "hochgeladen" });
    datenbankVerwenden(a);
    await bucheBestand(12, 1, "zugang");
    const cloudStand = dienst.kopie(KONTO.email, token)?.aktualisiert;
    expect(await syncAusfuehren()).toEqual({ art: "konflikt", cloudStand });
    datenbankVerwenden(b);
    expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
  });

  it.each<[string, () => Promise<unknown>]>([
    [
      "a customer's address",
      () => kundeSpeichern(9, { ...bestandOhneFoto().kunden[0], adresse: "Kai 1, Kiel" }),
    ],
    ["a section's name", () => sektionUmbenennen(3, "Rohre")],
  ])(
    "two devices: %s edited on one, any change uploaded from the other, is a conflict on the first",
    async (_fall, bearbeiten) => {
      anmelden();
      netz();
      const a = d;
      await datenbestandSchreiben(a, bestandOhneFoto());
      expect(await syncAusfuehren()).toMatchObject({ getan: "hochgeladen" });
      const b = frischeDb();
      expect(await syncAusfuehren()).toMatchObject({ getan: "geladen" });

      datenbankVerwenden(a);
      await bearbeiten();
      datenbankVerwenden(b);
      await bucheBestand(7, -1, "entnahme");
      expect(await syncAusfuehren()).toMatchObject({ getan: "hochgeladen" });

      datenbankVerwenden(a);
      const cloudStand = dienst.kopie(KONTO.email, token)?.aktualisiert;
      const vorher = await datenbestandLesen(a);
      expect(await syncAusfuehren()).toEqual({ art: "konflikt", cloudStand });
      // Nothing was downloaded over the edit; the user chooses.
      expect(await datenbestandLesen(a)).toEqual(vorher);
      expect(await syncKonfliktLoesen("lokal")).toEqual({ art: "ok", getan: "hochgeladen" });
      const daten = JSON.parse(dienst.kopie(KONTO.email, token)?.daten ?? "{}");
      expect([daten.kunden[0].adresse, daten.sections[0].name]).not.toEqual([
        "",
        "Rohre & Fittings",
      ]);
    },
  );

  describe("the first step after an update from a release without check values", () => {
    /** Synced by the release before: its fingerprint, the eleven numbers, is on record. */
    async function vorherGesynct(): Promise<string> {
      anmelden();
      netz();
      await datenbestandSchreiben(d, bestandOhneFoto());
      expect(await syncAusfuehren()).toMatchObject({ getan: "hochgeladen" });
      const alt = zahlen(await datenFingerabdruck());
      await setMeta("syncFingerabdruck", alt);
      return alt;
    }

    const adresseAendern = () =>
      kundeSpeichern(9, { ...bestandOhneFoto().kunden[0], adresse: "Kai 1, Kiel" });

    it.each<[string, () => Promise<unknown>]>([
      ["without an edit", async () => undefined],
      // Made while the cloud could not be reached: no numbers change, only the check values.
      ["with a customer's address edited", adresseAendern],
    ])("%s uploads once, recording the full form, then rests", async (_fall, bearbeiten) => {
      await vorherGesynct();
      await bearbeiten();
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
      expect(dienst.zaehlen("sichern")).toBe(2);
      const daten = JSON.parse(dienst.kopie(KONTO.email, token)?.daten ?? "{}");
      expect(daten.kunden[0].adresse).toBe((await d.kunden.toArray())[0].adresse);
      expect(await stand()).toMatchObject({ fingerabdruck: await datenFingerabdruck() });
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
    });

    it("asks before a newer cloud copy replaces an address edited here", async () => {
      await vorherGesynct();
      const neuer = JSON.parse(await sicherungErstellen(false));
      neuer.kunden[0].name = "Werft Nord";
      const { aktualisiert } = dienst.kopieSetzen(KONTO.email, token, JSON.stringify(neuer));
      await adresseAendern();
      const vorher = await datenbestandLesen(d);
      expect(await syncAusfuehren()).toEqual({ art: "konflikt", cloudStand: aktualisiert });
      expect(await datenbestandLesen(d)).toEqual(vorher);
      expect(await getMeta("syncFingerabdruck")).toBe(zahlen(await datenFingerabdruck()));
    });

    it("two updated devices: the edit on one goes up, the other's later upload is a conflict there", async () => {
      const a = d;
      await vorherGesynct();
      // B holds the same state, synced by the release before as well.
      const { serverstand } = await stand();
      const b = frischeDb();
      await datenbestandSchreiben(b, bestandOhneFoto());
      await setMeta("syncServerstand", serverstand ?? "");
      await setMeta("syncFingerabdruck", zahlen(await datenFingerabdruck()));

      // The cloud cannot be reached while A's address is edited.
      datenbankVerwenden(a);
      vi.stubGlobal("fetch", () => Promise.reject(new TypeError("fetch failed")));
      await adresseAendern();
      expect(await syncAusfuehren()).toMatchObject({ art: "fehler" });
      netz();
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });

      datenbankVerwenden(b);
      await bucheBestand(7, -1, "entnahme");
      const cloudStand = dienst.kopie(KONTO.email, token)?.aktualisiert;
      expect(await syncAusfuehren()).toEqual({ art: "konflikt", cloudStand });
      // Taking the cloud copy on B brings A's address; A then has nothing to download.
      expect(await syncKonfliktLoesen("cloud")).toEqual({ art: "ok", getan: "geladen" });
      expect((await d.kunden.toArray())[0].adresse).toBe("Kai 1, Kiel");
      datenbankVerwenden(a);
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "nichts" });
      expect((await a.kunden.toArray())[0].adresse).toBe("Kai 1, Kiel");
    });

    it("with a change made before the update uploads it, as before", async () => {
      await vorherGesynct();
      await bucheBestand(7, 1, "zugang");
      expect(await syncAusfuehren()).toEqual({ art: "ok", getan: "hochgeladen" });
      expect(await stand()).toMatchObject({ fingerabdruck: await datenFingerabdruck() });
    });
  });
});
