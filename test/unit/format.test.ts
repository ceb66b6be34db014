import { describe, expect, it } from "vitest";
import {
  formatDatum,
  formatDatumZeit,
  formatEuro,
  formatMenge,
  formatZahl,
  parseZahl,
} from "@/basis/format";
import { artikelLabel, artikelnummerAusLabel } from "@/basis/labels";

describe("parseZahl", () => {
  it.each([
    ["1,5", 1.5],
    ["1.234,56", 1234.56],
    ["1.5", 1.5],
    ["1.234", 1.234], // no comma: the point is the decimal mark
    ["1,234.5", 1.2345], // comma present: points dropped first
    ["1,5,6", 1.5],
    [",5", 0.5],
    ["-3", -3],
    ["+2", 2],
    ["12 Stück", 12],
    ["1e3", 1000],
    ["  7\t", 7],
    ["\u00a07\u00a0", 7],
    ["1e", 1],
    ["5.", 5],
    ["abc", null],
    ["", null],
    ["   ", null],
    ["Stück 12", null],
    ["1e999", null],
    [".", null],
    ["-", null],
  ])("%j → %j", (text, erwartet) => {
    expect(parseZahl(text)).toBe(erwartet);
  });
});

describe("Zahlen und Geld", () => {
  it.each([
    [1234.5, "1.234,5"],
    [0.1 + 0.2, "0,3"],
    [2, "2"],
    [1000, "1.000"],
    [-1.5, "-1,5"],
    [2.0004, "2"],
    [0.0005, "0,001"],
    [1234567.891, "1.234.567,891"],
    [-0.0625, "-0,063"], // display rounds halves away from zero
    [Number.NaN, "NaN"],
  ])("formatZahl(%d) = %s", (n, text) => {
    expect(formatZahl(n)).toBe(text);
  });

  it.each([
    [-1, "Stange", "-1 Stange"],
    [0, "Paket", "0 Pakete"],
    [1, "Stück", "1 Stück"],
    [1.0004, "Platte", "1 Platten"], // the number decides, not its text
    [3, "Platte", "3 Platten"],
    [1.5, "Rolle", "1,5 Rollen"],
    [12, "m", "12 m"],
    [2, "Paar", "2 Paar"],
    [2, "Eimer", "2 Eimer"],
  ])("formatMenge(%d, %s) = %s", (n, einheit, text) => {
    expect(formatMenge(n, einheit)).toBe(text);
  });

  it.each([
    [1234.5, "1.234,50\u00a0€"],
    [0, "0,00\u00a0€"],
    [-3.2, "-3,20\u00a0€"],
    [0.125, "0,13\u00a0€"],
    [-0.125, "-0,13\u00a0€"],
  ])("formatEuro(%d) = %s", (n, text) => {
    expect(formatEuro(n)).toBe(text);
  });
});

describe("Datum", () => {
  const zeit = new Date(2026, 11, 15, 9, 5);
  it.each([zeit, zeit.getTime(), zeit.toISOString()])("formatiert %j in Ortszeit", (t) => {
    expect(formatDatumZeit(t)).toBe("15.12.2026, 09:05");
    expect(formatDatum(t)).toBe("15.12.2026");
  });

  it("zeigt Mitternacht als 00:00", () => {
    expect(formatDatumZeit(new Date(2026, 0, 1, 0, 0))).toBe("01.01.2026, 00:00");
  });

  it.each([new Date(Number.NaN), "kein Datum", Number.NaN])("gibt für %j einen Strich", (t) => {
    expect(formatDatum(t)).toBe("–");
    expect(formatDatumZeit(t)).toBe("–");
  });
});

describe("Artikel-Label", () => {
  it("verbindet Nummer und Name und findet die Nummer wieder", () => {
    const label = artikelLabel({ artikelnummer: "R-1001", name: "Rohr · DN 50" });
    expect(label).toBe("R-1001 · Rohr · DN 50");
    expect(artikelnummerAusLabel(label)).toBe("R-1001");
  });
});
