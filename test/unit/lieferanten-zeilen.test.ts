import { describe, expect, it } from "vitest";
import { kontakteLesen } from "@/purchasing/kontakte";
import {
  lieferantenFiltern,
  lieferantenlistePdf,
  lieferantenZeilen,
} from "@/purchasing/lieferanten";
import type { Artikel } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";

let naechste = 0;
function artikel(lieferant: string, menge = 1, ekPreis: number | null = null): Artikel {
  naechste += 1;
  return artikelDatensatz({ id: naechste, lieferant, menge, ekPreis });
}

const ARTIKEL = [
  artikel("Bauer", 10, 2.5),
  artikel("  Bauer ", 4, null),
  artikel("bauer", 1, 1),
  artikel("Zander", 2, 3),
  artikel("Ägir", 1, 1),
  artikel(""),
  artikel("   "),
];

const KONTAKTE = kontakteLesen(
  JSON.stringify({
    Bauer: { email: "", telefon: "0421 555", ansprechpartner: "Frau Kowalski", notiz: "" },
    Zander: { email: "bestellung@zander.example", telefon: "", ansprechpartner: "", notiz: "" },
    Weg: { email: "weg@weg.example", telefon: "", ansprechpartner: "", notiz: "" },
  }),
);
const EMAILS = { Bauer: "alt@bauer.example" };

describe("lieferantenZeilen", () => {
  it("fasst getrimmte Namen zusammen, trennt nach Schreibung, sortiert deutsch, zählt leere nicht", () => {
    const zeilen = lieferantenZeilen(ARTIKEL, KONTAKTE, EMAILS);
    expect(zeilen.map(({ name, anzahl, wert }) => ({ name, anzahl, wert }))).toEqual([
      { name: "Ägir", anzahl: 1, wert: 1 },
      { name: "bauer", anzahl: 1, wert: 1 },
      // A missing price counts 0.
      { name: "Bauer", anzahl: 2, wert: 25 },
      { name: "Zander", anzahl: 1, wert: 6 },
    ]);
    // The contact's empty address falls back to the older record; a contact of a supplier no
    // article names anymore adds no row.
    expect(zeilen.find((z) => z.name === "Bauer")).toMatchObject({
      email: "alt@bauer.example",
      kontakt: { telefon: "0421 555", ansprechpartner: "Frau Kowalski" },
    });
    expect(zeilen.find((z) => z.name === "bauer")).toMatchObject({ email: "", kontakt: undefined });
  });

  it("liefert ohne Lieferanten in den Artikeln keine Zeile", () => {
    expect(lieferantenZeilen([artikel(""), artikel(" ")], KONTAKTE, EMAILS)).toEqual([]);
  });
});

describe("lieferantenFiltern", () => {
  const zeilen = lieferantenZeilen(ARTIKEL, KONTAKTE, EMAILS);
  it.each([
    ["", ["Ägir", "bauer", "Bauer", "Zander"]],
    ["  BAUER ", ["bauer", "Bauer"]],
    ["kowal", ["Bauer"]],
    // The fallback address is searched like an own one.
    ["alt@bauer", ["Bauer"]],
    ["zander.example", ["Zander"]],
    ["0421", []],
    ["xyz", []],
  ])("„%s“", (suche, namen) => {
    expect(lieferantenFiltern(zeilen, suche).map((z) => z.name)).toEqual(namen);
  });
});

describe("lieferantenlistePdf", () => {
  it("hält die gezeigten Zeilen in gezeigter Folge, Striche für Leeres, ohne eigenen Untertitel", () => {
    const gezeigt = lieferantenFiltern(lieferantenZeilen(ARTIKEL, KONTAKTE, EMAILS), "bauer");
    // 00:30 in Berlin is still the previous day in UTC.
    const liste = lieferantenlistePdf(gezeigt, new Date("2026-03-01T00:30:00+01:00"));
    expect(liste).toEqual({
      titel: "Lieferantenliste",
      kopf: ["Lieferant", "Ansprechpartner", "Telefon", "E-Mail", "Artikel", "Lagerwert (EK)"],
      zeilen: [
        ["bauer", "-", "-", "-", "1", "1,00\u00a0€"],
        ["Bauer", "Frau Kowalski", "0421 555", "alt@bauer.example", "2", "25,00\u00a0€"],
      ],
      rechts: [4, 5],
      dateiname: "Lieferantenliste-2026-02-28.pdf",
    });
    expect("untertitel" in liste).toBe(false);
  });
});
