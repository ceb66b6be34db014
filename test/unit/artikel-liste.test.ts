import { describe, expect, it } from "vitest";
import {
  artikelFiltern,
  artikelMitNummer,
  artikelSortieren,
  enterZiel,
  type ListenFilter,
} from "@/articles/liste";
import type { Artikel } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";

let naechsteId = 1;
function art(teil: Partial<Artikel>): Artikel {
  const id = teil.id ?? naechsteId++;
  return artikelDatensatz({ id, artikelnummer: "ART-" + id, name: "Artikel " + id, ...teil });
}

const ohneFilter: ListenFilter = { sektion: null, nurKritische: false, suche: "" };

describe("Sortierung der Artikelliste", () => {
  const liste = [
    art({ id: 1, artikelnummer: "ART-10", name: "Öse", menge: 5, ekPreis: 2 }),
    art({ id: 2, artikelnummer: "ART-2", name: "Zange", menge: 1, ekPreis: null }),
    art({ id: 3, artikelnummer: "art-2", name: "Ofen 10", menge: 5, ekPreis: 0.5 }),
    art({ id: 4, artikelnummer: "ART-1", name: "Ofen 9", menge: 0, ekPreis: 100 }),
    art({ id: 5, artikelnummer: "B-1", name: "Anker", menge: 1, ekPreis: 4 }),
  ];
  it.each([
    // Digit runs count as numbers; the collation puts lower case before upper case.
    ["nummer", [4, 3, 2, 1, 5]],
    // German collation: Ö sorts with O; "Ofen 10" before "Ofen 9" (digits as text).
    ["name", [5, 3, 4, 1, 2]],
    ["bestand", [4, 2, 5, 1, 3]],
    // A missing price is value 0 and falls after every positive value, in id order.
    ["wert", [1, 5, 3, 2, 4]],
  ] as const)("%s", (schluessel, ids) => {
    expect(artikelSortieren(liste, schluessel).map((a) => a.id)).toEqual(ids);
  });
});

describe("Filter der Artikelliste", () => {
  const liste = [
    art({ id: 1, sectionId: 1, name: "Rohr DN 50", menge: 2, mindestbestand: 5 }),
    art({ id: 2, sectionId: 2, name: "Kabel", lagerort: "Regal A2", menge: 5, mindestbestand: 5 }),
    art({ id: 3, sectionId: 2, name: "Schraube", notiz: "verzinkt", menge: 6, mindestbestand: 5 }),
    art({ id: 4, sectionId: 1, name: "Dübel", menge: 0, mindestbestand: null }),
  ];
  it.each([
    [{ sektion: 2 }, [2, 3]],
    [{ nurKritische: true }, [1, 2]],
    [{ sektion: 2, nurKritische: true }, [2]],
    [{ suche: "  REGAL a2 " }, [2]],
    [{ suche: "verzinkt" }, [3]],
    [{ suche: "art-4" }, [4]],
    [{ sektion: Number.NaN }, []],
    [{ suche: "   " }, [1, 2, 3, 4]],
  ] as Array<[Partial<ListenFilter>, number[]]>)("%o", (teil, ids) => {
    expect(artikelFiltern(liste, { ...ohneFilter, ...teil }).map((a) => a.id)).toEqual(ids);
  });

  it("findet keinen Treffer über Feldgrenzen hinweg", () => {
    const a = art({ artikelnummer: "AB", name: "CD" });
    expect(artikelFiltern([a], { ...ohneFilter, suche: "bc" })).toEqual([]);
  });
});

describe("Enter und Kamera: genaue Artikelnummer", () => {
  const a = art({ id: 1, artikelnummer: "ART-1001", sectionId: 1 });
  const b = art({ id: 2, artikelnummer: "ART-1002", sectionId: 2 });
  const c = art({ id: 3, artikelnummer: "X-1", sectionId: 2 });
  const d = art({ id: 4, artikelnummer: "x-1", sectionId: 2 });

  it.each([
    ["art-1001", a],
    ["  ART-1002 ", b],
    ["", null],
    ["ART-100", null],
    // Two numbers equal apart from case: no single article.
    ["X-1", null],
  ])("artikelMitNummer(%j)", (text, erwartet) => {
    expect(artikelMitNummer([a, b, c, d], text)).toBe(erwartet);
  });

  it("nimmt die genaue Nummer auch, wenn der Filter sie verbirgt", () => {
    expect(enterZiel([a, b], [b], "art-1001")).toBe(a);
  });
  it.each([
    ["einzige Zeile bei unpassender Nummer", [b], "100", b],
    ["einzige Zeile bei leerer Suche", [c], "", c],
    ["mehrdeutige Nummer, aber eine Zeile", [c], "x-1", c],
    ["keine Zeile", [], "", null],
    ["mehrere Zeilen", [a, b], "", null],
  ] as const)("%s", (_fall, gezeigt, suche, erwartet) => {
    expect(enterZiel([a, b, c, d], gezeigt, suche)).toBe(erwartet);
  });
});
