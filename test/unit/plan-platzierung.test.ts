import { describe, expect, it } from "vitest";
import { leererPlan, type Lagerplan, type Regal } from "@/plan/lagerplan";
import {
  elementEntfernen,
  elementVerschieben,
  freiePosition,
  groesseAendern,
  rasterPunkt,
  regalHinzufuegen,
  regaleAusLagerortenPlatzieren,
  regalUmbenennen,
  sektionenAnordnen,
  torPlatzieren,
  zugZiel,
  type PlanElement,
} from "@/plan/platzierung";
import { festeUhr } from "./hilfen";

const JETZT = new Date("2026-05-20T09:00:00+02:00").getTime();

festeUhr(JETZT);

const regal = (id: string, x: number, y: number, w = 2, h = 1): Regal => ({
  id,
  name: "Regal " + id,
  x,
  y,
  w,
  h,
});

const mit = (teil: Partial<Lagerplan>): Lagerplan => ({ ...leererPlan(), ...teil });

/** Every row blocked: one shelf across the whole width in each row. */
const vollerPlan = mit({
  regale: Array.from({ length: 12 }, (_, y) => regal("v" + y, 0, y, 22, 1)),
});

describe("freiePosition", () => {
  it.each([
    ["leerer Plan, Standardgröße", mit({}), undefined, undefined, { x: 0, y: 0, w: 4, h: 2 }],
    ["Tor belegt eine Zelle", mit({ tor: { x: 1, y: 0 } }), 2, 1, { x: 2, y: 0, w: 2, h: 1 }],
    // Touching is no overlap: the shelf at (0,0) ends where the candidate at x 2 begins.
    [
      "berührt ohne Überlappung",
      mit({ regale: [regal("a", 0, 0)] }),
      2,
      1,
      { x: 2, y: 0, w: 2, h: 1 },
    ],
    [
      "Fläche einer gelöschten Sektion blockiert",
      mit({ sektionen: { "99": { x: 0, y: 0, w: 22, h: 2 } } }),
      4,
      2,
      { x: 0, y: 2, w: 4, h: 2 },
    ],
    // Both bounds are candidates: x 20 and y 11 for a 2 x 1 element.
    [
      "rechter und unterer Rand zählen mit",
      mit({ regale: [regal("a", 0, 0, 22, 11), regal("b", 0, 11, 20, 1)] }),
      2,
      1,
      { x: 20, y: 11, w: 2, h: 1 },
    ],
    ["volles Raster gibt (0, 0)", vollerPlan, 2, 1, { x: 0, y: 0, w: 2, h: 1 }],
  ])("%s", (_fall, plan, w, h, erwartet) => {
    expect(freiePosition(plan, w, h)).toEqual(erwartet);
  });
});

describe("Regale aus Lagerorten", () => {
  const artikel = ["Regal X", "Regal Y", "Regal Z"].map((lagerort) => ({ lagerort }));

  it.each([
    ["leerer Plan", mit({}), [0, 2, 4]],
    ["Tor bei (1, 0) schiebt das erste Regal nach (2, 0)", mit({ tor: { x: 1, y: 0 } }), [2, 4, 6]],
  ])("%s", (_fall, plan, xe) => {
    const neu = regaleAusLagerortenPlatzieren(plan, artikel);
    expect(neu?.regale.map((r) => [r.name, r.x, r.y, r.w, r.h])).toEqual([
      ["Regal X", xe[0], 0, 2, 1],
      ["Regal Y", xe[1], 0, 2, 1],
      ["Regal Z", xe[2], 0, 2, 1],
    ]);
    expect(new Set(neu?.regale.map((r) => r.id)).size).toBe(3);
    expect(plan.regale).toEqual([]);
  });

  it("gibt null, wenn jeder Lagerort schon ein Regal hat", () => {
    const plan = mit({ regale: [{ ...regal("a", 5, 5), name: "REGAL X" }] });
    expect(regaleAusLagerortenPlatzieren(plan, [{ lagerort: "Regal X" }, { lagerort: " " }])).toBe(
      null,
    );
  });
});

describe("Sektionen anordnen", () => {
  const sektionen = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1 }));

  it("legt fünf Sektionen nebeneinander und die sechste in die nächste Doppelzeile", () => {
    const fuenf = sektionenAnordnen(mit({}), sektionen(5));
    expect(Object.values(fuenf.sektionen)).toEqual(
      [0, 4, 8, 12, 16].map((x) => ({ x, y: 0, w: 4, h: 2 })),
    );
    // x stops at 18, and a candidate at 18 overlaps the area at 16.
    expect(sektionenAnordnen(mit({}), sektionen(6)).sektionen["6"]).toEqual({
      x: 0,
      y: 2,
      w: 4,
      h: 2,
    });
  });

  it("leert die Flächen zuerst und weicht Regalen und Tor aus", () => {
    const plan = mit({
      sektionen: { "42": { x: 10, y: 5, w: 4, h: 2 }, "1": { x: 9, y: 9, w: 4, h: 2 } },
      regale: [regal("a", 0, 0)],
      tor: { x: 5, y: 0 },
    });
    const neu = sektionenAnordnen(plan, [{ id: 1 }, { id: 2 }]);
    expect(neu.sektionen).toEqual({
      "1": { x: 6, y: 0, w: 4, h: 2 },
      "2": { x: 10, y: 0, w: 4, h: 2 },
    });
    expect(neu.regale).toBe(plan.regale);
    expect(neu.tor).toEqual({ x: 5, y: 0 });
  });
});

describe("Regal, Tor und Auswahl bearbeiten", () => {
  it("legt ein Regal mit Zeit-ID am ersten freien Platz an und setzt das Tor", () => {
    const plan = regalHinzufuegen(mit({ regale: [regal("a", 0, 0)] }), "Regal B");
    expect(plan.regale[1]).toEqual({
      id: "r" + JETZT.toString(36),
      name: "Regal B",
      x: 2,
      y: 0,
      w: 2,
      h: 1,
    });
    expect(torPlatzieren(plan).tor).toEqual({ x: 4, y: 0 });
  });

  it("benennt um und entfernt Regal und Tor; Unbekanntes lässt den Plan gleich", () => {
    const plan = mit({ regale: [regal("a", 0, 0), regal("b", 4, 0)], tor: { x: 9, y: 9 } });
    expect(regalUmbenennen(plan, "b", "Neu").regale.map((r) => r.name)).toEqual(["Regal a", "Neu"]);
    expect(regalUmbenennen(plan, "x", "Neu")).toBe(plan);
    expect(elementEntfernen(plan, { art: "regal", id: "a" }).regale.map((r) => r.id)).toEqual([
      "b",
    ]);
    expect(elementEntfernen(plan, { art: "tor" }).tor).toBe(null);
  });
});

describe("Größenknöpfe", () => {
  const plan = mit({
    sektionen: { "3": { x: 10, y: 10, w: 2, h: 2 } },
    regale: [regal("a", 20, 0, 1, 1)],
    tor: { x: 0, y: 0 },
  });
  const fl: PlanElement = { art: "sektion", id: 3 };
  const rg: PlanElement = { art: "regal", id: "a" };

  it.each([
    ["Regal bei x 20 wird höchstens 2 breit", rg, [5, 0], { x: 20, y: 0, w: 2, h: 1 }],
    ["Regal bleibt mindestens 1 breit", rg, [-3, -3], { x: 20, y: 0, w: 1, h: 1 }],
    ["Fläche bleibt mindestens 2 breit", fl, [-1, -1], { x: 10, y: 10, w: 2, h: 1 }],
    ["Fläche bei y 10 wird höchstens 2 hoch", fl, [1, 1], { x: 10, y: 10, w: 3, h: 2 }],
  ])("%s", (_fall, element, [b, h], erwartet) => {
    const neu = groesseAendern(plan, element, b, h);
    const r = element.art === "regal" ? neu.regale[0] : neu.sektionen["3"];
    expect(r).toMatchObject(erwartet);
  });

  it("ändert am Tor nichts", () => {
    expect(groesseAendern(plan, { art: "tor" }, 1, 1)).toBe(plan);
  });
});

describe("Ziehen im 2D-Raster", () => {
  it.each([
    [25, 0],
    [26, 1],
    [77, 1],
    [78, 2],
    [-30, -1],
  ])("Pixel %i liegt am Rasterpunkt %i (nächste Linie)", (px, punkt) => {
    expect(rasterPunkt(px)).toBe(punkt);
  });

  it.each([
    [
      "ein 2 x 1 Regal über den rechten Rand bleibt bei x 20",
      { x: 40, y: 3 },
      2,
      1,
      { x: 20, y: 3 },
    ],
    ["das Tor über den unteren Rand bleibt bei y 11", { x: 6, y: 30 }, 1, 1, { x: 5, y: 11 }],
    ["über die linke obere Ecke bleibt bei (0, 0)", { x: -4, y: -1 }, 4, 2, { x: 0, y: 0 }],
  ])("%s", (_fall, punkt, w, h, erwartet) => {
    expect(zugZiel(punkt, { x: 1, y: 0 }, w, h)).toEqual(erwartet);
  });

  it("verschiebt Regal, Fläche und Tor, und nur wenn sich die Stelle ändert", () => {
    const plan = mit({
      sektionen: { "1": { x: 0, y: 0, w: 4, h: 2 } },
      regale: [regal("a", 5, 5)],
      tor: { x: 9, y: 9 },
    });
    expect(elementVerschieben(plan, { art: "regal", id: "a" }, 5, 5)).toBe(plan);
    expect(elementVerschieben(plan, { art: "regal", id: "zz" }, 1, 1)).toBe(plan);
    expect(elementVerschieben(plan, { art: "regal", id: "a" }, 6, 5).regale[0]).toMatchObject({
      x: 6,
      y: 5,
    });
    expect(elementVerschieben(plan, { art: "sektion", id: 1 }, 3, 4).sektionen["1"]).toEqual({
      x: 3,
      y: 4,
      w: 4,
      h: 2,
    });
    expect(elementVerschieben(plan, { art: "tor" }, 0, 11).tor).toEqual({ x: 0, y: 11 });
  });
});
