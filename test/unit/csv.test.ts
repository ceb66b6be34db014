import { readFileSync } from "node:fs";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { artikelAnlegen, bucheBestand, type NeuerArtikel } from "@/store/bestand";
import { db } from "@/store/db";
import type { Artikel, Bewegung } from "@/basis/typen";
import {
  ARTIKEL_KOPF,
  artikelCsv,
  artikelCsvImport,
  artikelCsvLesen,
  artikelCsvText,
  bewegungenCsv,
  bewegungenCsvText,
  csvDatensaetzeLesen,
  csvTextDekodieren,
  csvZeileLesen,
  csvZelle,
  FEHLER_ANFUEHRUNG,
  FEHLER_KEIN_NAME,
  FEHLER_KEINE_DATEN,
  FEHLER_UNLESBAR,
  textZelle,
  zahlZelle,
} from "@/documents/csv";
import { artikelDatensatz, neuerArtikel } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

const CRLF = "\r\n";

describe("CSV cells", () => {
  it.each([
    ["plain", "plain"],
    ["a;b", '"a;b"'],
    ['Zoll 12"', '"Zoll 12"""'],
    ["Zeile 1\nZeile 2", '"Zeile 1\nZeile 2"'],
    ["", ""],
    [undefined, ""],
  ])("csvZelle(%j) = %j", (ein, aus) => {
    expect(csvZelle(ein)).toBe(aus);
  });

  it.each([
    [12.5, "12,5"],
    [-3, "-3"],
    [1234.567, "1234,567"],
    [1234.5, "1234,5"],
    [0, "0"],
    [null, ""],
    [undefined, ""],
  ])("zahlZelle(%j) = %j", (ein, aus) => {
    expect(zahlZelle(ein)).toBe(aus);
  });

  it.each([
    ["=SUMME(A1:A9)", "'=SUMME(A1:A9)"],
    ["+49 30 1234", "'+49 30 1234"],
    ["-Rest", "'-Rest"],
    ["@cmd", "'@cmd"],
    // Already guarded by hand: one more, so reading gives the text back.
    ["'=A1", "''=A1"],
    ["'Regal", "'Regal"],
    // Quoting applies after the guard.
    ['=HYPERLINK("x";"y")', `"'=HYPERLINK(""x"";""y"")"`],
    ["Kabel = 3 m", "Kabel = 3 m"],
  ])("textZelle(%j) = %j", (ein, aus) => {
    expect(textZelle(ein)).toBe(aus);
  });
});

describe("article export", () => {
  it("writes BOM, the heading, ';', decimal comma, quoting and CR LF in ascending id", () => {
    const text = artikelCsvText(
      [{ id: 1, name: "Sanitär" }],
      [
        artikelDatensatz({
          id: 2,
          artikelnummer: "B-2",
          name: "Rohr; 1 Zoll",
          menge: 1234.5,
          mindestbestand: 10,
          ekPreis: 12.5,
          vkPreis: 19.99,
          gewicht: 0.25,
          notiz: 'sagt "hallo"',
          sectionId: 99,
        }),
        artikelDatensatz({ id: 1, menge: 3, einheit: "Paket", lagerort: "R1", masse: "10x20" }),
      ],
    );
    expect(text).toBe(
      "\uFEFF" +
        ARTIKEL_KOPF +
        CRLF +
        "A-1;Schraube;Sanitär;3;Paket;;R1;;;;;10x20;" +
        CRLF +
        'B-2;"Rohr; 1 Zoll";;1234,5;Stück;10;;12,5;19,99;;0,25;;"sagt ""hallo"""',
    );
    const bytes = new TextEncoder().encode(text);
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(text.endsWith("\n")).toBe(false);
  });

  it("has exactly the heading line of 13 columns", () => {
    expect(ARTIKEL_KOPF).toBe(
      "Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;EK-Preis;VK-Preis;Lieferant;Gewicht (kg);Maße;Notiz",
    );
    expect(artikelCsvText([], [])).toBe("\uFEFF" + ARTIKEL_KOPF);
  });
});

describe("movement export", () => {
  const b = (teil: Partial<Bewegung>): Bewegung => ({
    id: 1,
    articleId: 1,
    label: "A-1 · Schraube",
    einheit: "Stück",
    delta: -2.5,
    neuerBestand: 7.5,
    typ: "entnahme",
    notiz: "",
    von: "",
    createdAt: new Date("2026-12-14T08:30:00Z"),
    ...teil,
  });

  it("writes local time, type label, signed decimal comma and empty absent fields", () => {
    const text = bewegungenCsvText([
      b({}),
      b({ id: 2, typ: "neu", delta: 10, neuerBestand: 10, von: "Eva", notiz: "Artikel angelegt" }),
      b({ id: 3, typ: "korrektur", von: undefined as unknown as string }),
    ]);
    expect(text.split(CRLF)).toEqual([
      "\uFEFFDatum;Artikel;Typ;Menge;Einheit;Neuer Bestand;Wer;Notiz",
      "14.12.2026, 09:30;A-1 · Schraube;Entnahme;-2,5;Stück;7,5;;",
      "14.12.2026, 09:30;A-1 · Schraube;Neu angelegt;10;Stück;10;Eva;Artikel angelegt",
      "14.12.2026, 09:30;A-1 · Schraube;Korrektur;-2,5;Stück;7,5;;",
    ]);
  });
});

describe("CSV reading", () => {
  it.each([
    ["a;b;c", ["a", "b", "c"]],
    [' a ; "b;c" ;d', ["a", "b;c", "d"]],
    ['"x ""y"" z"', ['x "y" z']],
    // A quote inside a cell is a plain character and opens nothing.
    ['ab"c;d"e', ['ab"c', 'd"e']],
    // After the closing quote, the rest up to the separator belongs to the cell.
    ['"Zoll"-Maß;x', ["Zoll-Maß", "x"]],
    ["a;;", ["a", "", ""]],
    ["", [""]],
  ])("csvZeileLesen(%j)", (zeile, zellen) => {
    expect(csvZeileLesen(zeile)).toEqual(zellen);
  });

  it("splits records only at line ends outside quotes, drops blank lines and counts file lines", () => {
    expect(csvDatensaetzeLesen('k1;k2\r\n"a\r\nb";c\n\n   \r\nd;e\r\n')).toEqual([
      { zellen: ["k1", "k2"], zeile: 1, unlesbarZeile: null },
      { zellen: ["a\r\nb", "c"], zeile: 2, unlesbarZeile: null },
      { zellen: ["d", "e"], zeile: 6, unlesbarZeile: null },
    ]);
  });

  it("names the file line of a record's first undecodable character", () => {
    const text = 'Name;Notiz\nA;ok\nB;"zwei\nZeilen \uFFFD"\nC;\uFFFD\uFFFD\n\nD;x';
    expect(csvDatensaetzeLesen(text).map((s) => [s.zeile, s.unlesbarZeile])).toEqual([
      [1, null],
      [2, null],
      [3, 4],
      [5, 5],
      [7, null],
    ]);
  });

  it.each([
    ["empty text", "", FEHLER_KEINE_DATEN],
    ["heading only", "\uFEFF" + ARTIKEL_KOPF + "\r\n\r\n", FEHLER_KEINE_DATEN],
    ["no name column", "Artikelnummer;Menge\nA-1;3", FEHLER_KEIN_NAME],
    ["unknown headings", "Foo;Bar\n1;2", FEHLER_KEIN_NAME],
    ["binary content", "PK\u0003\u0004\u0000\u0000name;x\n1;2", FEHLER_UNLESBAR],
    ["quote never closed", 'Name;Notiz\nA;"offen\nB;x', FEHLER_ANFUEHRUNG],
    ["quote in the header never closed", 'Name;"Notiz\nA;x', FEHLER_ANFUEHRUNG],
  ])("refuses %s", (_fall, text, meldung) => {
    expect(() => artikelCsvLesen(text)).toThrow(meldung);
  });

  it("reads the quoted-name message exactly", () => {
    expect(FEHLER_KEIN_NAME).toBe('Spalte "Name" fehlt in der CSV.');
  });

  it.each([
    [
      "own export: EK from EK-Preis, never from a numeric section",
      "Artikelnummer;Name;Sektion;Menge;EK-Preis;VK-Preis\nA;Rohr;2024;5;1,5;2",
      { sektion: "2024", ekPreis: 1.5, vkPreis: 2, menge: 5 },
    ],
    [
      "a single Preis column gives purchase prices",
      "Name;Preis\nRohr;3,20",
      { ekPreis: 3.2, vkPreis: null },
    ],
    [
      "Preis is not taken from the EK or VK column",
      "Name;VK-Preis;Listenpreis\nRohr;9;4",
      { ekPreis: 4, vkPreis: 9 },
    ],
    [
      "negative stock opens at 0, unreadable stock too",
      "Name;Menge;Mindestbestand\nRohr;-4;x",
      { menge: 0, mindestbestand: null },
    ],
    [
      "defaults: unit Stück, empty number, no section",
      "Name\nRohr",
      { einheit: "Stück", artikelnummer: "", sektion: "", gewicht: null },
    ],
    [
      "one guard apostrophe is dropped on text cells only",
      "Name;Notiz;Lagerort;Menge;Einheit\n'=Rohr;''-x;'Regal;'-3;-",
      { name: "=Rohr", notiz: "'-x", lagerort: "'Regal", menge: 0, einheit: "-" },
    ],
    [
      "short lines read missing cells as empty",
      "Artikelnummer;Name;Menge;Notiz\nA-9;Rohr",
      { artikelnummer: "A-9", menge: 0, notiz: "" },
    ],
  ])("%s", (_fall, text, erwartet) => {
    const [zeile] = artikelCsvLesen(text);
    expect(zeile).toMatchObject(erwartet);
  });

  it("leaves out rows without name", () => {
    expect(artikelCsvLesen("Name;Menge\n;5\nRohr;1").map((z) => z.name)).toEqual(["Rohr"]);
  });
});

/**
 * Windows-1252 bytes of a Latin-1 text. Node's decoder reads 0x80 to 0x9F (€, „, “) as Latin-1
 * (nodejs/node#60888), unlike the browsers: the browser test covers those.
 */
function cp1252(text: string): Uint8Array {
  return Uint8Array.from(text, (z) => z.charCodeAt(0));
}

function utf16be(text: string): Uint8Array {
  return new Uint8Array(Buffer.from(text, "utf16le").swap16());
}

describe("CSV files from other programs", () => {
  const FREMD = "Artikelnummer;Name;Maße\r\nÄ-1;Größe ß;Ø 5 mm\r\n";
  const utf8 = new TextEncoder().encode(FREMD);

  it.each([
    ["UTF-8 without mark", utf8],
    ["UTF-8 with mark", new Uint8Array([0xef, 0xbb, 0xbf, ...utf8])],
    ["UTF-16 LE with mark", new Uint8Array(Buffer.from("\uFEFF" + FREMD, "utf16le"))],
    ["UTF-16 BE with mark", utf16be("\uFEFF" + FREMD)],
    ["Windows-1252", cp1252(FREMD)],
  ])("reads %s with its umlauts and ß", (_fall, bytes) => {
    expect(artikelCsvLesen(csvTextDekodieren(bytes))).toMatchObject([
      { artikelnummer: "Ä-1", name: "Größe ß", masse: "Ø 5 mm" },
    ]);
    // Also from the file's whole buffer, as the page hands it on.
    expect(csvTextDekodieren(bytes.slice().buffer)).toBe(csvTextDekodieren(bytes));
  });

  describe("decoding", () => {
    // Node reads 0x80 to 0x9F of Windows-1252 as Latin-1 control characters (nodejs/node#60888);
    // browsers follow the Encoding Standard. With this stand-in for the one decoder Node gets
    // wrong, the table below holds for both. Remove once Node decodes "€" from 0x80 itself.
    const C1 = "€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ";
    beforeEach(() => {
      const Echt = TextDecoder;
      vi.stubGlobal(
        "TextDecoder",
        class extends Echt {
          decode(daten?: AllowSharedBufferSource, optionen?: TextDecodeOptions): string {
            const text = super.decode(daten, optionen);
            if (this.encoding !== "windows-1252") return text;
            return text.replace(/[\u0080-\u009f]/g, (z) => C1[z.charCodeAt(0) - 0x80]);
          }
        },
      );
    });
    afterEach(() => {
      vi.unstubAllGlobals();
    });

    const utf8 = (text: string) => new TextEncoder().encode(text);
    const KOPF = "Artikelnummer;Name;Notiz\r\n";
    const UMLAUTE = "Ä-1;Größe Schlüssel;Maß 5 €\r\n";
    // Windows-1252 bytes of a text, the five unassigned bytes aside.
    const w1252 = (text: string) =>
      Uint8Array.from(text, (z) => (C1.includes(z) ? 0x80 + C1.indexOf(z) : z.charCodeAt(0)));

    it.each([
      ["ASCII", utf8(KOPF + "A-1;Rohr;x\r\n"), KOPF + "A-1;Rohr;x\r\n"],
      ["UTF-8", utf8(KOPF + UMLAUTE.repeat(3)), KOPF + UMLAUTE.repeat(3)],
      [
        // One byte 0xFF amid valid sequences: only that byte is lost.
        "UTF-8 with one bad byte",
        new Uint8Array([...utf8(KOPF + UMLAUTE), 0x52, 0xff, 0x0d, 0x0a, ...utf8(UMLAUTE)]),
        KOPF + UMLAUTE + "R\uFFFD\r\n" + UMLAUTE,
      ],
      [
        // As many valid sequences as bad bytes: the file is UTF-8, "ä" stays "ä".
        "UTF-8 with one bad byte in another row than its one umlaut",
        new Uint8Array([...utf8(KOPF + "M-8;Mutter M8 ä;x\r\nR-1;Rohr"), 0xff, ...utf8(";y\r\n")]),
        KOPF + "M-8;Mutter M8 ä;x\r\nR-1;Rohr\uFFFD;y\r\n",
      ],
      [
        // The bad byte is a Windows-1252 "ä" pasted into a UTF-8 file.
        "UTF-8 with one Windows-1252 umlaut beside one UTF-8 umlaut",
        new Uint8Array([...utf8(KOPF + "M-8;Mutter M8 ä;x\r\nR-1;R"), 0xe4, ...utf8("der;y\r\n")]),
        KOPF + "M-8;Mutter M8 ä;x\r\nR-1;R\uFFFDder;y\r\n",
      ],
      [
        "UTF-8 with two bad bytes and two umlauts",
        new Uint8Array([...utf8(KOPF + "Ä-1;Öse"), 0xff, 0xfe, ...utf8(";x\r\n")]),
        KOPF + "Ä-1;Öse\uFFFD\uFFFD;x\r\n",
      ],
      [
        "Windows-1252 with one umlaut before ASCII",
        w1252(KOPF + "M-8;Mutter M8 ä;x\r\n"),
        KOPF + "M-8;Mutter M8 ä;x\r\n",
      ],
      [
        // Three bad bytes outnumber the two umlauts: a code page's letters, not damage.
        "Windows-1252 whose bytes also form two UTF-8 sequences",
        w1252(KOPF + "Ä-1;Maß“;ß” Öl ü\r\n"),
        KOPF + "Ä-1;Maß“;ß” Öl ü\r\n",
      ],
      [
        "Windows-1252 with umlauts, ß and €",
        w1252(KOPF + UMLAUTE + "Ö-2;Fuß „neu“;– 3 €\r\n"),
        KOPF + UMLAUTE + "Ö-2;Fuß „neu“;– 3 €\r\n",
      ],
      [
        // "ß“" is DF 93, a valid two-byte sequence; the lone umlauts around it are not.
        "Windows-1252 whose bytes happen to form a UTF-8 sequence",
        w1252(KOPF + "Ä-1;Größe;„Maß“\r\n"),
        KOPF + "Ä-1;Größe;„Maß“\r\n",
      ],
    ])("%s", (_fall, bytes, text) => {
      expect(csvTextDekodieren(bytes)).toBe(text);
    });
  });

  it.each([
    [
      "a PNG image",
      new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]),
    ],
    // Valid UTF-8 by accident: every second byte is a NUL.
    ["UTF-16 without mark", new Uint8Array(Buffer.from(FREMD, "utf16le"))],
    ["Windows-1252 with an unassigned byte", cp1252("Name\r\nRohr\u0081\r\n")],
  ])("refuses a file that is neither: %s", (_fall, bytes) => {
    expect(() => artikelCsvLesen(csvTextDekodieren(bytes))).toThrow(FEHLER_UNLESBAR);
  });

  it.each([
    ["semicolons", "Artikelnummer;Name;Menge;Maße\nA-1;Rohr;4,5;Ø 5", { menge: 4.5, masse: "Ø 5" }],
    ["commas", "Artikelnummer,Name,Menge,Maße\nA-1,Rohr,4.5,Ø 5", { menge: 4.5, masse: "Ø 5" }],
    ["tabs", "Artikelnummer\tName\tMenge\tMaße\nA-1\tRohr\t4,5\tØ 5", { menge: 4.5, masse: "Ø 5" }],
    [
      "commas, quoted cells holding the other separators",
      'Artikelnummer,Name,Notiz\nA-1,"Rohr; 1"" DN 50","a\tb, c"',
      { name: 'Rohr; 1" DN 50', notiz: "a\tb, c" },
    ],
    [
      "tabs, quoted cells holding the other separators",
      'Artikelnummer\tName\tNotiz\nA-1\t"Rohr; DN 50"\t"a, b"',
      { name: "Rohr; DN 50", notiz: "a, b" },
    ],
    [
      "semicolons, a comma in a heading and a decimal comma",
      "Artikelnummer;Name;Gewicht (kg, netto)\nA-1;Rohr;1,5",
      { name: "Rohr", gewicht: 1.5 },
    ],
  ])("takes the separator from the header: %s", (_fall, text, erwartet) => {
    expect(artikelCsvLesen(text)).toEqual([
      expect.objectContaining({ artikelnummer: "A-1", ...erwartet }),
    ]);
  });

  it.each([
    [";", "Artikelnummer;Name;Maße;Notiz"],
    [",", "Artikelnummer,Name,Maße,Notiz"],
    ["\t", "Artikelnummer\tName\tMaße\tNotiz"],
  ])("reads inch marks inside and at the end of unquoted cells (%j)", (t, kopf) => {
    const zeilen = [
      ["R-1", 'Rohr 3/4" verzinkt', '3/4"', "x"],
      ["R-2", 'Muffe 1/2"', '1/2" x 3/4"', 'Ende"'],
      // The quoted cell keeps separators and a doubled quote.
      ["R-3", '"Bogen 90°, 1"" DN 25; grau"', "-", "y"],
      ["R-4", 'Flansch 2"', "", "z"],
    ];
    const text = [kopf, ...zeilen.map((z) => z.join(t))].join("\r\n");
    expect(artikelCsvLesen(text).map((z) => [z.artikelnummer, z.name, z.masse, z.notiz])).toEqual([
      ["R-1", 'Rohr 3/4" verzinkt', '3/4"', "x"],
      ["R-2", 'Muffe 1/2"', '1/2" x 3/4"', 'Ende"'],
      ["R-3", 'Bogen 90°, 1" DN 25; grau', "-", "y"],
      ["R-4", 'Flansch 2"', "", "z"],
    ]);
  });

  it("reads back a file written by Python's csv module cell for cell", () => {
    const ordner = new URL("./fixtures/", import.meta.url);
    const bytes = readFileSync(new URL("python-csv.csv", ordner));
    const zeilen = JSON.parse(readFileSync(new URL("python-csv.json", ordner), "utf8"));
    const text = csvTextDekodieren(bytes);
    expect(csvDatensaetzeLesen(text, ",").map((s) => s.zellen)).toEqual(zeilen);
    expect(artikelCsvLesen(text).map((z) => [z.artikelnummer, z.name, z.masse, z.notiz])).toEqual(
      zeilen.slice(1),
    );
  });

  it("keeps the own separator when a single column leaves the choice open", () => {
    expect(artikelCsvLesen("Name\nSchraube, M6\tverzinkt")[0].name).toBe("Schraube, M6\tverzinkt");
  });

  it.each([
    ["semicolons", "Artikelnummer;Bezeichnung;Menge\nA-1;Rohr;4"],
    ["commas", "Artikelnummer,Bezeichnung,Menge\nA-1,Rohr,4"],
    ["tabs", "Artikelnummer\tBezeichnung\tMenge\nA-1\tRohr\t4"],
  ])("refuses a header with no name column (%s)", (_fall, text) => {
    expect(() => artikelCsvLesen(text)).toThrow(FEHLER_KEIN_NAME);
  });
});

describe("article import into the store", () => {
  beforeEach(() => {
    frischeDb();
  });

  async function anlegen(teil: Partial<NeuerArtikel>, sektion = "Sanitär") {
    const { sektionFuerName } = await import("@/store/bestand");
    const sectionId = await sektionFuerName(sektion);
    return artikelAnlegen(neuerArtikel({ sectionId, ...teil }));
  }

  it("recreates the own export in an empty data set and skips every row in the same one", async () => {
    await anlegen({
      artikelnummer: "R-1",
      name: "Rohr; 1 Zoll",
      menge: 1234.5,
      mindestbestand: 5,
      ekPreis: 12.5,
      vkPreis: 20,
      lieferant: "=Großhandel",
      gewicht: 1.2,
      notiz: 'Zeile 1\r\nZeile 2 mit "Zitat"',
      lagerort: "-R3",
      masse: "'=1 m",
    });
    await anlegen({ artikelnummer: "K-7", name: "Kabel", einheit: "m" }, "2024");
    const text = await artikelCsv();
    const vorher = await db.articles.toArray();

    expect(await artikelCsvImport(text)).toEqual({ angelegt: 0, uebersprungen: 2 });

    frischeDb();
    expect(await artikelCsvImport(text)).toEqual({ angelegt: 2, uebersprungen: 0 });
    const nachher = await db.articles.toArray();
    const felder = (a: Artikel) => {
      const { id: _i, createdAt: _c, updatedAt: _u, preisHistorie: _p, sectionId: _s, ...rest } = a;
      return rest;
    };
    expect(nachher.map(felder)).toEqual(vorher.map(felder));
    const sektionen = await db.sections.toArray();
    expect(sektionen.map((s) => s.name).sort()).toEqual(["2024", "Sanitär"]);
    const bewegungen = await db.movements.toArray();
    expect(bewegungen).toHaveLength(1);
    expect(bewegungen[0]).toMatchObject({ typ: "neu", delta: 1234.5, neuerBestand: 1234.5 });
    expect(await artikelCsv()).toBe(text);
  });

  it("skips numbers that exist in any case, also those of earlier rows, and generates missing ones", async () => {
    await anlegen({ artikelnummer: "abc-1" });
    const ergebnis = await artikelCsvImport(
      "Artikelnummer;Name\nABC-1;Doppelt\n;Ohne Nummer 1\nN-1;Neu\nn-1;Neu doppelt\n;Ohne Nummer 2",
    );
    expect(ergebnis).toEqual({ angelegt: 3, uebersprungen: 2 });
    const nummern = (await db.articles.toArray()).map((a) => a.artikelnummer);
    expect(nummern[0]).toBe("abc-1");
    expect(nummern[2]).toBe("N-1");
    expect(nummern[1]).toMatch(/^ART-\d{6}-1$/);
    expect(nummern[3]).toMatch(/^ART-\d{6}-3$/);
  });

  it("puts rows without section into Allgemein and finds sections without regard to case", async () => {
    await anlegen({ artikelnummer: "X" }, "Sanitär");
    await artikelCsvImport("Name;Sektion\nA;\nB;sanitär\nC;Elektro");
    const sektionen = await db.sections.toArray();
    expect(sektionen.map((s) => s.name)).toEqual(["Sanitär", "Allgemein", "Elektro"]);
  });

  it("imports in batches: a failing later batch leaves the earlier ones whole and journalled", async () => {
    // A database failure on the fourth row, in the second batch of two rows.
    db.articles.hook("creating", (_id, a) => {
      if (a.name === "Kaputt") throw new Error("Speicher voll");
    });
    const stand: [number, number][] = [];
    const datei =
      "Artikelnummer;Name;Sektion;Menge\nA1;Eins;Rohre;2\nA2;Zwei;Rohre;0\n" +
      "A3;Drei;Kabel;1\nA4;Kaputt;Kabel;1\nA5;Fünf;Rohre;1";
    await expect(artikelCsvImport(datei, (n, von) => stand.push([n, von]), 2)).rejects.toThrow(
      "Speicher voll",
    );
    expect(stand).toEqual([[2, 5]]);
    // Rows of a batch keep their file order in ids and journal, written all at once as they are.
    expect((await db.articles.toArray()).map((a) => a.id)).toEqual([1, 2, 3]);
    // The failing batch goes again row by row: the row before the failing one stays as well.
    expect((await db.articles.toArray()).map((a) => a.artikelnummer)).toEqual(["A1", "A2", "A3"]);
    expect((await db.sections.toArray()).map((s) => s.name)).toEqual(["Rohre", "Kabel"]);
    expect((await db.movements.toArray()).map((b) => [b.label, b.delta, b.typ])).toEqual([
      ["A1 · Eins", 2, "neu"],
      ["A3 · Drei", 1, "neu"],
    ]);
  });

  it("names the created rows that hold undecodable characters and the first line", async () => {
    await anlegen({ artikelnummer: "X-1" });
    const text =
      "Artikelnummer;Name;Notiz\r\nA-1;Größe;ok\r\n\r\nX-1;Schl\uFFFDssel;schon da\r\n" +
      'A-2;Schl\uFFFDssel;"zwei\r\nZeilen"\r\nA-3;Rohr;"erste\r\nzweite \uFFFD"\r\nA-4;Muffe;ok';
    expect(await artikelCsvImport(text)).toEqual({
      angelegt: 4,
      uebersprungen: 1,
      unlesbar: { zeilen: 2, ersteZeile: 5 },
    });
    expect((await db.articles.toArray()).map((a) => a.name)).toEqual([
      "Schraube",
      "Größe",
      "Schl\uFFFDssel",
      "Rohr",
      "Muffe",
    ]);
  });

  it("changes nothing when the file is refused", async () => {
    await anlegen({ artikelnummer: "X" });
    const vorher = await db.articles.count();
    await expect(artikelCsvImport('Name;Notiz\nA;ok\nB;"kaputt\nC;x')).rejects.toThrow(
      FEHLER_ANFUEHRUNG,
    );
    expect(await db.articles.count()).toBe(vorher);
    expect(await db.sections.count()).toBe(1);
  });
});

describe("movement export from the store", () => {
  beforeEach(() => {
    frischeDb();
  });

  it("lists the newest booking first, ties by higher id, withdrawals negative", async () => {
    const { sektionFuerName } = await import("@/store/bestand");
    const id = await artikelAnlegen(
      neuerArtikel({ sectionId: await sektionFuerName("Allgemein"), menge: 10 }),
    );
    await bucheBestand(id, -2.5, "entnahme", "Auftrag 7");
    const alle = await db.movements.toArray();
    // Give both bookings the same time: the higher id must still come first.
    await db.movements.update(alle[1].id, { createdAt: alle[0].createdAt });
    const zeilen = (await bewegungenCsv()).split("\r\n");
    expect(zeilen).toHaveLength(3);
    expect(zeilen[1]).toMatch(/;A-1 · Schraube;Entnahme;-2,5;Stück;7,5;.*;Auftrag 7$/);
    expect(zeilen[2]).toMatch(/;Neu angelegt;10;Stück;10;/);
  });
});
