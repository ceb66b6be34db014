import { describe, expect, it } from "vitest";
import { buchungsMenge, buchungsVorschau } from "@/articles/buchung";
import {
  artikelLoeschenFrage,
  automatischeNummer,
  dokumentAnzeigbar,
  dokumentLoeschenFrage,
  FEHLER_ANFANGSBESTAND,
  FEHLER_NAME,
  FEHLER_SEKTION,
  formularAus,
  formularPruefen,
  groesseText,
  vorschlaege,
  zahlText,
  type ArtikelFormular,
} from "@/articles/formular";
import { preisHistorieNach } from "@/store/artikel";
import { parseZahl } from "@/basis/format";

const leer: ArtikelFormular = formularAus(undefined, 7);

describe("Buchungsdialog", () => {
  it.each([
    ["2,5", 2.5],
    ["1", 1],
    ["0", 0],
    ["-1", -1],
    ["abc", 0],
    ["", 0],
  ])("Menge %j liest %d", (text, n) => {
    expect(buchungsMenge(text)).toBe(n);
  });
  it.each([
    [3, "entnahme", 5, 0],
    [0.1, "zugang", 0.2, 0.3],
    [10, "entnahme", 2.5, 7.5],
    [1.23456, "zugang", 0, 1.235],
  ] as const)("Vorschau: Bestand %d, %s %d → %d", (bestand, richtung, n, neu) => {
    expect(buchungsVorschau(bestand, richtung, n)).toBe(neu);
  });
});

describe("Artikeldialog: Prüfen und Felder", () => {
  it("füllt ein neues Formular mit der ersten Sektion, Stück und Bestand 0", () => {
    expect(leer).toMatchObject({ sektion: "7", einheit: "Stück", anfangsbestand: "0", name: "" });
    expect(formularAus(undefined, undefined).sektion).toBe("");
  });

  it.each([
    [{ name: "  " }, FEHLER_NAME],
    [{ name: "Rohr", sektion: "" }, FEHLER_SEKTION],
    [{ name: "Rohr", anfangsbestand: "-5" }, FEHLER_ANFANGSBESTAND],
  ])("lehnt %o ab", (teil, fehler) => {
    expect(formularPruefen({ ...leer, ...teil }, null, true, 0)).toEqual({ ok: false, fehler });
  });

  it("prüft den Anfangsbestand beim Bearbeiten nicht", () => {
    const r = formularPruefen({ ...leer, name: "Rohr", anfangsbestand: "-5" }, null, false, 0);
    expect(r.ok).toBe(true);
  });

  it("baut die Felder getrimmt, Zahlen ungerundet, Leeres als null", () => {
    const r = formularPruefen(
      {
        ...leer,
        artikelnummer: "",
        name: " Rohr ",
        anfangsbestand: "2,3456",
        mindestbestand: "1,0005",
        ekPreis: "x",
        vkPreis: "12.5",
        lagerort: " Halle 1 ",
        lieferant: " Kontor ",
        gewicht: "",
        masse: " 2 m ",
        notiz: " n ",
      },
      null,
      true,
      1_700_000_123_456,
    );
    expect(r).toEqual({
      ok: true,
      anfangsbestand: 2.3456,
      felder: {
        artikelnummer: "ART-123456",
        name: "Rohr",
        sectionId: 7,
        einheit: "Stück",
        mindestbestand: 1.0005,
        lagerort: "Halle 1",
        ekPreis: null,
        vkPreis: 12.5,
        lieferant: "Kontor",
        gewicht: null,
        masse: "2 m",
        bild: null,
        notiz: "n",
      },
    });
    expect(
      formularPruefen({ ...leer, name: "R", anfangsbestand: "" }, null, true, 0),
    ).toMatchObject({
      anfangsbestand: 0,
    });
  });

  it.each([12.5, 0.1, 1234.567, 1e-7, 3])("schreibt %d so, dass parseZahl es zurückliest", (n) => {
    expect(parseZahl(zahlText(n))).toBe(n);
  });

  it("nimmt die letzten sechs Ziffern der Zeit", () => {
    expect(automatischeNummer(1_700_000_012_345)).toBe("ART-012345");
  });

  const jetzt = new Date("2026-03-01T10:00:00Z");
  it.each([
    ["geänderter Preis", 2.5, 3, [{ datum: "2026-03-01T10:00:00.000Z", ekPreis: 3 }]],
    ["unveränderter Preis", 2.5, 2.5, []],
    ["geleerter Preis", 2.5, null, []],
    ["erster Preis", null, 4, [{ datum: "2026-03-01T10:00:00.000Z", ekPreis: 4 }]],
  ] as const)("Preis-Historie: %s", (_fall, alt, neu, dazu) => {
    const vorher = [{ datum: "2025-01-01T00:00:00.000Z", ekPreis: 2.5 }];
    expect(preisHistorieNach(vorher, alt, neu, jetzt)).toEqual([...vorher, ...dazu]);
    expect(preisHistorieNach(undefined, alt, neu, jetzt)).toEqual(dazu);
  });

  it("Vorschläge: getrimmt, ohne Leere, eindeutig, nach Zeichencode", () => {
    expect(vorschlaege([" b", "a", "", "  ", "B", "b", null, "Ä"])).toEqual(["B", "a", "b", "Ä"]);
  });
});

describe("Dokumente", () => {
  it.each([
    [1572864, "1.5 MB"],
    [1048576, "1.0 MB"],
    [1048575, "1024 KB"],
    [100, "1 KB"],
    [0, "1 KB"],
  ])("%d Bytes → %s", (bytes, text) => {
    expect(groesseText(bytes)).toBe(text);
  });

  it.each([
    ["application/pdf", true],
    ["image/png", true],
    ["IMAGE/JPEG", true],
    ["image/gif", true],
    ["image/webp", true],
    ["image/bmp", true],
    ["text/plain;charset=utf-8", true],
    ["text/html", false],
    ["image/svg+xml", false],
    ["application/xml", false],
    ["text/xml", false],
    ["application/octet-stream", false],
    ["", false],
  ])("%j öffnet im Fenster: %s", (typ, ja) => {
    expect(dokumentAnzeigbar(typ)).toBe(ja);
  });

  it("fragt mit den Texten der Bestätigung", () => {
    expect(dokumentLoeschenFrage("Datenblatt.pdf")).toBe('„Datenblatt.pdf" löschen?');
    expect(artikelLoeschenFrage({ name: "Rohr", artikelnummer: "ART-1" })).toBe(
      'Artikel "Rohr" (ART-1) wirklich löschen?',
    );
  });
});
