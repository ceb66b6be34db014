import { describe, expect, it } from "vitest";
import {
  artikelJeRegalname,
  berechneLaufweg,
  gleicheLagerorte,
  laufwegAus,
  regalZahlen,
  sucheImPlan,
} from "@/plan/laufweg";
import { leererPlan, type Lagerplan, type Regal } from "@/plan/lagerplan";
import { istKritisch } from "@/store/bestand";
import type { Artikel, Bewegung, BewegungTyp } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { demoArtikelUndEntnahmen, demoPlan } from "./fixtures/demoPlan";
import { festeUhr } from "./hilfen";

const TAG = 86_400_000;
const JETZT = new Date("2026-05-20T09:00:00+02:00").getTime();

festeUhr(JETZT);

const regal = (id: string, name: string, x: number, y: number, w = 2, h = 1): Regal => ({
  id,
  name,
  x,
  y,
  w,
  h,
});

function artikel(id: number, lagerort: string, extra: Partial<Artikel> = {}): Artikel {
  return artikelDatensatz({
    id,
    artikelnummer: "N-" + id,
    name: "Artikel " + id,
    menge: 10,
    lagerort,
    createdAt: new Date(JETZT),
    updatedAt: new Date(JETZT),
    ...extra,
  });
}

function buchungen(articleId: number, anzahl: number, typ: BewegungTyp = "entnahme", alter = TAG) {
  return Array.from({ length: anzahl }, (): Bewegung => ({
    id: 0,
    articleId,
    label: "",
    einheit: "Stück",
    delta: typ === "entnahme" ? -1 : 1,
    neuerBestand: 0,
    typ,
    notiz: "",
    von: "",
    createdAt: new Date(JETZT - alter),
  }));
}

const plan = (regale: Regal[], tor: Lagerplan["tor"]): Lagerplan => ({
  ...leererPlan(),
  regale,
  tor,
});

// Gate at (0, 0); P 3.5 m with 4 accesses, Q 15.5 m with 40.
const P = regal("p", "Regal P", 3, 0);
const Q = regal("q", "Regal Q", 15, 0);
const beispiel = () => ({
  plan: plan([P, Q], { x: 0, y: 0 }),
  artikel: [artikel(1, "Regal P"), artikel(2, "Regal Q")],
  bewegungen: [...buchungen(1, 4), ...buchungen(2, 40)],
});

describe("berechneLaufweg", () => {
  it.each([
    ["Regale ohne Tor", plan([P], null)],
    ["Tor ohne Regale", plan([], { x: 0, y: 0 })],
  ])("%s: keine Analyse", (_f, p) => {
    expect(berechneLaufweg(p, [], [], istKritisch)).toBeNull();
  });

  it("rechnet das Beispiel mit Tausch von Q nach P", () => {
    const b = beispiel();
    const a = berechneLaufweg(b.plan, b.artikel, b.bewegungen, istKritisch)!;
    expect(
      a.stats.map((s) => [s.regal.id, s.zugriffe60Tage, s.distanzMeter, s.minutenProMonat]),
    ).toEqual([
      ["q", 40, 15.5, 9.4],
      ["p", 4, 3.5, 0.2],
    ]);
    expect(a.minutenProMonat).toBe(9.6);
    expect(a.vorschlag).toEqual({ von: Q, nach: P, ersparnisMinutenProMonat: 6.5 });
  });

  it("rechnet Minuten aus der ungerundeten Entfernung", () => {
    const r = regal("r", "R", 1, 2);
    const a = berechneLaufweg(
      plan([r], { x: 10, y: 11 }),
      [artikel(1, "R")],
      buchungen(1, 30),
      istKritisch,
    )!;
    expect(a.stats[0]).toMatchObject({ distanzMeter: 12.4, minutenProMonat: 5.6 });
  });

  it("zählt Entnahme-Buchungen (nicht Mengen) im Fenster, inklusive genau 60 Tage alter", () => {
    const r = regal("r", "R", 1, 0);
    const bewegungen = [
      ...buchungen(1, 1, "entnahme", 60 * TAG),
      ...buchungen(1, 1, "entnahme", 60 * TAG + 1),
      ...(["zugang", "korrektur", "inventur", "neu"] as const).flatMap((t) => buchungen(1, 1, t)),
    ];
    bewegungen[0].delta = -100;
    const a = berechneLaufweg(
      plan([r], { x: 0, y: 0 }),
      [artikel(1, "R")],
      bewegungen,
      istKritisch,
    )!;
    expect(a.stats[0].zugriffe60Tage).toBe(1);
  });

  it("zählt einen Artikel in zwei Regalen für beide, mit kritischen Artikeln", () => {
    const a = berechneLaufweg(
      plan([regal("a", "Regal A", 1, 0), regal("b", "Fach 7", 5, 0)], { x: 0, y: 0 }),
      [artikel(1, "Regal A / Fach 7", { mindestbestand: 20 }), artikel(2, "Regal A")],
      buchungen(1, 3),
      istKritisch,
    )!;
    expect(a.stats.map((s) => [s.regal.id, s.artikelAnzahl, s.kritisch, s.zugriffe60Tage])).toEqual(
      [
        ["a", 2, 1, 3],
        ["b", 1, 1, 3],
      ],
    );
  });

  it("zählt Artikel mit gleichem Lagerort jeden für sich, auch in Groß- und Kleinschreibung", () => {
    const a = berechneLaufweg(
      plan([regal("a", "Regal A", 1, 0), regal("b", "regal a2", 5, 0)], { x: 0, y: 0 }),
      [
        artikel(1, "Halle · Regal A2"),
        artikel(2, " halle · regal a2 ", { mindestbestand: 20 }),
        artikel(3, "Halle · Regal A2"),
        artikel(4, ""),
      ],
      [...buchungen(1, 2), ...buchungen(2, 5), ...buchungen(4, 9)],
      istKritisch,
    )!;
    expect(a.stats.map((s) => [s.regal.id, s.artikelAnzahl, s.kritisch, s.zugriffe60Tage])).toEqual(
      [
        ["a", 3, 1, 7],
        ["b", 3, 1, 7],
      ],
    );
  });

  // Gate and near shelf share the cell (0, 0), so the saving is z × d / 66 for the far shelf:
  // 10 accesses at 32.7 m save 4.95 (5.0 rounded), at 32.6 m 4.94 (4.9).
  it.each([
    [32.2, 5],
    [32.1, null],
  ])("Schwelle 5 Minuten gilt für den gerundeten Wert (fernes Regal bei x = %f)", (x, erwartet) => {
    const a = berechneLaufweg(
      plan([regal("n", "Nah", 0, 0, 1, 1), regal("f", "Fern", x, 0)], { x: 0, y: 0 }),
      [artikel(1, "Fern")],
      buchungen(1, 10),
      istKritisch,
    )!;
    expect(a.vorschlag?.ersparnisMinutenProMonat ?? null).toBe(erwartet);
  });

  it("behält bei gleicher Ersparnis das zuerst gefundene Paar", () => {
    const a = berechneLaufweg(
      plan([regal("n", "Nah", 1, 0), regal("f1", "Fern1", 40, 0), regal("f2", "Fern2", 40, 0)], {
        x: 0,
        y: 0,
      }),
      [artikel(1, "Fern1"), artikel(2, "Fern2")],
      [...buchungen(1, 30), ...buchungen(2, 30)],
      istKritisch,
    )!;
    expect(a.vorschlag).toMatchObject({ von: { id: "f1" }, nach: { id: "n" } });
  });

  it("liefert für den Demo-Plan die Zeilen, die Summe und keinen Tausch unter 5 Minuten", () => {
    const { artikel: liste, bewegungen } = demoArtikelUndEntnahmen(JETZT);
    const a = berechneLaufweg(demoPlan(), liste, bewegungen, istKritisch)!;
    expect(
      a.stats.map((s) => [s.regal.name, s.zugriffe60Tage, s.distanzMeter, s.minutenProMonat]),
    ).toEqual(
      [
        ["Halle 1 · Regal A2", 46, 12.4, 8.6],
        ["Halle 2 · Fach B1", 31, 9.1, 4.3],
        ["Werkstatt · Schrank D1", 26, 6.3, 2.5],
        ["Halle 1 · Regal A4", 18, 11.7, 3.2],
        ["Außenlager · Gestell C1", 12, 10.5, 1.9],
        ["Halle 2 · Fach B3", 8, 8.1, 1],
      ].concat(
        [
          "Halle 1 · Regal A3",
          "Halle 1 · Regal A5",
          "Halle 2 · Fach B2",
          "Halle 2 · Fach B5",
          "Außenlager · Gestell C2",
          "Außenlager · Gestell C3",
          "Werkstatt · Schrank D2",
        ].map((n) => [n, 0, expect.any(Number), 0]),
      ),
    );
    expect(a.minutenProMonat).toBe(21.5);
    // The best pair, A2 with B5, saves 3.0 minutes only.
    expect(a.vorschlag).toBeNull();
  });

  it("rechnet aus behaltener Zuordnung und behaltenen Zahlen dasselbe, auch nach verschobenen Regalen", () => {
    const { artikel: liste, bewegungen } = demoArtikelUndEntnahmen(JETZT);
    const p = demoPlan();
    const namen = p.regale.map((r) => r.name);
    const zuordnung = artikelJeRegalname(liste, namen);
    const zahlen = regalZahlen(namen, liste, bewegungen, istKritisch, zuordnung);
    // A2 next to the gate: the names stay, so mapping and counts still hold.
    const verschoben = {
      ...p,
      regale: p.regale.map((r, i) => (i === 0 ? { ...r, x: 9, y: 10 } : r)),
    };
    for (const q of [p, verschoben]) {
      const frisch = berechneLaufweg(q, liste, bewegungen, istKritisch);
      expect(berechneLaufweg(q, liste, bewegungen, istKritisch, zuordnung)).toEqual(frisch);
      expect(laufwegAus(q, zahlen)).toEqual(frisch);
    }
    expect(zuordnung.get("Halle 1 · Regal A2")?.map((i) => liste[i].artikelnummer)).toEqual(
      liste.filter((a) => a.lagerort.includes("Regal A2")).map((a) => a.artikelnummer),
    );
  });

  it("hält die Zahlen, bis die älteste gezählte Entnahme aus dem Fenster fällt", () => {
    const zahlen = regalZahlen(
      ["Regal A"],
      [artikel(1, "Regal A")],
      [...buchungen(1, 1, "entnahme", 59 * TAG), ...buchungen(1, 2, "entnahme", TAG)],
      istKritisch,
    );
    expect(zahlen.jeName.get("Regal A")?.zugriffe60Tage).toBe(3);
    expect(zahlen.gueltigBis).toBe(JETZT + TAG);
  });

  it.each([
    ["dieselben Datensätze", (a: Artikel[]) => a, true],
    ["nur der Bestand geändert", (a: Artikel[]) => a.map((x) => ({ ...x, menge: 0 })), true],
    ["ein Lagerort geändert", (a: Artikel[]) => [{ ...a[0], lagerort: "Regal B" }, a[1]], false],
    ["ein Artikel mehr", (a: Artikel[]) => [...a, artikel(3, "Regal A")], false],
  ])("gleiche Lagerorte: %s", (_fall, aendern, gleich) => {
    const vorher = [artikel(1, "Regal A"), artikel(2, "Regal A")];
    expect(gleicheLagerorte(vorher, aendern(vorher))).toBe(gleich);
  });
});

describe("sucheImPlan", () => {
  const b = beispiel();

  it.each([
    ["  a ", null],
    ["", null],
    ["gal q", "Regal Q"],
  ])("Suchtext %j", (text, regalName) => {
    expect(sucheImPlan(text, b.plan, b.artikel)?.regal.name ?? null).toBe(regalName);
  });

  it("findet das Regal eines Artikels und zeichnet den Weg über die Torzeile", () => {
    expect(sucheImPlan("artikel 2", b.plan, b.artikel)).toEqual({
      regal: Q,
      gefunden: "Artikel 2",
      distanzMeter: 15.5,
      weg: [
        { x: 0.5, y: 0.5 },
        { x: 16, y: 0.5 },
        { x: 16, y: 0.5 },
      ],
    });
  });

  it("fällt auf Regalnamen zurück, wenn der erste Treffer in keinem Regal liegt", () => {
    const liste = [
      artikel(1, "nirgends", { name: "Rohr Q" }),
      artikel(2, "Regal P", { name: "Rohr Q2" }),
    ];
    expect(sucheImPlan("rohr q", b.plan, liste)).toBeNull();
    expect(sucheImPlan("q", b.plan, liste)).toBeNull();
    const t = sucheImPlan("regal q", b.plan, [artikel(3, "nirgends", { name: "Regal Q Halter" })]);
    expect(t).toMatchObject({ regal: Q, gefunden: "Regal Q" });
  });

  it("findet ohne Tor das Regal, aber ohne Weg", () => {
    expect(sucheImPlan("Regal P", plan([P, Q], null), [])).toEqual({
      regal: P,
      gefunden: "Regal P",
      distanzMeter: null,
      weg: null,
    });
  });
});
