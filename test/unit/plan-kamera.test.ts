import { describe, expect, it } from "vitest";
import { deckkraft2d, regalLabel, regalNutzung, sekundenZuFuss, staerke3d } from "@/plan/ansicht";
import {
  einrasten,
  herausZoomen,
  hineinZoomen,
  istGezogen,
  loslassen,
  naechsteNeigung,
  radZoom,
  START_KAMERA,
  vierteldrehung,
  ziehen,
  type Kamera,
} from "@/plan/kamera";
import type { RegalStatistik } from "@/plan/laufweg";

const k = (teil: Partial<Kamera>): Kamera => ({ ...START_KAMERA, ...teil });

describe("Kamera der 3D-Halle", () => {
  it("beginnt mit der Vorgabe Schräg", () => {
    expect(START_KAMERA).toEqual({ neigung: 55, drehung: -45, zoom: 0.72 });
  });

  it.each([
    [-45, -1, -90],
    [-45, 1, 0],
    // A drag of at most 4 px leaves an odd turn; the buttons snap it first.
    [-47, 1, 0],
    [-22, -1, -45],
    [-23, 1, 0],
  ])("Vierteldrehung von %i nach %i gibt %i", (von, richtung, nach) => {
    expect(vierteldrehung(k({ drehung: von }), richtung as -1 | 1).drehung).toBe(nach);
  });

  it.each([
    [22.5, 45],
    [-22.5, 0],
    [-67.4, -45],
    [200, 180],
  ])("rastet %f auf %i ein", (winkel, erwartet) => {
    expect(einrasten(winkel)).toBe(erwartet);
  });

  it.each([
    [38.5, 22], // exactly between 22 and 55: the earlier one
    [38.6, 55],
    [68.5, 55],
    [69, 82],
    [12, 22],
    [86, 82],
  ])("Neigung %f rastet auf %i", (neigung, stufe) => {
    expect(naechsteNeigung(neigung)).toBe(stufe);
  });

  it.each([
    ["200 px nach unten hält bei 12, rastet auf 22", 200, 12, 22],
    ["200 px nach oben hält bei 86, rastet auf 82", -200, 86, 82],
  ])("Ziehen: %s", (_fall, dy, gehalten, eingerastet) => {
    const gezogen = ziehen(START_KAMERA, 100, dy);
    expect(gezogen).toEqual({ neigung: gehalten, drehung: -5, zoom: 0.72 });
    expect(loslassen(gezogen)).toEqual({ neigung: eingerastet, drehung: 0, zoom: 0.72 });
  });

  it("folgt dem Zeiger schon unter 4 px; erst darüber gilt es als Ziehen", () => {
    expect(ziehen(START_KAMERA, 3, 0).drehung).toBeCloseTo(-43.8);
    expect(istGezogen(3, 1)).toBe(false);
    expect(istGezogen(-3, 2)).toBe(true);
  });

  it.each([
    ["hinein von 1.4 hält bei 1.5", hineinZoomen(k({ zoom: 1.4 })).zoom, 1.5],
    ["heraus von 0.5 gibt 0.45", herausZoomen(k({ zoom: 0.5 })).zoom, 0.45],
    ["Rad hoch von 1.45 hält bei 1.5", radZoom(k({ zoom: 1.45 }), -100).zoom, 1.5],
    ["Rad runter von 0.46 hält bei 0.45", radZoom(k({ zoom: 0.46 }), 3).zoom, 0.45],
    ["Rad hoch multipliziert mit 1.08", radZoom(k({ zoom: 1 }), -1).zoom, 1.08],
    ["Rad runter multipliziert mit 0.92", radZoom(k({ zoom: 1 }), 0).zoom, 0.92],
  ])("Zoom %s", (_fall, ist, soll) => {
    expect(ist).toBeCloseTo(soll, 10);
  });
});

describe("Regaldarstellung", () => {
  it.each([
    ["Halle 1 · Regal A2", "Regal A2"],
    ["A · B ·  Fach 3 ", "Fach 3"],
    ["Regal ohne Punkt", "Regal ohne Punkt"],
  ])("Beschriftung von %j ist %j", (name, label) => {
    expect(regalLabel(name)).toBe(label);
  });

  it.each([
    [0, 20, 0.22, "0.15"],
    [10, 20, 0.51, "0.40"],
    [20, 20, 0.8, "0.65"],
  ])("%i von %i Zugriffen: Stärke %f, Deckkraft %s", (z, zmax, staerke, deckkraft) => {
    expect(staerke3d(z, zmax)).toBeCloseTo(staerke, 12);
    expect(deckkraft2d(z, zmax)).toBe(deckkraft);
  });

  it("nimmt Zugriffe und Kritisch aus den Zeilen; ohne Analyse alles 0 und zmax 1", () => {
    const zeile = (id: string, z: number, kritisch: number) =>
      ({ regal: { id }, zugriffe60Tage: z, kritisch }) as RegalStatistik;
    const n = regalNutzung([zeile("a", 20, 0), zeile("b", 10, 2)]);
    expect([n.zmax, n.zugriffe.get("b"), [...n.kritisch]]).toEqual([20, 10, ["b"]]);
    const leer = regalNutzung(null);
    expect([leer.zmax, leer.zugriffe.size, leer.kritisch.size]).toEqual([1, 0, 0]);
  });

  it.each([
    [15.5, 14],
    [0.2, 1],
    [0.5, 1],
    [17.6, 16],
  ])("%f m sind %i Sek. zu Fuß", (meter, sekunden) => {
    expect(sekundenZuFuss(meter)).toBe(sekunden);
  });
});
