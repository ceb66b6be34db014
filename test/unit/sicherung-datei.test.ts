// Restoring a picked backup file: checked in the worker (run here in-process behind a stand-in
// for the browser's Worker, its messages cloned as the browser clones them) or on the page's
// thread where no worker runs. Either way the same records land, and a bad file changes nothing.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { dataUrlZuBlob } from "@/basis/dataUrl";
import { dateiAlsBlob, istDateiinhalt } from "@/basis/datei";
import { AppFehler, fehlerText } from "@/basis/fehler";
import {
  type DataUrlWandler,
  KEINE_SICHERUNG,
  type Sicherung,
  sicherungErstellen,
} from "@/documents/sicherung";
import { sicherungDateiEinspielen } from "@/documents/sicherungDatei";
import { fehlerAlsNachricht, fehlerAusNachricht } from "@/documents/sicherungNachricht";
import type { NorveltaDB } from "@/store/db";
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

// The worker's global scope; the module under test installs its handler here once.
const bereich: {
  onmessage: ((e: { data: unknown }) => void) | null;
  postMessage: (a: unknown) => void;
} = { onmessage: null, postMessage: () => undefined };

/** Stands in for the browser's Worker: one worker at a time, or one that fails to load. */
class ProbeWorker {
  static nachrichten = 0;
  static laedtNicht = false;
  onmessage: ((e: { data: unknown }) => void) | null = null;
  onerror: ((e: { message: string; preventDefault: () => void }) => void) | null = null;
  beendet = false;
  postMessage(datei: unknown) {
    if (ProbeWorker.laedtNicht) {
      queueMicrotask(() => this.onerror?.({ message: "nicht geladen", preventDefault() {} }));
      return;
    }
    bereich.postMessage = (a) => {
      ProbeWorker.nachrichten += 1;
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
  vi.stubGlobal("self", bereich);
  await import("@/documents/sicherungPruefen.worker");
  vi.unstubAllGlobals();
});

beforeEach(() => {
  d = frischeDb();
  ProbeWorker.nachrichten = 0;
  ProbeWorker.laedtNicht = false;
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
  )("$weg: $fall ändert nichts", async ({ worker, text, art, meldung }) => {
    if (worker) vi.stubGlobal("Worker", ProbeWorker);
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    const versuch = sicherungDateiEinspielen(new Blob([text]));
    await expect(versuch).rejects.toBeInstanceOf(art);
    if (meldung) await expect(versuch).rejects.toThrow(meldung);
    expect(await bestand()).toEqual(vorher);
  });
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
