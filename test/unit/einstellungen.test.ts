// The settings page's own store operations and worked-out texts.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { csvImportHinweis, groesseKb } from "@/app/(app)/einstellungen/einstellungen";
import type { NorveltaDB } from "@/store/db";
import { briefkopfLesen, briefkopfSpeichern } from "@/store/briefkopf";
import { alleDatenLoeschen } from "@/store/datenLoeschen";
import { getMeta, setMeta } from "@/store/meta";
import { sektionAnlegen, sektionLoeschen, sektionUmbenennen } from "@/store/sektionen";
import { artikelDatensatz } from "./fixtures/artikel";
import { datenbestand, datenbestandSchreiben } from "./fixtures/datenbestand";
import { frischeDb } from "./hilfen";

let d: NorveltaDB;
beforeEach(() => {
  d = frischeDb();
});

describe("sections", () => {
  it.each([
    ["same name", "Rohre"],
    ["other case and blanks around", "  rOHRE "],
  ])("a taken name (%s) is refused with the trimmed name as typed", async (_fall, eingabe) => {
    await sektionAnlegen("Rohre", "#fbbf24");
    expect(await sektionAnlegen(eingabe, "#38bdf8")).toEqual({
      fehler: `Die Sektion "${eingabe.trim()}" existiert bereits.`,
    });
    expect(await d.sections.count()).toBe(1);
  });

  it("adds the trimmed name with the chosen colour", async () => {
    expect(await sektionAnlegen("  Platten ", "#f472b6")).toEqual({});
    expect(await d.sections.toArray()).toMatchObject([{ name: "Platten", farbe: "#f472b6" }]);
  });

  it("renaming to another section's name is allowed", async () => {
    await sektionAnlegen("Rohre", "#fbbf24");
    await sektionAnlegen("Platten", "#38bdf8");
    await sektionUmbenennen(2, "Rohre");
    expect((await d.sections.toArray()).map((s) => s.name)).toEqual(["Rohre", "Rohre"]);
  });

  it("deletes only a section no article uses, counting in the same transaction", async () => {
    await sektionAnlegen("Rohre", "#fbbf24");
    await sektionAnlegen("Leer", "#38bdf8");
    await d.articles.bulkAdd([1, 2, 3].map((id) => artikelDatensatz({ id, sectionId: 1 })));
    expect(await sektionLoeschen(1, "Rohre")).toEqual({
      fehler:
        'Die Sektion "Rohre" enthält noch 3 Artikel. Bitte verschiebe die Artikel zuerst ' +
        "(Artikel bearbeiten → andere Sektion wählen).",
    });
    expect(await sektionLoeschen(2, "Leer")).toEqual({});
    expect((await d.sections.toArray()).map((s) => s.name)).toEqual(["Rohre"]);
  });
});

describe("deleting all stock data", () => {
  const LAUFEND = JSON.stringify({ startedAt: "2026-12-14T09:00:00.000Z", counts: { "7": "3" } });

  it("empties the four stock tables and then the running count; all else stays", async () => {
    const daten = datenbestand();
    daten.articles.forEach((a) => (a.bild = null));
    await datenbestandSchreiben(d, daten);
    await setMeta("briefkopf", "Muster GmbH");
    localStorage.setItem("quandor.inventur", LAUFEND);

    await alleDatenLoeschen();
    const zahlen = Object.fromEntries(
      await Promise.all(d.tables.map(async (t) => [t.name, await t.count()] as const)),
    );
    expect(zahlen).toEqual({
      sections: 0,
      articles: 0,
      movements: 0,
      inventuren: 0,
      meta: 1,
      auftraege: 1,
      kunden: 1,
      werkzeuge: 1,
      verleihe: 1,
      dokumente: 1,
    });
    expect(localStorage.getItem("quandor.inventur")).toBeNull();
  });

  it.each([
    ["of this data set", "aktuell", null],
    ["stored without a data set", undefined, null],
    // Another account's count on this device refers to articles that were not deleted.
    ["of another data set", "norvelta-konto-anderes", "bleibt"],
  ])("a running count %s", async (_fall, datenbank, bleibt) => {
    const zaehlung = JSON.stringify({
      startedAt: "2026-12-14T09:00:00.000Z",
      counts: { "7": "3" },
      datenbank: datenbank === "aktuell" ? d.name : datenbank,
    });
    localStorage.setItem("quandor.inventur", zaehlung);
    await alleDatenLoeschen();
    expect(localStorage.getItem("quandor.inventur")).toBe(bleibt && zaehlung);
  });

  it("a failure in one table changes nothing and keeps the running count", async () => {
    const daten = datenbestand();
    daten.articles.forEach((a) => (a.bild = null));
    await datenbestandSchreiben(d, daten);
    localStorage.setItem("quandor.inventur", LAUFEND);
    vi.spyOn(d.inventuren, "clear").mockRejectedValueOnce(new Error("Festplatte voll"));

    await expect(alleDatenLoeschen()).rejects.toThrow("Festplatte voll");
    expect(await d.sections.count()).toBe(1);
    expect(await d.articles.count()).toBe(2);
    expect(await d.movements.count()).toBe(1);
    expect(localStorage.getItem("quandor.inventur")).toBe(LAUFEND);
  });
});

describe("letterhead", () => {
  it.each([
    ["  Muster GmbH\nMusterstraße 1 \n", "Muster GmbH\nMusterstraße 1"],
    ["   \n  ", ""],
  ])("stores %j trimmed", async (eingabe, gespeichert) => {
    await briefkopfSpeichern(eingabe);
    expect(await getMeta("briefkopf")).toBe(gespeichert);
  });

  it("reads missing values as empty", async () => {
    expect(await briefkopfLesen()).toEqual({ text: "", logo: "" });
  });
});

describe("texts", () => {
  it.each([
    [0, "1 KB"],
    [300, "1 KB"],
    [1536, "2 KB"],
    [1535, "1 KB"],
    [10 * 1024 * 1024, "10240 KB"],
  ])("a cloud copy of %i bytes shows %s", (bytes, text) => {
    expect(groesseKb(bytes)).toBe(text);
  });

  it.each([
    [5, 0, undefined, "5 Artikel aus CSV importiert. ✓"],
    [
      3,
      2,
      undefined,
      "3 Artikel aus CSV importiert, 2 übersprungen (Artikelnummer existiert bereits). ✓",
    ],
    [
      20,
      0,
      { zeilen: 1, ersteZeile: 7 },
      '20 Artikel aus CSV importiert. Achtung: 1 Zeile enthält unlesbare Zeichen (als „\uFFFD" übernommen): Zeile 7 der Datei.',
    ],
    [
      18,
      2,
      { zeilen: 3, ersteZeile: 4 },
      "18 Artikel aus CSV importiert, 2 übersprungen (Artikelnummer existiert bereits). Achtung: " +
        '3 Zeilen enthalten unlesbare Zeichen (als „\uFFFD" übernommen), die erste ist Zeile 4 der Datei.',
    ],
  ])("CSV notice for %i created, %i skipped, unreadable %j", (angelegt, ueber, unlesbar, text) => {
    expect(csvImportHinweis(angelegt, ueber, unlesbar)).toBe(text);
  });
});
