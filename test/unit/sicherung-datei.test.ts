// Restoring a picked backup file or a downloaded cloud copy: checked in a worker (run here
// in-process behind a stand-in for the browser's Worker, its messages cloned as the browser
// clones them) or on the page's thread where no worker runs. Either way the same records land,
// and a bad input changes nothing.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { dataUrlZuBlob } from "@/basis/dataUrl";
import { dateiAlsBlob, istDateiinhalt } from "@/basis/datei";
import { AppFehler, FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import {
  type DataUrlWandler,
  KEINE_SICHERUNG,
  type Sicherung,
  sicherungErstellen,
} from "@/documents/sicherung";
import { sicherungDateiEinspielen } from "@/documents/sicherungDatei";
import { fehlerAlsNachricht, fehlerAusNachricht } from "@/documents/sicherungNachricht";
import type { NorveltaDB } from "@/store/db";
import { cloudLaden } from "@/sync/transport";
import {
  datenbestand,
  datenbestandLesen,
  datenbestandSchreiben,
  T1,
} from "./fixtures/datenbestand";
import { frischeDb } from "./hilfen";

const wandler: DataUrlWandler = {
  async blobZuDataUrl(blob) {
    const b64 = Buffer.from(await blob.arrayBuffer()).toString("base64");
    return `data:${blob.type || "application/octet-stream"};base64,${b64}`;
  },
  dataUrlZuBlob,
};

// Each worker module's global scope, by its file name; the module installs its handler there once.
interface Bereich {
  onmessage: ((e: { data: unknown }) => void) | null;
  postMessage: (a: unknown) => void;
}
const WORKER: Record<string, () => Promise<unknown>> = {
  "sicherungPruefen.worker.ts": () => import("@/documents/sicherungPruefen.worker"),
  "cloudKopie.worker.ts": () => import("@/sync/cloudKopie.worker"),
};
const bereiche = new Map<string, Bereich>();

/** Stands in for the browser's Worker: one worker at a time, or one that fails to load. */
class ProbeWorker {
  static nachrichten = 0;
  static laedtNicht = false;
  /** Who spoke, in order: "seite" for each message to the worker, "scheibe" for each slice back. */
  static protokoll: string[] = [];
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onerror: ((e: { message: string; preventDefault: () => void }) => void) | null = null;
  beendet = false;
  private readonly bereich: Bereich;
  constructor(url: URL) {
    const name = url.pathname.split("/").at(-1)!;
    const bereich = bereiche.get(name);
    if (!bereich) throw new Error("kein Worker " + name);
    this.bereich = bereich;
  }
  postMessage(datei: unknown) {
    const bereich = this.bereich;
    ProbeWorker.protokoll.push("seite");
    if (ProbeWorker.laedtNicht) {
      queueMicrotask(() => this.onerror?.({ message: "nicht geladen", preventDefault() {} }));
      return;
    }
    bereich.postMessage = (a) => {
      ProbeWorker.nachrichten += 1;
      if (typeof a === "object" && a !== null && "tabelle" in a) {
        ProbeWorker.protokoll.push("scheibe");
      }
      const kopie = structuredClone(a);
      setTimeout(() => !this.beendet && this.onmessage?.({ data: kopie }), 0);
    };
    bereich.onmessage?.({ data: datei });
  }
  terminate() {
    this.beendet = true;
  }
}

let d: NorveltaDB;

beforeAll(async () => {
  for (const [name, laden] of Object.entries(WORKER)) {
    const bereich: Bereich = { onmessage: null, postMessage: () => undefined };
    bereiche.set(name, bereich);
    vi.stubGlobal("self", bereich);
    await laden();
    vi.unstubAllGlobals();
  }
});

beforeEach(() => {
  d = frischeDb();
  ProbeWorker.nachrichten = 0;
  ProbeWorker.laedtNicht = false;
  ProbeWorker.protokoll = [];
});

afterEach(() => vi.unstubAllGlobals());

// A file compares by its type and content, whichever form it is stored in.
async function vergleichbar(wert: unknown): Promise<unknown> {
  const datei = wert instanceof Blob || istDateiinhalt(wert) ? dateiAlsBlob(wert) : null;
  if (datei) return { blob: datei.type, text: await datei.text() };
  if (wert instanceof Date || wert === null || typeof wert !== "object") return wert;
  if (Array.isArray(wert)) return Promise.all(wert.map(vergleichbar));
  const aus: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(wert)) aus[k] = await vergleichbar(v);
  return aus;
}

const bestand = async () => vergleichbar(await datenbestandLesen(d));

// Above the worker's slice size, so the records cross in several messages.
const viele = Array.from({ length: 6_001 }, (_, i) => ({
  ...datenbestand().movements[0],
  id: 100 + i,
  createdAt: T1,
}));

/** `einspielen` fails with an error of kind `art` (and text `meldung`) and changes no record. */
async function scheitertOhneFolgen(
  worker: boolean,
  einspielen: () => Promise<unknown>,
  art: abstract new (...a: never[]) => Error,
  meldung: string | undefined,
): Promise<void> {
  if (worker) vi.stubGlobal("Worker", ProbeWorker);
  await datenbestandSchreiben(d);
  const vorher = await bestand();
  const versuch = einspielen();
  await expect(versuch).rejects.toBeInstanceOf(art);
  if (meldung) await expect(versuch).rejects.toThrow(meldung);
  expect(await bestand()).toEqual(vorher);
}

const WEGE = [
  { weg: "im Worker", worker: true },
  { weg: "ohne Worker", worker: false },
];

describe("sicherungDateiEinspielen", () => {
  it.each(WEGE)(
    "$weg: bringt jeden Datensatz zurück, mit Dokumenten",
    async ({ worker }) => {
      if (worker) vi.stubGlobal("Worker", ProbeWorker);
      await datenbestandSchreiben(d, { ...datenbestand(), movements: viele });
      const datei = new Blob([await sicherungErstellen(true, wandler)]);
      const vorher = await bestand();
      await d.movements.clear();
      await d.dokumente.clear();

      const staende: number[] = [];
      await sicherungDateiEinspielen(datei, (n) => staende.push(n));
      expect(await bestand()).toEqual(vorher);
      expect(staende.at(-1)).toBe(Object.values(vorher as object).flat().length);
      if (worker) expect(ProbeWorker.nachrichten).toBeGreaterThan(3);
      // One slice at a time: each after the page has taken the one before, never in a burst.
      if (worker) {
        expect(ProbeWorker.protokoll.join(" ")).not.toContain("scheibe scheibe");
        expect(ProbeWorker.protokoll.filter((p) => p === "scheibe").length).toBeGreaterThan(2);
      }
    },
    60_000,
  );

  it.each(WEGE)(
    "$weg: eine Datei ohne Dokumente lässt die Dokumente des Geräts",
    async ({ worker }) => {
      if (worker) vi.stubGlobal("Worker", ProbeWorker);
      await datenbestandSchreiben(d);
      const datei = new Blob([await sicherungErstellen(false, wandler)]);
      const vorher = await bestand();
      await d.articles.clear();
      await sicherungDateiEinspielen(datei);
      expect(await bestand()).toEqual(vorher);
    },
  );

  it("prüft auf dem Seiten-Thread, wenn der Worker nicht lädt", async () => {
    vi.stubGlobal("Worker", ProbeWorker);
    ProbeWorker.laedtNicht = true;
    await datenbestandSchreiben(d);
    const datei = new Blob([await sicherungErstellen(true, wandler)]);
    const vorher = await bestand();
    await d.sections.clear();
    await sicherungDateiEinspielen(datei);
    expect(await bestand()).toEqual(vorher);
  });

  const keineSicherung = (teil: Partial<Sicherung>) =>
    JSON.stringify({ app: "quandor", version: 5, exportedAt: T1.toISOString(), ...teil });

  it.each(
    WEGE.flatMap(({ weg, worker }) => [
      { weg, worker, fall: "kein JSON", text: "{kaputt", art: SyntaxError, meldung: undefined },
      {
        weg,
        worker,
        fall: "eine fremde Datei",
        text: JSON.stringify({ app: "andere" }),
        art: AppFehler,
        meldung: KEINE_SICHERUNG,
      },
      {
        weg,
        worker,
        fall: "ein doppelter Schlüssel im letzten Datensatz",
        text: keineSicherung({
          sections: [
            { id: 1, name: "A", farbe: "#fff", createdAt: T1.toISOString() },
            { id: 1, name: "B", farbe: "#fff", createdAt: T1.toISOString() },
          ],
        }),
        art: Error,
        meldung: undefined,
      },
    ]),
  )("$weg: $fall ändert nichts", ({ worker, text, art, meldung }) =>
    scheitertOhneFolgen(worker, () => sicherungDateiEinspielen(new Blob([text])), art, meldung),
  );
});

describe("Fehler über die Grenze des Workers", () => {
  it.each([
    { fall: "Fehler mit Grund", fehler: new AppFehler("sicherungUngueltig"), art: AppFehler },
    { fall: "Parserfehler", fehler: new SyntaxError("Unexpected token"), art: SyntaxError },
    {
      fall: "voller Speicher",
      fehler: new DOMException("quota", "QuotaExceededError"),
      art: Error,
    },
    { fall: "geworfener Text", fehler: "kaputt", art: Error },
  ])("$fall behält, woran die Seite ihn erkennt", ({ fehler, art }) => {
    const zurueck = fehlerAusNachricht(structuredClone(fehlerAlsNachricht(fehler)));
    expect(zurueck).toBeInstanceOf(art);
    expect(fehlerText(zurueck)).toBe(fehlerText(fehler));
  });
});

describe("cloudLaden: die Antwort des Dienstes", () => {
  const zugang = { email: "erika@beispiel.example", token: "ab".repeat(32) };

  /** The service answers every request with `text` and `status`; photos still read. */
  function dienstAntwortet(text: string, status = 200) {
    const echt = globalThis.fetch;
    vi.stubGlobal("fetch", async (url: string) =>
      url.startsWith("data:") ? echt(url) : new Response(text, { status }),
    );
  }

  it.each(WEGE)(
    "$weg: bringt jeden Datensatz zurück; Dokumente der Kopie bleiben draußen",
    async ({ worker }) => {
      await datenbestandSchreiben(d, { ...datenbestand(), movements: viele });
      const kopie = JSON.parse(await sicherungErstellen(true, wandler));
      const vorher = await bestand();
      await d.movements.clear();
      await d.articles.clear();
      const dokumenteVorher = await vergleichbar(await d.dokumente.toArray());
      kopie.dokumente = [];
      if (worker) vi.stubGlobal("Worker", ProbeWorker);
      dienstAntwortet(JSON.stringify({ daten: JSON.stringify(kopie) }));

      const staende: number[] = [];
      expect(await cloudLaden(zugang, (n) => staende.push(n))).toEqual({ ok: true });
      expect(await bestand()).toEqual(vorher);
      expect(await vergleichbar(await d.dokumente.toArray())).toEqual(dokumenteVorher);
      expect(staende.at(-1)).toBeGreaterThan(viele.length);
      if (worker) expect(ProbeWorker.nachrichten).toBeGreaterThan(3);
    },
    60_000,
  );

  it.each(
    WEGE.flatMap(({ weg, worker }) => [
      { weg, worker, fall: "kein JSON", text: "<html>", art: SyntaxError, meldung: undefined },
      {
        weg,
        worker,
        fall: "kein JSON-Objekt",
        text: "[1]",
        art: AppFehler,
        meldung: FEHLER_TEXTE.cloudKeinJson,
      },
      {
        weg,
        worker,
        fall: "ohne Sicherungstext",
        text: JSON.stringify({ daten: { app: "quandor" } }),
        art: AppFehler,
        meldung: KEINE_SICHERUNG,
      },
      {
        weg,
        worker,
        fall: "ein Sicherungstext, der kein JSON ist",
        text: JSON.stringify({ daten: "{kaputt" }),
        art: SyntaxError,
        meldung: undefined,
      },
    ]),
  )("$weg: $fall ändert nichts", ({ worker, text, art, meldung }) => {
    dienstAntwortet(text);
    return scheitertOhneFolgen(worker, () => cloudLaden(zugang), art, meldung);
  });

  it("eine Ablehnung des Dienstes kommt als sein Text zurück, ohne Worker", async () => {
    vi.stubGlobal("Worker", ProbeWorker);
    ProbeWorker.laedtNicht = true;
    dienstAntwortet(JSON.stringify({ fehler: "Token ungültig" }), 401);
    expect(await cloudLaden(zugang)).toEqual({ fehler: "Token ungültig" });
  });
});
