import { describe, expect, it } from "vitest";
import type { Bestellvorschlag } from "@/analysis/bestellvorschlaege";
import {
  ausgewaehltePositionen,
  eingabenNachRechnung,
  KEINE_EINGABEN,
  mailGruppen,
  mitHaken,
  mitText,
  reichweiteTon,
  wareneingangBuchen,
  wareneingangFrage,
} from "@/purchasing/einkauf";
import { artikelAnlegen } from "@/store/bestand";
import { db } from "@/store/db";
import type { Artikel } from "@/basis/typen";
import { artikelDatensatz, neuerArtikel } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

function zeile(id: number, vorschlag: number, teil: Partial<Artikel> = {}): Bestellvorschlag {
  return {
    artikel: artikelDatensatz({ id, artikelnummer: "N-" + id, name: "Artikel " + id, ...teil }),
    verbrauchProTag: 1,
    reichweiteTage: 3,
    vorschlag,
    kritisch: false,
  };
}

describe("eingabenNachRechnung", () => {
  it("behält Texte und Haken bleibender Zeilen, setzt neue auf den Vorschlag, vergisst gegangene", () => {
    const vorher = [zeile(1, 12.5), zeile(2, 3), zeile(3, 7)];
    let e = eingabenNachRechnung(vorher, KEINE_EINGABEN);
    expect([...e.texte]).toEqual([
      [1, "12.5"],
      [2, "3"],
      [3, "7"],
    ]);
    expect([...e.haken.values()]).toEqual([true, true, true]);
    e = mitHaken(mitText(e, 2, "2,5"), 1, false);

    // Line 3 left, line 4 came, line 1 (never edited) keeps its default text and its tick.
    const nachher = [zeile(4, 0.125), zeile(2, 99), zeile(1, 40)];
    const neu = eingabenNachRechnung(nachher, e);
    expect(Object.fromEntries(neu.texte)).toEqual({ 1: "12.5", 2: "2,5", 4: "0.125" });
    expect(Object.fromEntries(neu.haken)).toEqual({ 1: false, 2: true, 4: true });
  });

  it("setzt keinen Haken für eine Zeile, die nicht mehr in der Liste steht", () => {
    const e = eingabenNachRechnung([zeile(1, 1)], KEINE_EINGABEN);
    expect(mitHaken(e, 9, false)).toBe(e);
  });
});

describe("ausgewaehltePositionen", () => {
  it.each([
    ["2,5", 2.5],
    ["2.5", 2.5],
    ["1.000,5", 1000.5],
    ["", null],
    ["0", null],
    ["abc", null],
    ["-3", null],
  ])("Mengentext „%s“", (text, menge) => {
    const zeilen = [zeile(1, 4), zeile(2, 5)];
    const e = mitText(eingabenNachRechnung(zeilen, KEINE_EINGABEN), 1, text);
    const gewaehlt = ausgewaehltePositionen(zeilen, e);
    expect(gewaehlt.map((p) => [p.artikel.id, p.menge])).toEqual(
      menge === null
        ? [[2, 5]]
        : [
            [1, menge],
            [2, 5],
          ],
    );
  });

  it("lässt abgehakte Zeilen weg und hält die Listenfolge", () => {
    const zeilen = [zeile(3, 1), zeile(1, 2), zeile(2, 3)];
    const e = mitHaken(eingabenNachRechnung(zeilen, KEINE_EINGABEN), 1, false);
    expect(ausgewaehltePositionen(zeilen, e).map((p) => p.artikel.id)).toEqual([3, 2]);
  });
});

describe("mailGruppen", () => {
  it("gruppiert nach getrimmtem Lieferanten in der Folge der ersten Zeile, ohne Lieferant extra", () => {
    const p = (id: number, lieferant: string, menge: number, ekPreis: number | null) => ({
      artikel: artikelDatensatz({ id, lieferant, ekPreis }),
      menge,
    });
    const gruppen = mailGruppen([
      p(1, " Bauer", 2, 1.5),
      p(2, "", 1, 9),
      p(3, "Bauer ", 4, null),
      p(4, "  ", 1, 1),
      p(5, "bauer", 1, 1),
    ]);
    expect(
      gruppen.map((g) => [g.label, g.lieferant, g.positionen.map((x) => x.artikel.id), g.wert]),
    ).toEqual([
      ["Bauer", "Bauer", [1, 3], 3],
      ["Ohne Lieferant", "", [2, 4], 10],
      ["bauer", "bauer", [5], 1],
    ]);
  });
});

describe("Texte und Farben", () => {
  it.each([
    [0, "schlecht"],
    [7, "schlecht"],
    [8, "warnung"],
    [21, "warnung"],
    [22, "normal"],
  ] as const)("Reichweite %i Tage: %s", (tage, ton) => {
    expect(reichweiteTon(tage)).toBe(ton);
  });

  it.each([
    [1, "Wareneingang für 1 Position als Zugang ins Lager buchen?"],
    [3, "Wareneingang für 3 Positionen als Zugang ins Lager buchen?"],
  ])("Frage bei %i", (n, text) => {
    expect(wareneingangFrage(n)).toBe(text);
  });
});

describe("wareneingangBuchen", () => {
  it("bucht der Reihe nach, meldet jede Zeile gleich nach ihrer Buchung und bricht beim Fehler ab", async () => {
    frischeDb();
    const ids = [];
    for (const nr of ["A", "B", "C"]) {
      ids.push(await artikelAnlegen(neuerArtikel({ artikelnummer: nr, menge: 1 })));
    }
    const artikel = await db.articles.bulkGet(ids);
    // The second article vanishes, as when another tab deletes it.
    await db.articles.delete(ids[1]);
    const gemeldet: number[] = [];
    const positionen = artikel.map((a, i) => ({ artikel: a as Artikel, menge: i + 2 }));
    const ergebnis = await wareneingangBuchen(positionen, (id) => gemeldet.push(id));
    expect(ergebnis).toEqual({
      gebucht: 1,
      fehler: "Wareneingang abgebrochen nach 1 von 3 Positionen: Artikel nicht gefunden",
    });
    expect(gemeldet).toEqual([ids[0]]);
    const zugaenge = (await db.movements.toArray()).filter((m) => m.typ === "zugang");
    expect(zugaenge.map((m) => [m.articleId, m.delta, m.notiz])).toEqual([
      [ids[0], 2, "Wareneingang"],
    ]);

    // A retry of the lines still ticked (the booked one was unticked) books the rest once.
    await db.articles.add(artikel[1] as Artikel);
    const rest = positionen.filter((p) => !gemeldet.includes(p.artikel.id));
    expect(await wareneingangBuchen(rest, (id) => gemeldet.push(id))).toEqual({ gebucht: 2 });
    const alle = (await db.movements.toArray()).filter((m) => m.typ === "zugang");
    expect(alle.map((m) => [m.articleId, m.delta])).toEqual([
      [ids[0], 2],
      [ids[1], 3],
      [ids[2], 4],
    ]);
  });
});
