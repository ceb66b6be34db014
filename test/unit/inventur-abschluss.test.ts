import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  abschlussAusfuehren,
  abschlussBerechnen,
  abschlussFrage,
  abschlussInStapelnAusfuehren,
  fortschritt,
  gruppieren,
  nachNummer,
  nachNummerFortschreiben,
  sollText,
  zeilenStatus,
} from "@/app/(app)/inventur/zaehlung";
import { bucheBestand } from "@/store/bestand";
import type { NorveltaDB } from "@/store/db";
import { parseZahl } from "@/basis/format";
import {
  inventurAbschliessen,
  inventurKorrekturenBuchen,
  mitGebuchtenKorrekturen,
  type ZaehlPosition,
} from "@/store/inventur";
import { inventurPdfBauen } from "@/documents/pdf/inventur";
import { restore, sicherungEinspielen, sicherungErstellen } from "@/documents/sicherung";
import { alleDatenLoeschen } from "@/store/datenLoeschen";
import { setMeta } from "@/store/meta";
import { sicherungSchreiben } from "@/store/sicherung";
import { cloudKopieLesen } from "@/sync/cloudKopie";
import { pdfLesen } from "./pdf-lesen";
import type { Sektion } from "@/basis/typen";
import { artikelDatensatz, neuerArtikel } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

describe("zeilenStatus", () => {
  it.each([
    ["", 10, { art: "leer" }],
    ["abc", 10, { art: "ungueltig" }],
    ["10", 10, { art: "stimmt" }],
    // Rounded to 3 decimals before comparing.
    ["10,0004", 10, { art: "stimmt" }],
    ["12,5", 10, { art: "differenz", diff: 2.5 }],
    ["-3", 10, { art: "differenz", diff: -13 }],
    ["1.234", 0, { art: "differenz", diff: 1.234 }],
  ])("%j on a stock of %d", (text, menge, status) => {
    expect(zeilenStatus(text, menge)).toEqual(status);
  });

  it.each([12.5, 1234.5, 0.001, 7])("taking over the stock %d reads back unchanged", (menge) => {
    expect(sollText(menge)).toBe(String(menge));
    expect(parseZahl(sollText(menge))).toBe(menge);
  });
});

const sektion = (id: number, name: string): Sektion => ({
  id,
  name,
  farbe: "#fbbf24",
  createdAt: new Date(0),
});

describe("progress and listing", () => {
  // Eight articles, one of them in a section that no longer exists.
  const artikel = Array.from({ length: 8 }, (_, i) =>
    artikelDatensatz({ id: i + 1, artikelnummer: `A-${i + 1}`, sectionId: i === 7 ? 99 : 1 }),
  );
  const counts = (ids: number[], text = "1") =>
    Object.fromEntries(ids.map((id) => [String(id), text]));

  it.each([
    [[1, 2, 3, 4, 5, 6, 7], "1", 7, 88],
    [[1], "1", 1, 13],
    // Unreadable and negative texts count as counted.
    [[1, 2], "abc", 2, 25],
    [[1, 2], "", 0, 0],
  ])("counted %j as %j: %d of 8, %d %%", (ids, text, gezaehlt, prozent) => {
    expect(fortschritt(artikel, counts(ids, text))).toEqual({ gezaehlt, gesamt: 8, prozent });
  });

  it("is 0 % without articles and takes an exact half upwards", () => {
    expect(fortschritt([], {})).toEqual({ gezaehlt: 0, gesamt: 0, prozent: 0 });
    const zweihundert = Array.from({ length: 200 }, (_, i) => artikelDatensatz({ id: i + 1 }));
    const neunundzwanzig = counts(Array.from({ length: 29 }, (_, i) => i + 1));
    expect(fortschritt(zweihundert, neunundzwanzig).prozent).toBe(15);
  });

  it("keeps the number order across stock changes and sorts again when a number changes", () => {
    const a = [
      artikelDatensatz({ id: 1, artikelnummer: "B-2" }),
      artikelDatensatz({ id: 2, artikelnummer: "B-10" }),
      artikelDatensatz({ id: 3, artikelnummer: "a-3" }),
    ];
    const nummern = (s: { sortiert: { id: number; menge: number }[] }) =>
      s.sortiert.map((x) => [x.id, x.menge]);
    const erste = nachNummerFortschreiben(null, a);
    expect(nummern(erste)).toEqual([
      [3, 0],
      [1, 0],
      [2, 0],
    ]);
    const gebucht = [a[0], { ...a[1], menge: 5 }, a[2]];
    expect(nummern(nachNummerFortschreiben(erste, gebucht))).toEqual([
      [3, 0],
      [1, 0],
      [2, 5],
    ]);
    const umbenannt = [a[0], { ...a[1], artikelnummer: "A-1" }, a[2]];
    expect(nummern(nachNummerFortschreiben(erste, umbenannt))).toEqual([
      [2, 0],
      [3, 0],
      [1, 0],
    ]);
    const weg = [a[0], a[2], artikelDatensatz({ id: 4, artikelnummer: "B-1" })];
    expect(nachNummerFortschreiben(erste, weg).sortiert.map((x) => x.id)).toEqual([3, 4, 1]);
  });

  it("lists sections in table order, numbers with digit runs compared, without gone sections", () => {
    const liste = [
      artikelDatensatz({ id: 1, artikelnummer: "R-10", sectionId: 2, lagerort: "Halle 1" }),
      artikelDatensatz({ id: 2, artikelnummer: "R-9", sectionId: 2 }),
      artikelDatensatz({ id: 3, artikelnummer: "r-9a", sectionId: 2, name: "Muffe" }),
      artikelDatensatz({ id: 4, artikelnummer: "P-1", sectionId: 1 }),
      artikelDatensatz({ id: 5, artikelnummer: "X-1", sectionId: 99 }),
      artikelDatensatz({ id: 6, artikelnummer: "E-1", sectionId: 3 }),
    ];
    const sektionen = [sektion(1, "Platten"), sektion(2, "Rohre"), sektion(3, "Eisen")];
    const nummern = (filter: string) =>
      gruppieren(sektionen, nachNummer(liste), filter).map((g) => [
        g.sektion.name,
        g.artikel.map((a) => a.artikelnummer),
      ]);
    expect(nummern("")).toEqual([
      ["Platten", ["P-1"]],
      ["Rohre", ["R-9", "r-9a", "R-10"]],
      ["Eisen", ["E-1"]],
    ]);
    // Number, name and storage place are searched; sections left empty show no card.
    expect(nummern("  HALLE ")).toEqual([["Rohre", ["R-10"]]]);
    expect(nummern("muffe")).toEqual([["Rohre", ["r-9a"]]]);
    expect(nummern("x-1")).toEqual([]);
  });
});

describe("the record's positions from the corrections booked for the count", () => {
  const pos = (artikelId: number, soll: number, ist: number, diff = ist - soll): ZaehlPosition => ({
    artikelId,
    artikelnummer: `R-${artikelId}`,
    name: "Rohr",
    einheit: "m",
    soll,
    ist,
    diff,
    wertdiff: diff * 2,
  });
  const zeile = (p: { artikelnummer: string; soll: number; ist: number; diff: number }) => [
    p.artikelnummer,
    p.soll,
    p.ist,
    p.diff,
  ];

  it.each([
    ["nothing booked before: as counted", [pos(1, 5, 7)], [pos(1, 5, 7)], [["R-1", 5, 7, 2]]],
    ["booked by the earlier finish", [pos(1, 7, 7)], [pos(1, 5, 7)], [["R-1", 5, 7, 2]]],
    [
      // A withdrawal of 1 between the finishes was corrected again: both corrections count.
      "booked by both finishes",
      [pos(1, 6, 7)],
      [pos(1, 5, 7, 3)],
      [["R-1", 5, 7, 3]],
    ],
    [
      // Deleted or no longer counted after its correction: still named, in key order.
      "booked, then gone from the count",
      [pos(1, 4, 4), pos(3, 2, 2)],
      [pos(2, 9, 8)],
      [
        ["R-1", 4, 4, 0],
        ["R-2", 9, 8, -1],
        ["R-3", 2, 2, 0],
      ],
    ],
  ])("%s", (_fall, positionen, gebucht, erwartet) => {
    expect(mitGebuchtenKorrekturen(positionen, gebucht).map(zeile)).toEqual(erwartet);
  });
});

describe("finishing a count", () => {
  let d: NorveltaDB;

  beforeEach(async () => {
    d = frischeDb();
    const a = (id: number, artikelnummer: string, menge: number, ekPreis: number | null) =>
      d.articles.add({
        ...neuerArtikel({ artikelnummer, menge, ekPreis, einheit: "Stück" }),
        id,
        preisHistorie: [],
        createdAt: new Date(0),
        updatedAt: new Date(0),
      });
    await a(1, "R-1", 10, 2);
    await a(2, "R-2", 4, 3);
    await a(3, "R-3", 8, 1);
    await a(4, "R-4", 8, 1);
    await a(5, "R-5", 1, 1.2345);
    await a(6, "R-6", 3, null);
    await a(7, "R-7", 5, 1);
    // The same number as article 1: booked on its own.
    await a(8, "R-1", 2, 2);
  });

  const COUNTS = { 1: "12,5", 2: "4", 3: "-3", 4: "abc", 5: "1,5", 6: "0", 8: "1", 99: "5" };
  const buchen = (id: number, diff: number) => bucheBestand(id, diff, "inventur", "Inventur");

  it("books every difference once, keeps equal counts as positions and leaves bad texts out", async () => {
    const abschluss = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    expect(abschluss).not.toBeNull();
    if (!abschluss) return;
    expect(abschlussFrage(abschluss)).toBe(
      "5 Artikel gezählt, 4 Differenz(en), Wertdifferenz 3,62\u00a0€.\n\n" +
        "Inventur abschließen und Bestände korrigieren?",
    );
    await abschlussAusfuehren(
      abschluss,
      "2026-12-14T09:00:00.000Z",
      buchen,
      inventurAbschliessen,
      () => new Date("2026-12-14T17:00:00.000Z"),
    );

    const menge = async (id: number) => (await d.articles.get(id))?.menge;
    expect(await Promise.all([1, 2, 3, 4, 5, 6, 7, 8].map(menge))).toEqual([
      12.5, 4, 8, 8, 1.5, 0, 5, 1,
    ]);
    const bewegungen = await d.movements.toArray();
    expect(bewegungen.map((b) => [b.articleId, b.delta, b.typ, b.notiz])).toEqual([
      [1, 2.5, "inventur", "Inventur"],
      [5, 0.5, "inventur", "Inventur"],
      [6, -3, "inventur", "Inventur"],
      [8, -1, "inventur", "Inventur"],
    ]);
    const [inventur] = await d.inventuren.toArray();
    expect(inventur).toMatchObject({
      startedAt: new Date("2026-12-14T09:00:00.000Z"),
      finishedAt: new Date("2026-12-14T17:00:00.000Z"),
      differenzen: 4,
      // 5 + 0.617 + 0 − 2
      wertdifferenz: 3.617,
    });
    expect(inventur.positionen).toEqual([
      {
        artikelnummer: "R-1",
        name: "Schraube",
        einheit: "Stück",
        soll: 10,
        ist: 12.5,
        diff: 2.5,
        wertdiff: 5,
      },
      {
        artikelnummer: "R-2",
        name: "Schraube",
        einheit: "Stück",
        soll: 4,
        ist: 4,
        diff: 0,
        wertdiff: 0,
      },
      // 0.5 × 1.2345 = 0.61725
      {
        artikelnummer: "R-5",
        name: "Schraube",
        einheit: "Stück",
        soll: 1,
        ist: 1.5,
        diff: 0.5,
        wertdiff: 0.617,
      },
      // No purchase price counts 0.
      {
        artikelnummer: "R-6",
        name: "Schraube",
        einheit: "Stück",
        soll: 3,
        ist: 0,
        diff: -3,
        wertdiff: 0,
      },
      {
        artikelnummer: "R-1",
        name: "Schraube",
        einheit: "Stück",
        soll: 2,
        ist: 1,
        diff: -1,
        wertdiff: -2,
      },
    ]);
  });

  it("has nothing to finish when only negative and unreadable counts exist", async () => {
    expect(abschlussBerechnen(await d.articles.toArray(), { 3: "-3", 4: "abc", 1: "" })).toBeNull();
  });

  it("takes the stock at finishing: a withdrawal booked meanwhile is corrected back", async () => {
    await bucheBestand(1, -2, "entnahme");
    const abschluss = abschlussBerechnen(await d.articles.toArray(), { 1: "10" });
    expect(abschluss?.positionen[0]).toMatchObject({ soll: 8, ist: 10, diff: 2 });
  });

  const START = "2026-12-14T09:00:00.000Z";
  const stapelBuchen = (l: ZaehlPosition[]) => inventurKorrekturenBuchen(START, l);

  it("keeps the bookings of a failed finish, books nothing twice and names them all in the record", async () => {
    const erster = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    if (!erster) throw new Error("keine Positionen");
    // Deleted between pressing the button and its booking: the finish stops there.
    await d.articles.delete(6);
    await expect(
      abschlussInStapelnAusfuehren(erster, START, stapelBuchen, inventurAbschliessen, {
        stapel: 1,
      }),
    ).rejects.toThrow("Artikel nicht gefunden");
    expect((await d.movements.toArray()).map((b) => [b.articleId, b.delta])).toEqual([
      [1, 2.5],
      [5, 0.5],
    ]);
    expect(await d.inventuren.count()).toBe(0);

    const zweiter = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    if (!zweiter) throw new Error("keine Positionen");
    await abschlussInStapelnAusfuehren(zweiter, START, stapelBuchen, inventurAbschliessen);
    expect((await d.movements.toArray()).map((b) => [b.articleId, b.delta])).toEqual([
      [1, 2.5],
      [5, 0.5],
      [8, -1],
    ]);
    const [inventur] = await d.inventuren.toArray();
    // The corrections of the first finish keep the stock they started from.
    expect(
      inventur.positionen.map((p) => [p.artikelnummer, p.soll, p.ist, p.diff, p.wertdiff]),
    ).toEqual([
      ["R-1", 10, 12.5, 2.5, 5],
      ["R-2", 4, 4, 0, 0],
      ["R-5", 1, 1.5, 0.5, 0.617],
      ["R-1", 2, 1, -1, -2],
    ]);
    expect(inventur).toMatchObject({ differenzen: 3, wertdifferenz: 3.617 });
    expect(await d.meta.count()).toBe(0);
  });

  it("names 1,199 corrections when the first finish booked 1,099 and the second 100", async () => {
    await d.articles.clear();
    await d.articles.bulkAdd(
      Array.from({ length: 1200 }, (_, i) =>
        artikelDatensatz({ id: i + 1, artikelnummer: `Z-${i + 1}`, menge: 10, ekPreis: 1 }),
      ),
    );
    const counts = Object.fromEntries(Array.from({ length: 1200 }, (_, i) => [i + 1, "11"]));
    const erster = abschlussBerechnen(await d.articles.toArray(), counts);
    if (!erster) throw new Error("keine Positionen");
    // Deleted in another window while the first finish runs.
    await d.articles.delete(1100);
    await expect(
      abschlussInStapelnAusfuehren(erster, START, stapelBuchen, inventurAbschliessen),
    ).rejects.toThrow("Artikel nicht gefunden");
    expect(await d.movements.count()).toBe(1099);

    const zweiter = abschlussBerechnen(await d.articles.toArray(), counts);
    if (!zweiter) throw new Error("keine Positionen");
    expect(zweiter.differenzen).toBe(100);
    await abschlussInStapelnAusfuehren(zweiter, START, stapelBuchen, inventurAbschliessen);

    const bewegungen = await d.movements.toArray();
    expect(bewegungen).toHaveLength(1199);
    expect(new Set(bewegungen.map((b) => b.articleId)).size).toBe(1199);
    const [inventur] = await d.inventuren.toArray();
    expect(inventur).toMatchObject({ differenzen: 1199, wertdifferenz: 1199 });
    expect(inventur.positionen).toHaveLength(1199);
    expect(inventur.positionen.every((p) => p.soll === 10 && p.ist === 11 && p.diff === 1)).toBe(
      true,
    );
    const { pdf } = await inventurPdfBauen(inventur);
    const kopf = pdfLesen(pdf).texte.find((t) => t.text.startsWith("Abgeschlossen am"))?.text;
    expect(kopf).toMatch(/· 1199 Positionen · 1199 Differenz\(en\) · Wertdifferenz 1\.199,00 €$/);
    // 1,200 articles in fake-indexeddb and a report of 1,199 rows take a few seconds.
  }, 60_000);

  it("keeps the noted corrections when storing the record fails, for the next finish", async () => {
    const abschluss = abschlussBerechnen(await d.articles.toArray(), { 1: "11", 2: "4" });
    if (!abschluss) throw new Error("keine Positionen");
    const kaputt = () => {
      throw new Error("Speicher voll");
    };
    d.inventuren.hook("creating", kaputt);
    await expect(
      abschlussInStapelnAusfuehren(abschluss, START, stapelBuchen, inventurAbschliessen),
    ).rejects.toThrow("Speicher voll");
    d.inventuren.hook("creating").unsubscribe(kaputt);
    const zweiter = abschlussBerechnen(await d.articles.toArray(), { 1: "11", 2: "4" });
    if (!zweiter) throw new Error("keine Positionen");
    await abschlussInStapelnAusfuehren(zweiter, START, stapelBuchen, inventurAbschliessen);
    expect(await d.movements.count()).toBe(1);
    const [inventur] = await d.inventuren.toArray();
    expect(inventur.positionen.map((p) => [p.soll, p.diff])).toEqual([
      [10, 1],
      [4, 0],
    ]);
  });

  it("does not take the corrections noted for another count", async () => {
    const abschluss = abschlussBerechnen(await d.articles.toArray(), { 1: "11" });
    if (!abschluss) throw new Error("keine Positionen");
    await stapelBuchen(abschluss.positionen);
    const neu = abschlussBerechnen(await d.articles.toArray(), { 2: "4" });
    if (!neu) throw new Error("keine Positionen");
    await abschlussInStapelnAusfuehren(
      neu,
      "2026-12-15T09:00:00.000Z",
      stapelBuchen,
      inventurAbschliessen,
    );
    const [inventur] = await d.inventuren.toArray();
    expect(inventur.positionen.map((p) => p.artikelnummer)).toEqual(["R-2"]);
    expect(inventur.differenzen).toBe(0);
  });

  it("books in batches: a failing later batch leaves the earlier ones whole and journalled", async () => {
    const abschluss = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    if (!abschluss) throw new Error("keine Positionen");
    // Batches [1, 5] and [6, 8]; article 8 is gone: the second batch fails whole, and booked
    // again one by one it books 6 and stops at 8.
    await d.articles.delete(8);
    const stand: [number, number][] = [];
    await expect(
      abschlussInStapelnAusfuehren(
        abschluss,
        "2026-12-14T09:00:00.000Z",
        stapelBuchen,
        inventurAbschliessen,
        {
          stapel: 2,
          fortschritt: (n, von) => stand.push([n, von]),
        },
      ),
    ).rejects.toThrow("Artikel nicht gefunden");
    expect(stand).toEqual([
      [0, 4],
      [2, 4],
    ]);
    expect(
      (await d.movements.toArray()).map((b) => [b.articleId, b.delta, b.typ, b.notiz]),
    ).toEqual([
      [1, 2.5, "inventur", "Inventur"],
      [5, 0.5, "inventur", "Inventur"],
      [6, -3, "inventur", "Inventur"],
    ]);
    expect((await d.articles.get(6))?.menge).toBe(0);
    expect(await d.inventuren.count()).toBe(0);

    // Finishing again finds nothing left to book and writes the record with the three booked.
    const zweiter = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    if (!zweiter) throw new Error("keine Positionen");
    await abschlussInStapelnAusfuehren(
      zweiter,
      "2026-12-14T09:00:00.000Z",
      stapelBuchen,
      inventurAbschliessen,
    );
    expect(await d.movements.count()).toBe(3);
    expect((await d.inventuren.toArray())[0].differenzen).toBe(3);
  });

  it("leaves the record unwritten when storing it fails, after the bookings", async () => {
    const abschluss = abschlussBerechnen(await d.articles.toArray(), { 1: "11" });
    if (!abschluss) throw new Error("keine Positionen");
    const kaputt = async () => {
      throw new Error("Speicher voll");
    };
    await expect(
      abschlussAusfuehren(abschluss, "2026-12-14T09:00:00.000Z", buchen, kaputt),
    ).rejects.toThrow("Speicher voll");
    expect((await d.articles.get(1))?.menge).toBe(11);
  });
});

describe("a count whose data are replaced between two finishes", () => {
  const START = "2026-12-14T09:00:00.000Z";
  const COUNTS = { 10: "11", 11: "6" };
  const stapelBuchen = (l: ZaehlPosition[]) => inventurKorrekturenBuchen(START, l);
  let d: NorveltaDB;

  beforeEach(async () => {
    d = frischeDb();
    await d.articles.bulkAdd([
      artikelDatensatz({ id: 10, artikelnummer: "R-10", menge: 10, ekPreis: 2 }),
      artikelDatensatz({ id: 11, artikelnummer: "R-11", menge: 5, ekPreis: 3 }),
    ]);
  });

  /** A first finish that corrects R-10 (10 → 11) and fails at R-11, deleted meanwhile. */
  async function ersterAbschlussScheitert(): Promise<void> {
    const erster = abschlussBerechnen(await d.articles.toArray(), COUNTS);
    if (!erster) throw new Error("keine Positionen");
    await d.articles.delete(11);
    await expect(
      abschlussInStapelnAusfuehren(erster, START, stapelBuchen, inventurAbschliessen, {
        stapel: 1,
      }),
    ).rejects.toThrow("Artikel nicht gefunden");
    expect((await d.articles.get(10))?.menge).toBe(11);
    expect(await notizen()).toHaveLength(1);
  }

  const notizen = async () =>
    (await d.meta.toArray()).map((m) => m.key).filter((k) => k.startsWith("inventurKorrekturen:"));

  it.each<[string, (vorher: string) => Promise<void>]>([
    ["the backup file", (vorher) => sicherungEinspielen(vorher)],
    [
      "the cloud copy",
      async (vorher) =>
        sicherungSchreiben(await restore(cloudKopieLesen(JSON.stringify({ daten: vorher })))),
    ],
  ])(
    "restoring %s from before the count: the second finish records what stands",
    async (_quelle, einspielen) => {
      const vorher = await sicherungErstellen(false);
      await setMeta("briefkopf", "Muster GmbH");
      await ersterAbschlussScheitert();

      await einspielen(vorher);
      expect((await d.articles.get(10))?.menge).toBe(10);
      // The notes went with the bookings they described; other meta values stay.
      expect((await d.meta.toArray()).map((m) => m.key)).toEqual(["briefkopf"]);

      const zweiter = abschlussBerechnen(await d.articles.toArray(), COUNTS);
      if (!zweiter) throw new Error("keine Positionen");
      await abschlussInStapelnAusfuehren(zweiter, START, stapelBuchen, inventurAbschliessen);
      expect((await d.articles.get(10))?.menge).toBe(11);
      expect((await d.articles.get(11))?.menge).toBe(6);
      const [inventur] = await d.inventuren.toArray();
      expect(
        inventur.positionen.map((p) => [p.artikelnummer, p.soll, p.ist, p.diff, p.wertdiff]),
      ).toEqual([
        ["R-10", 10, 11, 1, 2],
        ["R-11", 5, 6, 1, 3],
      ]);
      expect(inventur).toMatchObject({ differenzen: 2, wertdifferenz: 5 });
    },
  );

  it("deleting all data forgets the notes with the bookings, and a failed delete keeps them", async () => {
    await setMeta("briefkopf", "Muster GmbH");
    await ersterAbschlussScheitert();
    vi.spyOn(d.articles, "clear").mockRejectedValueOnce(new Error("Festplatte voll"));
    await expect(alleDatenLoeschen()).rejects.toThrow("Festplatte voll");
    expect(await notizen()).toHaveLength(1);

    await alleDatenLoeschen();
    expect((await d.meta.toArray()).map((m) => m.key)).toEqual(["briefkopf"]);
  });
});
