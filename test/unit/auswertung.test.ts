import { describe, expect, it } from "vitest";
import {
  alterText,
  angeboteNeuesteZuerst,
  artikelTeile,
  auswertungBerechnen,
  auswertungsBericht,
  seitTagen,
  type Auswertung,
} from "@/analysis/auswertung";
import type { Auftrag, AuftragStatus } from "@/basis/typen";
import { auftragDatensatz, position } from "./fixtures/auftrag";

// 14 December 2026, 10:00 local: the window starts on 1 January 2026, 00:00 local.
const JETZT = new Date(2026, 11, 14, 10, 0);
const START = new Date(2026, 0, 1, 0, 0, 0);

let naechsteId = 1;
function fertig(
  wert: number,
  abgeschlossenAt: unknown,
  kunde = "Kunde",
  label = "X · Ding",
): Auftrag {
  return auftragDatensatz({
    id: naechsteId++,
    kunde,
    status: "abgeschlossen",
    positionen: [position(label, 1, wert)],
    abgeschlossenAt: abgeschlossenAt as Date,
  });
}

function mit(status: AuftragStatus, wert: number, teil: Partial<Auftrag> = {}): Auftrag {
  return auftragDatensatz({
    id: naechsteId++,
    status,
    positionen: [position("X · Ding", 1, wert)],
    ...teil,
  });
}

const monatWerte = (a: Auswertung) => a.monate.map((m) => m.wert);

describe("auswertungBerechnen: the twelve-month window", () => {
  it.each<[string, unknown, number, number | null]>([
    // [case, completion time, revenue, index of the month that holds it]
    ["first day of the window at 00:00", START, 100, 0],
    ["a second before the window", new Date(START.getTime() - 1000), 0, null],
    ["the current month", new Date(2026, 11, 1, 8, 0), 100, 11],
    // Counts in revenue and lists but in no bar.
    ["after the current month", new Date(2027, 0, 5), 100, null],
    ["an invalid date", new Date(Number.NaN), 0, null],
    ["a date text that is no date", "gestern", 0, null],
    ["no date", null, 0, null],
  ])("%s", (_fall, zeit, umsatz, monat) => {
    const a = auswertungBerechnen([fertig(100, zeit)], JETZT);
    expect(a.umsatz).toBe(umsatz);
    expect(a.anzahlAbgeschlossen).toBe(umsatz > 0 ? 1 : 0);
    expect(a.topKunden.map((k) => k.name)).toEqual(umsatz > 0 ? ["Kunde"] : []);
    expect(a.topArtikel.map((e) => e.key)).toEqual(umsatz > 0 ? ["X · Ding"] : []);
    const erwartet = Array<number>(12).fill(0);
    if (monat !== null) erwartet[monat] = 100;
    expect(monatWerte(a)).toEqual(erwartet);
  });

  it("keys the months by local year and month, oldest first, the current one marked", () => {
    const marz = auswertungBerechnen([], new Date(2026, 2, 31, 23, 30));
    const kurz = new Intl.DateTimeFormat("de-DE", { month: "short" });
    expect(marz.monate[0]).toMatchObject({
      key: "2025-3",
      label: kurz.format(new Date(2025, 3, 1)),
    });
    expect(marz.monate[11]).toMatchObject({ key: "2026-2", aktuell: true });
    expect(marz.monate.filter((m) => m.aktuell)).toHaveLength(1);
  });

  it("sizes the bars against the largest month, at least 6 px with revenue and 3 px without", () => {
    const a = auswertungBerechnen(
      [
        fertig(50, new Date(2026, 5, 3)),
        fertig(0.2, new Date(2026, 6, 3)),
        fertig(32, new Date(2026, 7, 3)),
      ],
      JETZT,
    );
    const hoehen = a.monate.map((m) => m.hoehe);
    expect(hoehen.slice(5, 8)).toEqual([128, 6, 82]);
    expect(hoehen.filter((h) => h === 3)).toHaveLength(9);
    const kompakt = new Intl.NumberFormat("de-DE", {
      notation: "compact",
      maximumFractionDigits: 1,
    });
    expect(a.monate.slice(4, 8).map((m) => m.kompakt)).toEqual([
      "",
      kompakt.format(50),
      kompakt.format(0.2),
      kompakt.format(32),
    ]);
  });

  it("gives twelve 3 px bars without completed orders", () => {
    const a = auswertungBerechnen([mit("storniert", 500)], JETZT);
    expect(a.monate.map((m) => m.hoehe)).toEqual(Array(12).fill(3));
  });
});

describe("auswertungBerechnen: figures and top lists", () => {
  it("sums offers, running and completed orders and leaves cancelled ones out", () => {
    const a = auswertungBerechnen(
      [
        fertig(100, new Date(2026, 3, 1)),
        fertig(50, new Date(2026, 4, 1)),
        mit("angebot", 20),
        mit("angebot", 5),
        mit("offen", 7),
        mit("gebucht", 3),
        mit("storniert", 1000),
      ],
      JETZT,
    );
    expect(a).toMatchObject({
      anzahlAuftraege: 7,
      umsatz: 150,
      anzahlAbgeschlossen: 2,
      durchschnitt: 75,
      pipeline: 25,
      laufend: 10,
      anzahlLaufend: 2,
    });
    expect(a.angebote).toHaveLength(2);
    expect(auswertungBerechnen([mit("storniert", 1)], JETZT).durchschnitt).toBeNull();
  });

  it("groups customers by the trimmed, lower-cased name under the first spelling met", () => {
    const t = new Date(2026, 5, 1);
    const a = auswertungBerechnen(
      [
        fertig(10, t, "Kelbring Sanitär GmbH"),
        fertig(10, t, "   "),
        fertig(10, t, "kelbring sanitär gmbh "),
        fertig(10, t, ""),
        fertig(5, t, " Kelbring Sanitär GmbH"),
      ],
      JETZT,
    );
    expect(a.topKunden).toEqual([
      { name: "Kelbring Sanitär GmbH", umsatz: 25, anzahl: 3, anteil: 100 },
      { name: "Ohne Kunde", umsatz: 20, anzahl: 2, anteil: 80 },
    ]);
  });

  it("keeps the first five by revenue, equal revenues in the order they first appeared", () => {
    const t = new Date(2026, 5, 1);
    const namen = ["A", "B", "C", "D", "E", "F", "G"];
    const werte = [1, 3, 3, 0, 9, 3, 2];
    const a = auswertungBerechnen(
      namen.map((n, i) => fertig(werte[i], t, n, `${n}-1 · Artikel ${n}`)),
      JETZT,
    );
    expect(a.topKunden.map((k) => k.name)).toEqual(["E", "B", "C", "F", "G"]);
    expect(a.topArtikel.map((e) => e.nummer)).toEqual(["E-1", "B-1", "C-1", "F-1", "G-1"]);
  });

  it("counts articles by the label as stored, with the first unit, and prices missing as 0", () => {
    const t = new Date(2026, 5, 1);
    const a = auswertungBerechnen(
      [
        auftragDatensatz({
          id: 1,
          status: "abgeschlossen",
          abgeschlossenAt: t,
          positionen: [
            position("P-1 · Platte · 10 mm", 2, 100, "Platte"),
            position("P-1 · Platte · 10 mm", 3, 100, "Stück"),
            position("P-1 · Platte · 10 mm ", 1, 100),
            position("Ohne Trenner", 4, null),
          ],
        }),
      ],
      JETZT,
    );
    expect(
      a.topArtikel.map(({ nummer, name, umsatz, menge, einheit }) => [
        nummer,
        name,
        umsatz,
        menge,
        einheit,
      ]),
    ).toEqual([
      ["P-1", "Platte · 10 mm", 500, 5, "Platte"],
      ["P-1", "Platte · 10 mm ", 100, 1, "Stück"],
      ["Ohne Trenner", "Ohne Trenner", 0, 4, "Stück"],
    ]);
    expect(a.topArtikel.map((e) => e.anteil)).toEqual([100, 20, 0]);
  });

  it("shows customers of orders without prices with 0 € and bars of 0 %", () => {
    const a = auswertungBerechnen([fertig(Number.NaN, new Date(2026, 5, 1))], JETZT);
    expect(a.umsatz).toBe(0);
    expect(a.topKunden).toEqual([{ name: "Kunde", umsatz: 0, anzahl: 1, anteil: 0 }]);
  });

  it("reads records without customer, number or positions", () => {
    const kaputt = {
      id: 9,
      status: "abgeschlossen",
      abgeschlossenAt: new Date(2026, 5, 1),
      createdAt: new Date(2026, 5, 1),
    } as unknown as Auftrag;
    const angebot = { id: 10, status: "angebot", createdAt: "kein Datum" } as unknown as Auftrag;
    const a = auswertungBerechnen([kaputt, angebot], JETZT);
    expect(a.topKunden.map((k) => k.name)).toEqual(["Ohne Kunde"]);
    expect(a.angebote).toEqual([{ id: 10, nummer: "", kunde: "", wert: 0, createdAt: null }]);
  });
});

describe("open offers and the report", () => {
  const angebot = (nummer: string, createdAt: unknown, kunde = "") =>
    mit("angebot", 10, { nummer, kunde, createdAt: createdAt as Date });

  it("lists the page newest first (invalid dates last) and the report in table order", () => {
    const auftraege = [
      angebot("A-1", new Date(2026, 11, 1)),
      angebot("A-2", new Date(Number.NaN)),
      angebot("A-3", new Date(2026, 11, 13, 23, 0), "Tiedholm"),
      angebot("A-4", new Date(2026, 11, 1)),
    ];
    const a = auswertungBerechnen(auftraege, JETZT);
    expect(angeboteNeuesteZuerst(a.angebote).map((o) => o.nummer)).toEqual([
      "A-3",
      "A-1",
      "A-4",
      "A-2",
    ]);
    // Counted at the press, one day later than the rendering.
    const druck = new Date(2026, 11, 15, 10, 0);
    expect(auswertungsBericht(a, druck).offeneAngebote).toEqual([
      { nummer: "A-1", kunde: "", wert: 10, seitTagen: 14 },
      { nummer: "A-2", kunde: "", wert: 10, seitTagen: null },
      { nummer: "A-3", kunde: "Tiedholm", wert: 10, seitTagen: 1 },
      { nummer: "A-4", kunde: "", wert: 10, seitTagen: 14 },
    ]);
  });

  it("fills every field of the report from the figures", () => {
    const t = new Date(2026, 5, 1);
    const a = auswertungBerechnen(
      [
        auftragDatensatz({
          id: 1,
          kunde: "Tiedholm",
          status: "abgeschlossen",
          abgeschlossenAt: t,
          positionen: [position("P-1 · Platte", 14, 91.8, "Platte")],
        }),
        mit("offen", 7),
      ],
      JETZT,
    );
    const b = auswertungsBericht(a, JETZT);
    expect(b).toMatchObject({
      umsatz12M: 14 * 91.8,
      anzahlAbgeschlossen: 1,
      pipelineWert: 0,
      anzahlAngebote: 0,
      laufendWert: 7,
      anzahlLaufend: 1,
      topKunden: [{ name: "Tiedholm", umsatz: 14 * 91.8, anzahl: 1 }],
      topArtikel: [{ name: "Platte", umsatz: 14 * 91.8, mengeText: "14 Platten" }],
      offeneAngebote: [],
    });
    expect(b.monate).toHaveLength(12);
    expect(b.monate[5]).toEqual({ label: a.monate[5].label, wert: 14 * 91.8 });
  });

  it.each<[string, Date | null, string]>([
    ["created a minute ago", new Date(2026, 11, 14, 9, 59), "heute"],
    // Under 24 hours although it was yesterday by the calendar.
    ["created yesterday evening", new Date(2026, 11, 13, 22, 0), "heute"],
    ["24 hours ago", new Date(2026, 11, 13, 10, 0), "seit 1 Tag"],
    ["47 hours ago", new Date(2026, 11, 12, 11, 0), "seit 1 Tag"],
    ["48 hours ago", new Date(2026, 11, 12, 10, 0), "seit 2 Tagen"],
    // Another device's clock ahead: no negative age.
    ["tomorrow", new Date(2026, 11, 15, 10, 0), "heute"],
    ["without a valid date", null, "–"],
  ])("the age of an offer %s reads %j", (_fall, createdAt, text) => {
    expect(alterText(seitTagen(createdAt, JETZT))).toBe(text);
  });
});

describe("artikelTeile", () => {
  it.each([
    ["R-1001 · PVC-U Rohr DN 50", "R-1001", "PVC-U Rohr DN 50"],
    ["R-1 · Rohr · grau", "R-1", "Rohr · grau"],
    ["Ohne Trenner", "Ohne Trenner", "Ohne Trenner"],
    ["", "", ""],
  ])("splits %j", (key, nummer, name) => {
    expect(artikelTeile(key)).toEqual({ nummer, name });
  });
});
