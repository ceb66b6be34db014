// Backup file round trip, restore checks and the download's Blob form. Node environment: Node's
// Blobs survive fake-indexeddb's clone; Node has no FileReader, so the converter is injected.
import { readFileSync } from "node:fs";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { dataUrlZuBlob } from "@/basis/dataUrl";
import { dateiAlsBlob, type Dateiinhalt, istDateiinhalt } from "@/basis/datei";
import {
  type DataUrlWandler,
  type FehlendeDatei,
  fehlendeDateienHinweis,
  jsonTextMaskierer,
  KEINE_SICHERUNG,
  restore,
  type Sicherung,
  sicherungAlsBlob,
  sicherungBlobTeile,
  sicherungEinspielen,
  sicherungErstellen,
} from "@/documents/sicherung";
import type { Artikel, Auftrag, Dokument, Inventur } from "@/basis/typen";
import type { NorveltaDB } from "@/store/db";
import { DATENTABELLEN, sicherungSchreiben, type SicherungsTabellen } from "@/store/sicherung";
import {
  datenbestand,
  datenbestandLesen,
  datenbestandSchreiben,
  DOKU_BYTES,
  FOTO_BYTES,
  T1,
  T2,
} from "./fixtures/datenbestand";
import { abfrageAbfangen, festeUhr, frischeDb } from "./hilfen";

const JETZT = new Date("2026-12-14T09:30:00.000Z");

const wandler: DataUrlWandler = {
  async blobZuDataUrl(blob) {
    const b64 = Buffer.from(await blob.arrayBuffer()).toString("base64");
    return `data:${blob.type || "application/octet-stream"};base64,${b64}`;
  },
  dataUrlZuBlob,
};

let d: NorveltaDB;

festeUhr(JETZT);

beforeEach(() => {
  d = frischeDb();
});

afterEach(() => {
  vi.unstubAllGlobals();
});

/**
 * Stored files replaced by their type and bytes, so that contents compare: a Blob (as the
 * fixture and earlier versions write them) and the content a restore writes alike.
 */
async function vergleichbar(wert: unknown): Promise<unknown> {
  const datei = wert instanceof Blob || istDateiinhalt(wert) ? dateiAlsBlob(wert) : null;
  if (datei) {
    return { datei: datei.type, bytes: [...new Uint8Array(await datei.arrayBuffer())] };
  }
  if (wert instanceof Date || wert === null || typeof wert !== "object") return wert;
  if (Array.isArray(wert)) return Promise.all(wert.map(vergleichbar));
  const aus: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(wert)) aus[k] = await vergleichbar(v);
  return aus;
}

async function bestand() {
  return vergleichbar(await datenbestandLesen(d));
}

function datei(teil: Record<string, unknown>): string {
  return JSON.stringify({ app: "quandor", version: 5, exportedAt: JETZT.toISOString(), ...teil });
}

describe("writing", () => {
  it("writes every table in order, ids and times kept, photo and document as data URLs", async () => {
    await datenbestandSchreiben(d);
    const text = await sicherungErstellen(true, wandler);
    // Exactly the two-blank indentation of the standard serialiser.
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
    const s = JSON.parse(text) as Sicherung;
    expect(Object.keys(s)).toEqual([
      "app",
      "version",
      "exportedAt",
      "sections",
      "articles",
      "movements",
      "inventuren",
      "auftraege",
      "kunden",
      "werkzeuge",
      "verleihe",
      "dokumente",
    ]);
    expect(s).toMatchObject({ app: "quandor", version: 5, exportedAt: "2026-12-14T09:30:00.000Z" });
    const [foto, ohne] = s.articles;
    expect(Object.keys(foto).at(-1)).toBe("bildDataUrl");
    expect(foto).not.toHaveProperty("bild");
    expect(foto.bildDataUrl).toBe(
      "data:image/jpeg;base64," + Buffer.from(FOTO_BYTES).toString("base64"),
    );
    expect(foto).toMatchObject({ id: 7, createdAt: T1.toISOString(), updatedAt: T2.toISOString() });
    expect(foto.preisHistorie).toEqual([{ datum: "2026-12-01T08:15:30.123Z", ekPreis: 2.5 }]);
    expect(ohne.bildDataUrl).toBeNull();
    expect(s.auftraege[0]).toMatchObject({ gebuchtAt: T2.toISOString(), abgeschlossenAt: null });
    const [doku] = s.dokumente ?? [];
    expect(Object.keys(doku).at(-1)).toBe("blobDataUrl");
    expect(doku).not.toHaveProperty("blob");
    expect(doku.blobDataUrl).toBe(
      "data:application/pdf;base64," + Buffer.from(DOKU_BYTES).toString("base64"),
    );
  });

  it("leaves the documents out for the cloud form", async () => {
    await datenbestandSchreiben(d);
    const s = JSON.parse(await sicherungErstellen(false, wandler)) as Sicherung;
    expect(s).not.toHaveProperty("dokumente");
    expect(s.articles).toHaveLength(2);
  });

  it.each([
    [true, 9],
    [false, 8],
  ])("an empty data set gives empty lists (documents %s: %i)", async (mit, listen) => {
    const text = await sicherungErstellen(mit, wandler);
    const s = JSON.parse(text) as Record<string, unknown>;
    expect(Object.values(s).filter((v) => Array.isArray(v) && v.length === 0)).toHaveLength(listen);
    expect(text).toContain('\n  "sections": [],\n');
    await datenbestandSchreiben(d);
    await sicherungEinspielen(text, wandler);
    const nachher = await datenbestandLesen(d);
    expect(nachher.articles).toEqual([]);
    expect(nachher.dokumente).toHaveLength(mit ? 0 : 1);
  });
});

describe("round trip", () => {
  it("restores the same records: ids, references, dates, photos and documents", async () => {
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    const text = await sicherungErstellen(true, wandler);

    const ziel = frischeDb();
    await datenbestandSchreiben(ziel, { ...datenbestand(), articles: [], movements: [] });
    await sicherungEinspielen(text, wandler);
    d = ziel;
    expect(await bestand()).toEqual(vorher);
    const [artikel] = await d.articles.toArray();
    expect(artikel.createdAt).toBeInstanceOf(Date);
    // Files go back as content inside their records, never as Blobs.
    expect(istDateiinhalt(artikel.bild)).toBe(true);
    expect(istDateiinhalt((await d.dokumente.toArray())[0].blob)).toBe(true);
    // A new record after the restore continues after the highest restored id.
    expect(await d.articles.add({ ...artikel, id: undefined as unknown as number })).toBe(13);
  });

  it("the cloud form keeps the device's documents, also those of articles it does not hold", async () => {
    await datenbestandSchreiben(d);
    const text = await sicherungErstellen(false, wandler);
    await d.dokumente.put({ ...datenbestand().dokumente[0], id: 30, articleId: 99 });
    await sicherungEinspielen(text, wandler);
    expect((await d.dokumente.toArray()).map((x) => x.id)).toEqual([11, 30]);
  });
});

describe("a large data set", () => {
  // Above the slice size of the read and the batch size of the restore, with gaps in the ids.
  const ids = [...Array.from({ length: 12_000 }, (_, i) => i + 1)].concat(
    Array.from({ length: 13_001 }, (_, i) => 40_000 + 3 * i),
  );
  const bewegung = (id: number) => ({
    id,
    articleId: 7,
    label: "R-1 · Schraube",
    einheit: "Stück",
    delta: -1,
    neuerBestand: 3,
    typ: "entnahme" as const,
    notiz: "",
    von: "",
    createdAt: T1,
  });

  it("is written whole and in key order, and a restore failing at its last record changes nothing", async () => {
    await datenbestandSchreiben(d, { ...datenbestand(), movements: ids.map(bewegung) });
    const text = await sicherungErstellen(false, wandler);
    const gelesen = JSON.parse(text) as Sicherung;
    expect(gelesen.movements.map((b) => b.id)).toEqual(ids);

    const vorher = await bestand();
    // The very last record of the last table written repeats an id: every batch before it was
    // added inside the same transaction and goes back with it.
    const verleihe = gelesen.verleihe;
    gelesen.verleihe = [...verleihe, { ...verleihe[verleihe.length - 1] }];
    await expect(sicherungEinspielen(JSON.stringify(gelesen), wandler)).rejects.toThrow();
    expect(await bestand()).toEqual(vorher);
  }, 60_000);

  it("reports each written batch and, failing in a batch while later ones are already requested, changes nothing", async () => {
    await datenbestandSchreiben(d, { ...datenbestand(), movements: ids.map(bewegung) });
    const text = await sicherungErstellen(false, wandler);
    const gesamt = Object.values(JSON.parse(text) as Record<string, unknown>)
      .filter(Array.isArray)
      .reduce((n, l) => n + l.length, 0);
    const staende: number[] = [];
    await sicherungEinspielen(text, wandler, (n, von) => {
      expect(von).toBe(gesamt);
      staende.push(n);
    });
    expect(staende.length).toBeGreaterThan(2);
    expect(staende).toEqual([...staende].sort((a, b) => a - b));
    expect(staende.at(-1)).toBe(gesamt);

    const vorher = await bestand();
    const gelesen = JSON.parse(text) as Sicherung;
    // A repeated id early in the journal: the batches after it are requested before it fails.
    gelesen.movements[3_000] = { ...gelesen.movements[3_000], id: gelesen.movements[10].id };
    const unbehandelt = vi.fn();
    process.on("unhandledRejection", unbehandelt);
    try {
      await expect(sicherungEinspielen(JSON.stringify(gelesen), wandler)).rejects.toThrow();
      await new Promise((weiter) => setTimeout(weiter, 0));
    } finally {
      process.off("unhandledRejection", unbehandelt);
    }
    expect(unbehandelt).not.toHaveBeenCalled();
    expect(await bestand()).toEqual(vorher);
  }, 60_000);
});

describe("Blob form", () => {
  it("holds the text form's bytes, also across the parts of a large document", async () => {
    const gross = new Uint8Array(3_500_000).map((_, i) => (i * 7) % 251);
    const daten = datenbestand();
    daten.dokumente.push({
      ...daten.dokumente[0],
      id: 12,
      name: "Anleitung.pdf",
      blob: new Blob([gross], { type: "application/pdf" }),
    });
    // Enough records and positions that tables are written in several pieces and the Blob is
    // assembled from several parts.
    daten.movements = Array.from({ length: 3000 }, (_, i) => ({
      ...daten.movements[0],
      id: i + 1,
      notiz: "Ümlaut € 🔧 " + i,
    }));
    const [zaehlung] = daten.inventuren;
    for (const id of [3, 4, 5]) {
      daten.inventuren.push({
        ...zaehlung,
        id,
        positionen: Array(1500).fill(zaehlung.positionen[0]),
      });
    }
    await datenbestandSchreiben(d, daten);
    for (const mit of [true, false]) {
      const text = await sicherungErstellen(mit, wandler);
      expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
      const blob = await sicherungAlsBlob(mit, wandler);
      expect(blob.type).toBe("application/json");
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const erwartet = new TextEncoder().encode(text);
      expect(bytes.length).toBe(erwartet.length);
      expect(Buffer.compare(Buffer.from(bytes), Buffer.from(erwartet))).toBe(0);
    }
  });
});

describe("photos and documents written as parts of their own", () => {
  it.each([
    ["a plain data URL", ""],
    ["quotes and a backslash", ';name="a\\b"'],
    ["a control character and a surrogate pair", ";x=\n\u{1F527}"],
  ])("%s: the file is the serialiser's text, as text and as Blob", async (_, zusatz) => {
    const maskiert: DataUrlWandler = {
      async blobZuDataUrl(blob) {
        return (await wandler.blobZuDataUrl(blob)).replace(";base64,", zusatz + ";base64,");
      },
      dataUrlZuBlob,
    };
    await datenbestandSchreiben(d);
    const text = await sicherungErstellen(true, maskiert);
    expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
    const s = JSON.parse(text) as Sicherung;
    expect(s.articles.map((a) => a.bildDataUrl?.includes(zusatz + ";base64,") ?? null)).toContain(
      true,
    );
    expect(s.dokumente?.every((x) => x.blobDataUrl.includes(zusatz + ";base64,"))).toBe(true);
    const bytes = new Uint8Array(await (await sicherungAlsBlob(true, maskiert)).arrayBuffer());
    expect(Buffer.compare(Buffer.from(bytes), Buffer.from(new TextEncoder().encode(text)))).toBe(0);
  });
});

describe("a failing read", () => {
  it.each([
    ["the text", () => sicherungErstellen(true, wandler)],
    ["the Blob", () => sicherungAlsBlob(true, wandler)],
  ])("makes %s fail instead of waiting for the table", async (_, erstellen) => {
    // A table after the first ones written: the writer is already waiting for it. Set before
    // the database opens, which is when its layers are put together.
    abfrageAbfangen(d, "verleihe", () => Promise.reject(new Error("Lesefehler")));
    await datenbestandSchreiben(d);
    await expect(erstellen()).rejects.toThrow("Lesefehler");
  });
});

describe("a file that cannot be read", () => {
  /** A Blob whose stored file is gone: every read of it rejects, as WebKit's do. */
  class VerlorenerBlob extends Blob {
    override arrayBuffer(): Promise<ArrayBuffer> {
      return Promise.reject(new DOMException("The object can not be found here.", "NotFoundError"));
    }
  }

  /**
   * Reads give the photos of the articles `fotos` and the files of the documents `dokumente` as
   * Blobs whose files are gone. Set before the database opens.
   */
  function verloren(fotos: number[], dokumente: number[]) {
    const feld = { articles: ["bild", fotos], dokumente: ["blob", dokumente] } as const;
    d.use({
      stack: "dbcore",
      name: "dateiVerloren",
      create: (core) => ({
        ...core,
        table: (name) => {
          const t = core.table(name);
          if (name !== "articles" && name !== "dokumente") return t;
          const [f, ids] = feld[name];
          return {
            ...t,
            query: async (req) => {
              const antwort = await t.query(req);
              const result = antwort.result.map((r: { id?: number }) =>
                ids.includes(r?.id as number) ? { ...r, [f]: new VerlorenerBlob(["x"]) } : r,
              );
              return { ...antwort, result };
            },
          };
        },
      }),
    });
  }

  const LABEL = "R-1001 · HT-Rohr DN 50 „grau“ 🔧";
  const FOTO = { art: "foto", artikel: LABEL };
  const DOKU = { art: "dokument", name: "Datenblatt.pdf", artikelId: 7, artikel: LABEL };

  it.each([
    ["a photo", [7], [], [FOTO], [11]],
    ["a document", [], [11], [DOKU], []],
    ["both", [7], [11], [FOTO, DOKU], []],
  ])(
    "%s: everything else is written and restores, the file is left out and named",
    async (_fall, fotos, dokumente, fehlendErwartet, dokuIds) => {
      verloren(fotos, dokumente);
      await datenbestandSchreiben(d);
      const { teile, fehlend } = await sicherungBlobTeile(true, wandler);
      expect(fehlend).toEqual(fehlendErwartet);
      const text = await new Blob(teile).text();
      // Still exactly the file format: a photo left out is null, a document is not written.
      expect(text).toBe(JSON.stringify(JSON.parse(text), null, 2));
      const s = JSON.parse(text) as Sicherung;
      expect(s.articles.map((a) => a.id)).toEqual([7, 12]);
      expect(s.articles[0].bildDataUrl === null).toBe(fotos.length > 0);
      expect(s.articles[0]).toMatchObject({ artikelnummer: "R-1001", menge: 12.5 });
      expect(s.dokumente?.map((x) => x.id)).toEqual(dokuIds);
      expect(s.movements).toHaveLength(1);
      expect(s.verleihe).toHaveLength(1);

      d = frischeDb();
      await sicherungEinspielen(text, wandler);
      expect((await d.articles.toArray()).map((a) => a.id)).toEqual([7, 12]);
      expect((await d.dokumente.toArray()).map((x) => x.id)).toEqual(dokuIds);
    },
  );

  it("the cloud form leaves the photo out and names it; documents are never read", async () => {
    verloren([7], [11]);
    await datenbestandSchreiben(d);
    const { teile, fehlend } = await sicherungBlobTeile(false, wandler, true);
    expect(fehlend).toEqual([FOTO]);
    const s = JSON.parse(JSON.parse('"' + (await new Blob(teile).text()) + '"')) as Sicherung;
    expect(s.articles[0].bildDataUrl).toBeNull();
    expect(s).not.toHaveProperty("dokumente");
  });

  it("a document of an article that is gone is named without one", async () => {
    verloren([], [30]);
    await datenbestandSchreiben(d);
    await d.dokumente.put({ ...datenbestand().dokumente[0], id: 30, articleId: 99 });
    const { fehlend } = await sicherungBlobTeile(true, wandler);
    expect(fehlend).toEqual([
      { art: "dokument", name: "Datenblatt.pdf", artikelId: 99, artikel: null },
    ]);
  });

  it.each([
    [
      "one photo",
      [FOTO],
      "Die Sicherung wurde ohne 1 Datei erstellt, die nicht mehr lesbar ist: " +
        `Foto von Artikel „${LABEL}“.`,
    ],
    [
      "a photo and documents, one of an article that is gone",
      [FOTO, DOKU, { ...DOKU, name: "Alt.pdf", artikel: null }],
      "Die Sicherung wurde ohne 3 Dateien erstellt, die nicht mehr lesbar sind: " +
        `Foto von Artikel „${LABEL}“, Dokument „Datenblatt.pdf“ von Artikel „${LABEL}“, ` +
        "Dokument „Alt.pdf“.",
    ],
    [
      "more than ten: the rest counted",
      Array.from({ length: 13 }, (_, i) => ({ art: "foto", artikel: `A-${i}` })),
      "Die Sicherung wurde ohne 13 Dateien erstellt, die nicht mehr lesbar sind: " +
        Array.from({ length: 10 }, (_, i) => `Foto von Artikel „A-${i}“`).join(", ") +
        " und 3 weitere.",
    ],
  ])("the notice for %s", (_fall, fehlend, text) => {
    expect(fehlendeDateienHinweis("Sicherung", fehlend as FehlendeDatei[])).toBe(text);
  });
});

describe("jsonTextMaskierer", () => {
  it.each([
    ["quotes, backslash and control characters", 'a"b\\c\n\u0001\u007f'],
    ["a surrogate pair", "x\u{1F527}y"],
    ["lone surrogates", "a\ud800b\udc00c\ud800"],
    // The first high surrogate is lone although the next piece starts with a high one.
    ["a lone high surrogate before a pair", "\ud800\ud83d\udd27"],
  ])("%s: pieces split anywhere escape as the serialiser escapes the whole", (_, text) => {
    const erwartet = JSON.stringify(text).slice(1, -1);
    for (let i = 0; i <= text.length; i++) {
      for (let j = i; j <= text.length; j++) {
        const maskieren = jsonTextMaskierer();
        const teile = [text.slice(0, i), text.slice(i, j), text.slice(j)];
        expect(teile.map((t, k) => maskieren(t, k === 2)).join("")).toBe(erwartet);
      }
    }
  });
});

describe("restore", () => {
  it("gives older articles the upgrade's defaults and movements an empty acting user", async () => {
    const text = datei({
      version: 3,
      articles: [
        {
          id: 1,
          artikelnummer: "X",
          name: "Alt",
          preis: 3.5,
          createdAt: "2020-01-01T00:00:00Z",
          updatedAt: "2020-01-02T00:00:00Z",
        },
      ],
      movements: [{ id: 1, articleId: 1, delta: 1, createdAt: "2020-01-03T00:00:00Z" }],
    });
    await sicherungEinspielen(text, wandler);
    const [a] = await d.articles.toArray();
    expect(a).toEqual({
      id: 1,
      artikelnummer: "X",
      name: "Alt",
      ekPreis: 3.5,
      vkPreis: null,
      lieferant: "",
      gewicht: null,
      masse: "",
      bild: null,
      createdAt: new Date("2020-01-01T00:00:00Z"),
      updatedAt: new Date("2020-01-02T00:00:00Z"),
    });
    expect((await d.movements.toArray())[0].von).toBe("");
  });

  it("restores a file of an older version with the nulls and gaps that version wrote", async () => {
    const text = datei({
      version: 2,
      sections: [{ id: 1, name: "Alt", farbe: "#fbbf24", createdAt: "2020-01-01T00:00:00Z" }],
      articles: [
        {
          id: 1,
          artikelnummer: "X",
          name: "Alt",
          sectionId: 1,
          menge: 3,
          einheit: "Stück",
          mindestbestand: null,
          lagerort: "",
          preis: null,
          notiz: "",
          createdAt: "2020-01-01T00:00:00Z",
          updatedAt: "2020-01-02T00:00:00Z",
        },
        // Fields of version 3 written as null give their defaults.
        {
          id: 2,
          artikelnummer: "Y",
          name: "Neuer",
          sectionId: 1,
          menge: 0,
          ekPreis: null,
          lieferant: null,
          masse: null,
          gewicht: null,
          createdAt: "2020-01-01T00:00:00Z",
          updatedAt: "2020-01-01T00:00:00Z",
        },
      ],
      movements: [
        { id: 1, articleId: 1, delta: 3, neuerBestand: 3, von: null, createdAt: "2020-01-03" },
      ],
      inventuren: [
        {
          id: 1,
          startedAt: "2020-02-01T00:00:00Z",
          finishedAt: "2020-02-01T01:00:00Z",
          positionen: [{ artikelnummer: "X", name: "Alt", einheit: "Stück", soll: 3, ist: 3 }],
          differenzen: 0,
        },
      ],
      auftraege: [
        {
          id: 1,
          nummer: "A-2020-001",
          status: "offen",
          positionen: [
            { articleId: 1, label: "X · Alt", einheit: "Stück", menge: 1, vkPreis: null },
          ],
          createdAt: "2020-03-01T00:00:00Z",
          updatedAt: "2020-03-01T00:00:00Z",
        },
      ],
    });
    await sicherungEinspielen(text, wandler);
    const [alt, neuer] = await d.articles.toArray();
    expect(alt).toMatchObject({ ekPreis: null, lieferant: "", masse: "", menge: 3 });
    expect(neuer).toMatchObject({ ekPreis: null, lieferant: "", masse: "", gewicht: null });
    expect((await d.movements.toArray())[0].von).toBe("");
    expect((await d.inventuren.toArray())[0].positionen).toHaveLength(1);
    expect((await d.auftraege.toArray())[0].positionen[0].vkPreis).toBeNull();
  });

  it.each([
    ["a time", "2026-12-14T09:30:00.000Z", new Date("2026-12-14T09:30:00.000Z")],
    ["null", null, null],
    ["missing", undefined, null],
    ["empty", "", null],
    ["not a time", "gestern", null],
  ])("an optional time given as %s", async (_fall, wert, erwartet) => {
    const auftrag = { ...JSON.parse(JSON.stringify(datenbestand().auftraege[0])), gebuchtAt: wert };
    const lauf = await restore(JSON.parse(datei({ version: 7, auftraege: [auftrag] })), wandler);
    expect(lauf.auftraege[0].gebuchtAt).toEqual(erwartet);
    expect(lauf.auftraege[0].createdAt).toEqual(T1);
  });

  it.each([
    [
      "a photo as data URL in the entry's own field",
      { bild: "data:image/png;base64,AAEC" },
      [0, 1, 2],
    ],
    ["an object where the photo was", { bild: {} }, null],
    ["an empty data URL field", { bildDataUrl: "", bild: 5 }, null],
  ])("takes %s", async (_fall, felder, bytes) => {
    const roh = JSON.parse(JSON.stringify(datenbestand().articles[1]));
    const lauf = await restore({ app: "quandor", articles: [{ ...roh, ...felder }] }, wandler);
    const bild = lauf.articles[0].bild;
    expect(bild === null ? null : [...new Uint8Array((bild as Dateiinhalt).bytes)]).toEqual(bytes);
    expect(lauf.articles[0]).not.toHaveProperty("bildDataUrl");
  });

  it("gives a document without usable content an empty file", async () => {
    const roh = { ...JSON.parse(JSON.stringify(datenbestand().dokumente[0])), blob: {} };
    const lauf = await restore({ app: "quandor", dokumente: [roh] }, wandler);
    const [doku] = lauf.dokumente ?? [];
    expect(doku.blob).toEqual({ typ: "", bytes: new ArrayBuffer(0) });
  });

  it.each([
    ["no key: the documents stay", {}, [11]],
    ["an empty list empties them", { dokumente: [] }, []],
    ["null empties them as well", { dokumente: null }, []],
  ])("documents: %s", async (_fall, teil, ids) => {
    await datenbestandSchreiben(d);
    await sicherungEinspielen(datei(teil), wandler);
    expect((await d.dokumente.toArray()).map((x) => x.id)).toEqual(ids);
    expect(await d.articles.count()).toBe(0);
  });
});

describe("numbers that were not finite", () => {
  /** Every number of the data set the backup holds, ids and references aside, not finite. */
  function nichtEndlich(): Required<SicherungsTabellen> {
    const daten = datenbestand();
    Object.assign(daten.articles[0], {
      menge: NaN,
      mindestbestand: Infinity,
      ekPreis: NaN,
      vkPreis: -Infinity,
      gewicht: NaN,
      preisHistorie: [
        { datum: "2026-12-01T08:15:30.123Z", ekPreis: NaN },
        { datum: "2026-12-02T08:15:30.123Z", ekPreis: 2.5 },
      ],
    });
    Object.assign(daten.movements[0], { delta: NaN, neuerBestand: Infinity });
    Object.assign(daten.inventuren[0], { differenzen: NaN, wertdifferenz: -Infinity });
    Object.assign(daten.inventuren[0].positionen[0], {
      soll: NaN,
      ist: Infinity,
      diff: NaN,
      wertdiff: NaN,
    });
    Object.assign(daten.auftraege[0].positionen[0], { menge: NaN, vkPreis: NaN, gebucht: NaN });
    daten.dokumente[0].groesse = NaN;
    return daten;
  }

  /** What the program reads in their place: stock and quantities 0, no price, no booked amount. */
  function gelesen(): Required<SicherungsTabellen> {
    const daten = datenbestand();
    Object.assign(daten.articles[0], {
      menge: 0,
      mindestbestand: null,
      ekPreis: null,
      vkPreis: null,
      gewicht: null,
      preisHistorie: [{ datum: "2026-12-02T08:15:30.123Z", ekPreis: 2.5 }],
    });
    Object.assign(daten.movements[0], { delta: 0, neuerBestand: 0 });
    Object.assign(daten.inventuren[0], { differenzen: 0, wertdifferenz: 0 });
    Object.assign(daten.inventuren[0].positionen[0], { soll: 0, ist: 0, diff: 0, wertdiff: 0 });
    daten.auftraege[0].positionen[0] = {
      ...daten.auftraege[0].positionen[0],
      menge: 0,
      vkPreis: null,
    };
    daten.dokumente[0].groesse = 0;
    return daten;
  }

  it.each([...DATENTABELLEN, "dokumente" as const])(
    "the program's own backup restores; %s as the program reads them",
    async (tabelle) => {
      await datenbestandSchreiben(d, nichtEndlich());
      const text = await sicherungErstellen(true, wandler);
      d = frischeDb();
      await sicherungEinspielen(text, wandler);
      expect(await vergleichbar((await datenbestandLesen(d))[tabelle])).toEqual(
        await vergleichbar(gelesen()[tabelle]),
      );
    },
  );

  it("the writer puts null where a number was not finite, the premise of the above", async () => {
    await datenbestandSchreiben(d, nichtEndlich());
    const s = JSON.parse(await sicherungErstellen(true, wandler)) as Sicherung;
    expect(s.articles[0]).toMatchObject({ menge: null, ekPreis: null, vkPreis: null });
    expect(s.movements[0]).toMatchObject({ delta: null, neuerBestand: null });
    expect(s.auftraege[0].positionen[0]).toMatchObject({ menge: null, gebucht: null });
  });

  // Written by the release before the field check: 382a54c's writer over a data set with a NaN
  // stock and the figures that followed from it.
  const vorversion = () =>
    readFileSync(new URL("./fixtures/sicherung-vorversion.json", import.meta.url), "utf8");

  it.each<[keyof SicherungsTabellen, (t: unknown[]) => void]>([
    ["sections", (t) => expect(t).toEqual([datenbestand().sections[0]])],
    [
      "articles",
      (t) => {
        const [voll, leer] = t as Artikel[];
        expect(voll).toMatchObject({ id: 7, menge: 12.5, ekPreis: 2.5 });
        expect(istDateiinhalt(voll.bild)).toBe(true);
        expect(leer).toMatchObject({ id: 12, menge: 0, ekPreis: null, bild: null });
        expect(leer.preisHistorie).toEqual([{ datum: "2026-12-02T08:00:00.000Z", ekPreis: 1.8 }]);
        expect(leer.updatedAt).toEqual(T1);
      },
    ],
    [
      "movements",
      (t) =>
        expect(t).toEqual([
          datenbestand().movements[0],
          expect.objectContaining({ id: 6, articleId: 12, delta: 0, neuerBestand: 0 }),
        ]),
    ],
    [
      "inventuren",
      (t) => {
        const [inventur] = t as Inventur[];
        expect(inventur).toMatchObject({ differenzen: 2, wertdifferenz: 0 });
        expect(inventur.positionen.map((p) => [p.soll, p.ist, p.diff, p.wertdiff])).toEqual([
          [10, 12.5, 2.5, 6.25],
          [0, 4, 0, 0],
        ]);
      },
    ],
    [
      "auftraege",
      (t) =>
        expect((t as Auftrag[])[0].positionen).toEqual([
          datenbestand().auftraege[0].positionen[0],
          { articleId: 12, label: "R-1002 · Schraube", einheit: "Stück", menge: 3, vkPreis: null },
        ]),
    ],
    ["kunden", (t) => expect(t).toEqual(datenbestand().kunden)],
    ["werkzeuge", (t) => expect(t).toEqual(datenbestand().werkzeuge)],
    ["verleihe", (t) => expect(t).toEqual(datenbestand().verleihe)],
    [
      "dokumente",
      (t) => {
        const [doku] = t as Dokument[];
        expect(doku).toMatchObject({ id: 11, articleId: 7, groesse: DOKU_BYTES.length });
        expect(dateiAlsBlob(doku.blob)?.size).toBe(DOKU_BYTES.length);
      },
    ],
  ])("a backup of the release before restores: %s", async (tabelle, pruefen) => {
    await sicherungEinspielen(vorversion(), wandler);
    pruefen(await d.table(tabelle).toArray());
  });
});

describe("a file that is no backup changes nothing", () => {
  const artikel = () => JSON.parse(JSON.stringify(datenbestand().articles[1]));
  const ohne = (o: Record<string, unknown>, feld: string) => {
    const kopie = { ...o };
    delete kopie[feld];
    return kopie;
  };

  it.each([
    ["a wrong app", JSON.stringify({ app: "andere", articles: [] })],
    ["no app", JSON.stringify({ version: 5 })],
    ["a JSON list", JSON.stringify([{ app: "quandor" }])],
    ["a JSON text", JSON.stringify("quandor")],
    ["null", "null"],
    ["a table that is no list", datei({ articles: { 1: {} } })],
    ["an entry that is no object", datei({ sections: [1] })],
    [
      "a web address as photo",
      datei({ articles: [{ ...artikel(), bildDataUrl: "https://example.org/x.jpg" }] }),
    ],
    [
      "a web address as document",
      datei({ dokumente: [{ blobDataUrl: "http://127.0.0.1/x", createdAt: "2026-01-01" }] }),
    ],
    [
      "a data URL that does not decode",
      datei({ articles: [{ ...artikel(), bildDataUrl: "data:image/png;base64,@@" }] }),
    ],
    ["a missing creation time", datei({ articles: [ohne(artikel(), "createdAt")] })],
    ["an invalid time", datei({ movements: [{ id: 1, createdAt: "gestern" }] })],
    ["an invalid lending time", datei({ verleihe: [{ id: 1, ausgegebenAt: null }] })],
    ["an id that is text", datei({ kunden: [{ id: "9", createdAt: "2026-01-01" }] })],
  ])("%s: the German message", async (_fall, text) => {
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    const echt = globalThis.fetch;
    const abruf = vi.fn((url: string) =>
      url.startsWith("data:") ? echt(url) : Promise.reject(new Error("kein Netz im Test")),
    );
    vi.stubGlobal("fetch", abruf);
    await expect(sicherungEinspielen(text, wandler)).rejects.toThrow(KEINE_SICHERUNG);
    expect(await bestand()).toEqual(vorher);
    expect(abruf.mock.calls.filter(([url]) => !String(url).startsWith("data:"))).toEqual([]);
  });

  /** The first record of `tabelle` as the file holds it, with `felder` over it. */
  const mit = (tabelle: keyof ReturnType<typeof datenbestand>, felder: Record<string, unknown>) => {
    const roh = JSON.parse(JSON.stringify(datenbestand()[tabelle].at(-1)));
    return datei({ [tabelle]: [{ ...roh, ...felder }] });
  };
  const auftragPosition = (felder: Record<string, unknown>) => [
    { ...datenbestand().auftraege[0].positionen[0], ...felder },
  ];
  const inventurPosition = (felder: Record<string, unknown>) => [
    { ...datenbestand().inventuren[0].positionen[0], ...felder },
  ];

  it.each([
    ["article: a word as stock", mit("articles", { menge: "viel" })],
    ["article: a number as name", mit("articles", { name: 42 })],
    ["article: a text as section", mit("articles", { sectionId: "x" })],
    ["article: section 0", mit("articles", { sectionId: 0 })],
    ["article: a fractional section", mit("articles", { sectionId: 1.5 })],
    // Only numbers come back from JSON as null; a reference never is one that is not finite.
    ["article: null as section", mit("articles", { sectionId: null })],
    // JSON has no infinity, but a number beyond the double range parses to one.
    [
      "article: an infinite stock",
      mit("articles", { menge: 0 }).replace('"menge":0', '"menge":1e999'),
    ],
    ["article: a price as text", mit("articles", { ekPreis: "3,50" })],
    ["article: the older price as text", mit("articles", { ekPreis: undefined, preis: "teuer" })],
    ["article: a flag as minimum", mit("articles", { mindestbestand: true })],
    ["article: null as note", mit("articles", { notiz: null })],
    ["article: a list as unit", mit("articles", { einheit: ["Stück"] })],
    ["article: a price history that is no list", mit("articles", { preisHistorie: {} })],
    [
      "article: a history price as text",
      mit("articles", { preisHistorie: [{ datum: "2026-01-01T00:00:00.000Z", ekPreis: "2" }] }),
    ],
    ["article: a history entry that is no object", mit("articles", { preisHistorie: [2.5] })],
    ["section: null as name", mit("sections", { name: null })],
    ["section: a number as colour", mit("sections", { farbe: 0xfbbf24 })],
    ["movement: a text as amount", mit("movements", { delta: "-2" })],
    ["movement: a negative article", mit("movements", { articleId: -7 })],
    ["movement: a number as kind", mit("movements", { typ: 5 })],
    ["movement: an object as acting user", mit("movements", { von: {} })],
    ["count: positions that are no list", mit("inventuren", { positionen: "keine" })],
    [
      "count: null as article number",
      mit("inventuren", { positionen: inventurPosition({ artikelnummer: null }) }),
    ],
    ["count: a text as number of differences", mit("inventuren", { differenzen: "1" })],
    ["order: a position that is no object", mit("auftraege", { positionen: [7] })],
    [
      "order: a position's quantity as text",
      mit("auftraege", { positionen: auftragPosition({ menge: "2" }) }),
    ],
    [
      "order: a position's article as text",
      mit("auftraege", { positionen: auftragPosition({ articleId: "7" }) }),
    ],
    [
      "order: a position's price as text",
      mit("auftraege", { positionen: auftragPosition({ vkPreis: "4,20" }) }),
    ],
    ["order: null as status", mit("auftraege", { status: null })],
    ["customer: a number as e-mail", mit("kunden", { email: 1 })],
    ["tool: a flag as status", mit("werkzeuge", { status: false })],
    ["lending: a text as tool", mit("verleihe", { werkzeugId: "6" })],
    ["document: a text as size", mit("dokumente", { groesse: "1 KB" })],
    ["document: null as article", mit("dokumente", { articleId: null })],
  ])("wrong field type, %s: the German message, nothing written", async (_fall, text) => {
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    await expect(sicherungEinspielen(text, wandler)).rejects.toThrow(KEINE_SICHERUNG);
    expect(await bestand()).toEqual(vorher);
  });

  it("text that is not JSON fails with the parser's message", async () => {
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    await expect(sicherungEinspielen("{kaputt", wandler)).rejects.toThrow(SyntaxError);
    expect(await bestand()).toEqual(vorher);
  });

  it("two records with one id roll the whole restore back", async () => {
    await datenbestandSchreiben(d);
    const vorher = await bestand();
    const zwei = [artikel(), { ...artikel(), name: "Doppelt" }];
    const text = datei({
      sections: [{ id: 1, name: "Neu", createdAt: "2026-01-01" }],
      articles: zwei,
      dokumente: [],
    });
    await expect(sicherungEinspielen(text, wandler)).rejects.toThrow();
    expect(await bestand()).toEqual(vorher);
  });
});

describe("sicherungSchreiben lässt die Seite zwischen den Stapeln malen", () => {
  afterEach(() => vi.restoreAllMocks());

  // A table's records are serialised within the add call: the clock moves there by the cost of
  // each record, so the next batch holds what fits into the allowance.
  it.each([
    { art: "teure Datensätze", kostenMs: 1, groessen: [100, 30, 30, 30] },
    {
      art: "billige Datensätze, bis zur Obergrenze",
      kostenMs: 0.001,
      groessen: [100, 2500, 2500, 901],
    },
  ])("richtet die Stapelgröße nach der gemessenen Zeit: $art", async ({ kostenMs, groessen }) => {
    const d = frischeDb();
    const stapel: number[] = [];
    let uhr = 0;
    d.use({
      stack: "dbcore",
      name: "stapelKosten",
      create: (core) => ({
        ...core,
        table: (name) => {
          const t = core.table(name);
          return {
            ...t,
            mutate: (req) => {
              if (req.type === "add" && name === "movements") {
                stapel.push(req.values.length);
                uhr += req.values.length * kostenMs;
              }
              return t.mutate(req);
            },
          };
        },
      }),
    });
    vi.spyOn(performance, "now").mockImplementation(() => uhr);
    const daten = datenbestand();
    const bewegungen = Array.from({ length: 6_001 }, (_, i) => ({
      ...daten.movements[0],
      id: 100 + i,
    }));
    await sicherungSchreiben({ ...daten, movements: bewegungen });

    expect(stapel.slice(0, groessen.length)).toEqual(groessen);
    expect(stapel.reduce((a, b) => a + b, 0)).toBe(6_001);
    expect(await d.movements.count()).toBe(6_001);
  });

  it("wartet vor jedem weiteren Stapel auf ein Bild, sobald die Frist um ist, auch vor den ersten", async () => {
    const d = frischeDb();
    const ablauf: string[] = [];
    d.use({
      stack: "dbcore",
      name: "stapelZaehlen",
      create: (core) => ({
        ...core,
        table: (name) => {
          const t = core.table(name);
          return {
            ...t,
            mutate: (req) => {
              if (req.type === "add") ablauf.push("stapel " + name);
              return t.mutate(req);
            },
          };
        },
      }),
    });
    // Every look at the clock finds the frame due: each batch takes longer than the allowance.
    let uhr = 0;
    vi.spyOn(performance, "now").mockImplementation(() => (uhr += 100));
    vi.stubGlobal("document", { hidden: false });
    vi.stubGlobal("requestAnimationFrame", (f: () => void) => {
      ablauf.push("bild");
      setTimeout(f, 0);
      return 1;
    });
    const daten = datenbestand();
    // Few: at this clock every batch after a table's first holds a single record.
    const bewegungen = Array.from({ length: 301 }, (_, i) => ({
      ...daten.movements[0],
      id: 100 + i,
    }));
    await sicherungSchreiben({ ...daten, movements: bewegungen });

    const stapel = ablauf.filter((e) => e.startsWith("stapel"));
    expect(stapel.filter((e) => e === "stapel movements").length).toBeGreaterThan(2);
    // No batch is queued without a frame painted since the one before.
    const folgen = ablauf.join(",").split("stapel").slice(1, -1);
    expect(folgen).toHaveLength(stapel.length - 1);
    expect(folgen.every((f) => f.includes("bild"))).toBe(true);
    expect(await d.movements.count()).toBe(301);
  });
});
