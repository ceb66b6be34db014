import { describe, expect, it } from "vitest";
import {
  berechneBestellvorschlaege,
  bestellvorschlaegeAus,
  bestellvorschlaegeImSpeicher,
} from "@/analysis/bestellvorschlaege";
import { artikelAbonnieren } from "@/store/artikelCache";
import { bucheBestand } from "@/store/bestand";
import { bewegungsfensterAbonnieren } from "@/store/bewegungsfenster";
import type { Artikel, Bewegung } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { festeUhr, frischeDb } from "./hilfen";

const TAG = 86_400_000;
const JETZT = new Date("2026-05-20T09:00:00+02:00").getTime();

festeUhr(JETZT);

function artikel(id: number, menge: number, mindestbestand: number | null = null): Artikel {
  return artikelDatensatz({
    id,
    artikelnummer: "N-" + id,
    name: "Artikel " + id,
    menge,
    mindestbestand,
    createdAt: new Date(JETZT),
    updatedAt: new Date(JETZT),
  });
}

const entnahme = (articleId: number, menge: number, typ: Bewegung["typ"] = "entnahme") => ({
  articleId,
  typ,
  delta: -menge,
});

describe("bestellvorschlaegeAus", () => {
  it.each([
    // stock, minimum, withdrawn in 60 days → per day, cover, proposal
    ["120 entnommen bei Bestand 30", 30, null, 120, 2, 15, 60],
    ["Bestand 0 mit Entnahmen", 0, null, 60, 1, 0, 30],
    ["kritisch ohne Entnahme", 10, 10, 0, 0, null, 10],
    ["genau 21 Tage", 21, null, 60, 1, 21, 30],
    ["Minimum 10, Bestand 4, 1 je Tag", 4, 10, 60, 1, 4, 30],
    ["Minimum 10, Bestand 0, 1 je Tag", 0, 10, 60, 1, 0, 30],
    ["kritisch mit Minimum 0", 0, 0, 0, 0, null, 0],
    // per-day figure rounded, the proposal from the unrounded rate
    ["7 entnommen", 0, null, 7, 0.117, 0, 3.5],
  ])("%s", (_fall, menge, min, entnommen, proTag, reichweite, vorschlag) => {
    const z = bestellvorschlaegeAus(
      [artikel(1, menge, min)],
      entnommen ? [entnahme(1, entnommen)] : [],
    );
    expect(z).toHaveLength(1);
    expect(z[0]).toMatchObject({ verbrauchProTag: proTag, reichweiteTage: reichweite, vorschlag });
  });

  it("lässt nicht kritische Artikel mit 22 Tagen oder ohne Verbrauch weg", () => {
    expect(bestellvorschlaegeAus([artikel(1, 22), artikel(2, 5)], [entnahme(1, 60)])).toEqual([]);
  });

  it("zählt nur Entnahmen und deren Betrag", () => {
    const z = bestellvorschlaegeAus(
      [artikel(1, 10)],
      [entnahme(1, 30), entnahme(1, -30), entnahme(1, 500, "zugang"), entnahme(1, 50, "korrektur")],
    );
    expect(z[0].verbrauchProTag).toBe(1);
  });

  it("sortiert kritische zuerst, dann nach Reichweite, ohne Reichweite als 9999", () => {
    const liste = [
      artikel(1, 12), // 12 days
      artikel(2, 3), // 3 days
      artikel(3, 5, 5), // critical, no withdrawals
      artikel(4, 4, 5), // critical, 4 days
      artikel(5, 3), // 3 days, after 2 by id
    ];
    const z = bestellvorschlaegeAus(
      liste,
      [1, 2, 4, 5].map((id) => entnahme(id, 60)),
    );
    expect(z.map((x) => x.artikel.id)).toEqual([4, 3, 2, 5, 1]);
    expect(z.map((x) => x.kritisch)).toEqual([true, true, false, false, false]);
  });
});

/** A stored withdrawal of article 1, `alter` ms before now. */
const bewegung = (alter: number, delta: number) => ({
  articleId: 1,
  label: "",
  einheit: "Stück",
  delta,
  neuerBestand: 0,
  typ: "entnahme" as const,
  notiz: "",
  von: "",
  createdAt: new Date(JETZT - alter),
});

describe("berechneBestellvorschlaege", () => {
  it("liest die Entnahmen der letzten 60 Tage, genau 60 Tage alte nicht", async () => {
    const d = frischeDb();
    await d.articles.add(artikel(1, 10));
    await d.movements.bulkAdd([
      bewegung(60 * TAG, -600),
      bewegung(60 * TAG - 1, -30),
      bewegung(0, -30),
    ]);
    const z = await berechneBestellvorschlaege();
    expect(z).toMatchObject([{ verbrauchProTag: 1, reichweiteTage: 10, vorschlag: 30 }]);
    expect(z[0].artikel.artikelnummer).toBe("N-1");
  });
});

describe("bestellvorschlaegeImSpeicher", () => {
  it("zieht dieselbe Fenstergrenze und folgt Buchungen, solange der Speicher gehalten wird", async () => {
    const d = frischeDb();
    await d.articles.bulkAdd([artikel(1, 10), artikel(2, 50, 40)]);
    await d.movements.bulkAdd([bewegung(60 * TAG, -600), bewegung(60 * TAG - 1, -30)]);
    const weg = [artikelAbonnieren(d, () => {}), bewegungsfensterAbonnieren(d, () => {})];
    try {
      expect(await bestellvorschlaegeImSpeicher()).toEqual(await berechneBestellvorschlaege());
      await bucheBestand(1, -4, "entnahme");
      await bucheBestand(2, -11, "entnahme");
      const nachher = await bestellvorschlaegeImSpeicher();
      expect(nachher).toEqual(await berechneBestellvorschlaege());
      expect(nachher.map((z) => [z.artikel.id, z.artikel.menge, z.reichweiteTage])).toEqual([
        [2, 39, 212],
        [1, 6, 10],
      ]);
    } finally {
      weg.forEach((w) => w());
    }
  });
});
