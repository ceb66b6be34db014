import { beforeEach, describe, expect, it } from "vitest";
import { abschaltbareModule, modulAktiv, modulListe, modulSchalten } from "@/frame/module";
import { getMeta, setMeta } from "@/store/meta";
import { moduleAusParsen, moduleAusSchalten } from "@/store/module";
import { frischeDb } from "./hilfen";

describe("Modultabelle", () => {
  it("hält 13 Module in fester Reihenfolge, davon vier Kernmodule", () => {
    expect(modulListe.map((m) => m.key)).toEqual([
      "dashboard",
      "artikel",
      "auftraege",
      "kunden",
      "auswertung",
      "inventur",
      "einkauf",
      "lieferanten",
      "werkzeuge",
      "lagerplan",
      "bewegungen",
      "ki",
      "einstellungen",
    ]);
    expect(modulListe.filter((m) => m.kern).map((m) => m.key)).toEqual([
      "dashboard",
      "artikel",
      "bewegungen",
      "einstellungen",
    ]);
    expect(abschaltbareModule.map((m) => m.key)).toEqual([
      "auftraege",
      "kunden",
      "auswertung",
      "inventur",
      "einkauf",
      "lieferanten",
      "werkzeuge",
      "lagerplan",
      "ki",
    ]);
  });

  it("schreibt die Lagerplan-Beschreibung mit tiefem und geradem Anführungszeichen", () => {
    const plan = modulListe.find((m) => m.key === "lagerplan");
    expect(plan?.label).toBe("Lagerplan (3D)");
    expect(plan?.beschreibung).toBe(
      "Digitaler Zwilling: Regale, Laufwege und \u201EWo liegt \u2026?\u0022-Suche.",
    );
  });
});

describe("moduleAusParsen", () => {
  it.each([
    [null, []],
    [undefined, []],
    ["", []],
    ["kein json", []],
    ['{"kunden":true}', []],
    ['"kunden"', []],
    ['["kunden","ki"]', ["kunden", "ki"]],
    ["[]", []],
  ])("%j gibt %j", (text, liste) => {
    expect(moduleAusParsen(text)).toEqual(liste);
  });
});

describe("modulAktiv", () => {
  it.each([
    ["kunden", [], true],
    ["kunden", ["kunden"], false],
    ["ki", ["kunden"], true],
    // A stored core key does not switch the core module off.
    ["dashboard", ["dashboard"], true],
    ["einstellungen", ["einstellungen"], true],
    // Keys outside the table count as on unless listed.
    ["unbekannt", [], true],
    ["unbekannt", ["unbekannt"], false],
  ])("%s bei %j: %s", (key, aus, an) => {
    expect(modulAktiv(key, aus)).toBe(an);
  });
});

describe("moduleAusSchalten", () => {
  it.each([
    [["kunden"], "kunden", false, ["kunden"]],
    [["ki"], "kunden", false, ["ki", "kunden"]],
    [["kunden", "ki", "kunden"], "kunden", true, ["ki"]],
    // Repeated keys of an old list are dropped; each keeps its first place.
    [["ki", "kunden", "ki"], "einkauf", false, ["ki", "kunden", "einkauf"]],
    [[], "kunden", true, []],
  ])("%j, %s an=%s gibt %j", (aus, key, an, neu) => {
    expect(moduleAusSchalten(aus, key, an)).toEqual(neu);
  });
});

describe("modulSchalten", () => {
  beforeEach(() => {
    frischeDb();
  });

  it("speichert ein zweimal abgeschaltetes Modul einmal und entfernt es beim Einschalten", async () => {
    await modulSchalten("kunden", false);
    await modulSchalten("kunden", false);
    await modulSchalten("ki", false);
    expect(await getMeta("moduleAus")).toBe('["kunden","ki"]');
    await modulSchalten("kunden", true);
    expect(await getMeta("moduleAus")).toBe('["ki"]');
    // Written also when nothing changes.
    await modulSchalten("kunden", true);
    expect(await getMeta("moduleAus")).toBe('["ki"]');
  });

  it.each(["dashboard", "artikel", "bewegungen", "einstellungen"])(
    "schreibt für das Kernmodul %s nichts",
    async (key) => {
      await modulSchalten(key, false);
      expect(await getMeta("moduleAus")).toBeNull();
    },
  );

  it("ersetzt einen kaputten Wert durch eine gültige Liste", async () => {
    await setMeta("moduleAus", "{kaputt");
    await modulSchalten("lagerplan", false);
    expect(await getMeta("moduleAus")).toBe('["lagerplan"]');
  });

  it("verliert bei gleichzeitigem Schalten keine Änderung", async () => {
    await Promise.all(abschaltbareModule.map((m) => modulSchalten(m.key, false)));
    expect(moduleAusParsen(await getMeta("moduleAus")).sort()).toEqual(
      abschaltbareModule.map((m) => m.key).sort(),
    );
  });
});
