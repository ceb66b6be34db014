import { describe, expect, it, vi } from "vitest";
import {
  artikelImRegal,
  leererPlan,
  planParsen,
  planText,
  regaleAusLagerorten,
  type Regal,
} from "@/plan/lagerplan";
import { demoPlan } from "./fixtures/demoPlan";

const regal = (name: string, extra: Partial<Regal> = {}): Regal => ({
  id: "r1",
  name,
  x: 0,
  y: 0,
  w: 2,
  h: 1,
  ...extra,
});

describe("planParsen", () => {
  it.each([null, undefined, "", "kein json {", "null"])("%j ergibt den leeren Plan", (text) => {
    expect(planParsen(text)).toEqual(leererPlan());
  });

  it("gibt bei jedem Aufruf einen neuen leeren Plan", () => {
    const a = leererPlan();
    a.regale.push(regal("X"));
    expect(leererPlan().regale).toEqual([]);
  });

  it("liest einen gültigen Plan der Version 2 unverändert, samt unbekannter Felder", () => {
    const plan = { ...demoPlan(), notiz: "bleibt" };
    expect(planParsen(planText(plan))).toEqual(plan);
    expect(planText(plan)).not.toContain("\n");
  });

  it("ergänzt fehlende Regale und fehlendes Tor und behält die Flächen", () => {
    const p = planParsen(
      JSON.stringify({ version: 2, sektionen: { "3": { x: 1, y: 1, w: 4, h: 2 } } }),
    );
    expect(p).toEqual({
      version: 2,
      sektionen: { "3": { x: 1, y: 1, w: 4, h: 2 } },
      regale: [],
      tor: null,
    });
  });

  it.each([
    ["eine Flächenkarte (Version 1)", { "1": { x: 0, y: 0, w: 4, h: 2 } }],
    // Read as an area map; its entries that are no areas are dropped, not drawn as NaN.
    ["version als Text", { version: "2", regale: [regal("A")], "1": { x: 0, y: 0, w: 4, h: 2 } }],
  ])("%s wird als Version 1 gelesen", (_fall, wert) => {
    const p = planParsen(JSON.stringify(wert));
    expect(p).toEqual({ ...leererPlan(), sektionen: { "1": { x: 0, y: 0, w: 4, h: 2 } } });
  });

  it.each([
    [
      "Regale kein Feld",
      { version: 2, sektionen: {}, regale: { a: 1 }, tor: null },
      { regale: [] },
    ],
    ["Sektionen null", { version: 2, sektionen: null, regale: [], tor: null }, { sektionen: {} }],
    ["Version 1 als Zahl", 7, { sektionen: {} }],
    ["Version 1 als Liste", [1, 2], { sektionen: {} }],
    ["Tor ohne Koordinaten", { version: 2, regale: [], tor: { x: "a", y: 1 } }, { tor: null }],
    ["Tor als Text", { version: 2, regale: [], tor: "oben" }, { tor: null }],
  ])("repariert kaputte Struktur: %s", (_fall, wert, erwartet) => {
    const p = planParsen(JSON.stringify(wert));
    expect(p).toMatchObject(erwartet);
    expect(Array.isArray(p.regale)).toBe(true);
    expect(p.sektionen).toBeTypeOf("object");
    expect(p.sektionen).not.toBeNull();
  });

  it("repariert Regale und Flächen mit ungültigen Koordinaten und verwirft Nicht-Objekte", () => {
    const text =
      '{"version":2,"sektionen":{"1":{"x":1,"y":null,"w":3,"h":2},"2":null},' +
      '"regale":[null,{"id":"a","name":"Regal A","x":"3","y":1,"w":2,"h":1,"farbe":"rot"},' +
      '{"id":5,"x":1,"y":1,"w":1,"h":1},{"id":"ok","name":"B","x":4,"y":4,"w":2,"h":1}],' +
      '"tor":{"x":1,"y":2}}';
    const p = planParsen(text);
    expect(p.sektionen).toEqual({ "1": { x: 1, y: 0, w: 3, h: 2 } });
    expect(p.regale).toEqual([
      { id: "a", name: "Regal A", x: 0, y: 1, w: 2, h: 1, farbe: "rot" },
      { id: "5", name: "", x: 1, y: 1, w: 1, h: 1 },
      { id: "ok", name: "B", x: 4, y: 4, w: 2, h: 1 },
    ]);
    expect(p.tor).toEqual({ x: 1, y: 2 });
  });
});

describe("artikelImRegal", () => {
  it.each([
    ["  halle 1 · regal a2  ", "Regal A2", true],
    ["Halle 1 · Regal A2", "Regal A2", true],
    ["Regal A20", "Regal A2", true],
    ["Regal A2", "   ", false],
    ["", "Regal A2", false],
    ["Regal B1", "Regal A2", false],
    ["Regal A2", " regal a2 ", true],
  ])("Lagerort %j, Regal %j → %s", (ort, name, erwartet) => {
    expect(artikelImRegal({ lagerort: ort }, regal(name))).toBe(erwartet);
  });
});

describe("regaleAusLagerorten", () => {
  const orte = (...l: string[]) => l.map((lagerort) => ({ lagerort }));

  it("legt je neuen Lagerort ein ungesetztes Regal an", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-03-01T10:00:00Z"));
    const zeit = Date.now().toString(36);
    const neu = regaleAusLagerorten(orte(" Regal A2 ", "Regal A2", "", "regal a2", "Regal B1"), []);
    vi.useRealTimers();
    expect(neu).toEqual([
      { id: "r" + zeit + "0", name: "Regal A2", x: 0, y: 0, w: 2, h: 1 },
      { id: "r" + zeit + "1", name: "regal a2", x: 0, y: 0, w: 2, h: 1 },
      { id: "r" + zeit + "2", name: "Regal B1", x: 0, y: 0, w: 2, h: 1 },
    ]);
  });

  it("vergleicht mit vorhandenen Regalen nach ganzem Namen ohne Groß-/Kleinschreibung", () => {
    const neu = regaleAusLagerorten(orte("Regal A2", "regal a2", "Halle 1 · Regal A2"), [
      regal("REGAL A2"),
    ]);
    expect(neu.map((r) => r.name)).toEqual(["Halle 1 · Regal A2"]);
    expect(regaleAusLagerorten(orte("Regal A2"), [regal("Regal A2")])).toEqual([]);
  });

  it("nimmt höchstens 40 Lagerorte, die ersten in Artikelreihenfolge", () => {
    const neu = regaleAusLagerorten(orte(...Array.from({ length: 45 }, (_, i) => `Ort ${i}`)), []);
    expect(neu).toHaveLength(40);
    expect(neu[39].name).toBe("Ort 39");
  });
});
