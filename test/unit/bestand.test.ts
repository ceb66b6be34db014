import Dexie, { type ObservabilitySet } from "dexie";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { betroffeneSchluessel } from "@/store/notizCache";
import {
  artikelAnlegen,
  artikelStapelAnlegen,
  bucheBestand,
  bucheStapel,
  istKritisch,
  runde3,
  sektionFuerName,
  type NeuerArtikel,
} from "@/store/bestand";
import type { NorveltaDB } from "@/store/db";
import { neuerArtikel } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

let d: NorveltaDB;
beforeEach(() => {
  d = frischeDb();
});

function felder(teil: Partial<NeuerArtikel> = {}): NeuerArtikel {
  return neuerArtikel({ artikelnummer: "R-1", name: "Rohr", ...teil });
}

/** An article stored with exactly this stock, bypassing the creation rules. */
async function artikelMit(menge: number): Promise<number> {
  const jetzt = new Date();
  return d.articles.add({
    ...felder(),
    menge,
    preisHistorie: [],
    createdAt: jetzt,
    updatedAt: jetzt,
  });
}

describe("runde3", () => {
  it.each([
    [0.0625, 0.063],
    [-0.0625, -0.062], // halves go up, towards +∞
    [0.1 + 0.2, 0.3],
    [1.23456, 1.235],
    [-0.0004, 0], // never −0
  ])("runde3(%d) = %d", (x, y) => {
    expect(Object.is(runde3(x), y)).toBe(true);
  });
});

describe("istKritisch", () => {
  it.each([
    [5, 5, true],
    [5.001, 5, false],
    [3, null, false],
    [0, 0, true],
  ])("Bestand %d, Minimum %j → %j", (menge, mindestbestand, kritisch) => {
    expect(istKritisch({ menge, mindestbestand })).toBe(kritisch);
  });
});

describe("bucheBestand", () => {
  it.each([
    // stock, delta, new stock, journalled delta
    [5, -8, 0, -5], // clamped at 0: only what was there
    [0, -1, 0, 0], // a zero booking still leaves one movement
    [0.1, 0.2, 0.3, 0.2],
    [0.0625, -1, 0, -0.062], // unrounded opening stock, rounded applied change
    [1.23456, 0, 1.235, 0],
    [Number.NaN, 2, 2, 2], // a broken stored stock counts as 0
  ])("Bestand %d, Buchung %d → %d (Bewegung %d)", async (start, delta, neu, gebucht) => {
    const id = await artikelMit(start);
    await expect(bucheBestand(id, delta, delta < 0 ? "entnahme" : "zugang", "Test")).resolves.toBe(
      neu,
    );
    expect((await d.articles.get(id))?.menge).toBe(neu);
    const bewegungen = await d.movements.toArray();
    expect(bewegungen).toHaveLength(1);
    expect(bewegungen[0]).toMatchObject({
      articleId: id,
      delta: gebucht,
      neuerBestand: neu,
      notiz: "Test",
    });
  });

  it("nennt Artikel und Einheit zur Buchungszeit und den handelnden Nutzer", async () => {
    localStorage.setItem("norvelta.aktiv", "abc");
    localStorage.setItem(
      "norvelta.konten",
      JSON.stringify([{ id: "abc", name: "", email: "a@b.example" }]),
    );
    const id = await artikelMit(1);
    await bucheBestand(id, 1, "zugang");
    await d.articles.update(id, { name: "Umbenannt", einheit: "m" });
    await bucheBestand(id, 1, "zugang");
    const [erste, zweite] = await d.movements.orderBy("id").toArray();
    expect(erste).toMatchObject({
      label: "R-1 · Rohr",
      einheit: "Stück",
      von: "a@b.example",
      notiz: "",
    });
    expect(zweite).toMatchObject({ label: "R-1 · Umbenannt", einheit: "m" });
  });

  it.each([
    ["fehlender Artikel", 999, 1, "Artikel nicht gefunden"],
    ["unendliche Menge", null, Number.POSITIVE_INFINITY, "Ungültige Menge"],
    ["keine Zahl", null, Number.NaN, "Ungültige Menge"],
  ])("%s: wirft und schreibt nichts", async (_fall, fremdeId, delta, meldung) => {
    const id = await artikelMit(4);
    await expect(bucheBestand(fremdeId ?? id, delta, "zugang")).rejects.toThrow(meldung);
    expect(await d.movements.count()).toBe(0);
    expect((await d.articles.get(id))?.menge).toBe(4);
  });

  it("wendet gleichzeitige Buchungen nacheinander an", async () => {
    const id = await artikelMit(10);
    await Promise.all(Array.from({ length: 20 }, () => bucheBestand(id, -0.5, "entnahme")));
    expect((await d.articles.get(id))?.menge).toBe(0);
    const bestaende = (await d.movements.orderBy("id").toArray()).map((m) => m.neuerBestand);
    expect(bestaende).toEqual(Array.from({ length: 20 }, (_, i) => runde3(9.5 - i * 0.5)));
  });
});

describe("batches", () => {
  let notizen: ObservabilitySet[] = [];
  const hoeren = (teile: ObservabilitySet) => void notizen.push(teile);
  beforeEach(() => {
    notizen = [];
    Dexie.on("storagemutated", hoeren);
  });
  afterEach(() => Dexie.on.storagemutated.unsubscribe(hoeren));

  /** The keys of `tabelle` the notices named, or "alles" when one announced the whole table. */
  const genannt = (tabelle: string) => {
    const ids: number[] = [];
    for (const teile of notizen) {
      const b = betroffeneSchluessel(teile, d.name, tabelle);
      if (b === "alles") return "alles";
      if (b !== "nichts") ids.push(...b);
    }
    return ids.sort((a, b) => a - b);
  };
  const ohneZeit = <T extends { createdAt: Date }>({ createdAt: _z, ...rest }: T) => rest;

  it("books like one booking after another, journal in list order, and names each record", async () => {
    // 60 articles, each booked twice in a mixed order: more than one write request of a table.
    const ids: number[] = [];
    for (let i = 0; i < 60; i++) ids.push(await artikelMit(i % 7));
    const buchungen = [...ids, ...ids.slice().reverse()].map((articleId, i) => ({
      articleId,
      delta: (i % 5) - 2.5,
    }));
    // Opening a database announces everything; only the batch's notices count.
    notizen = [];
    await bucheStapel(buchungen, "inventur", "Inventur");
    const imStapel = {
      artikel: (await d.articles.toArray()).map((a) => a.menge),
      bewegungen: (await d.movements.orderBy("id").toArray()).map(({ id: _i, ...b }) =>
        ohneZeit(b),
      ),
    };
    expect(genannt("articles")).toEqual(ids);
    expect(genannt("movements")).toEqual(Array.from({ length: buchungen.length }, (_, i) => i + 1));

    d = frischeDb();
    for (let i = 0; i < 60; i++) await artikelMit(i % 7);
    for (const b of buchungen) await bucheBestand(b.articleId, b.delta, "inventur", "Inventur");
    expect(imStapel).toEqual({
      artikel: (await d.articles.toArray()).map((a) => a.menge),
      bewegungen: (await d.movements.orderBy("id").toArray()).map(({ id: _i, ...b }) =>
        ohneZeit(b),
      ),
    });
  });

  it("leaves nothing of a batch whose last booking fails", async () => {
    const ids: number[] = [];
    for (let i = 0; i < 60; i++) ids.push(await artikelMit(5));
    await expect(
      bucheStapel(
        [...ids, 999].map((articleId) => ({ articleId, delta: 1 })),
        "inventur",
      ),
    ).rejects.toThrow("Artikel nicht gefunden");
    expect(await d.movements.count()).toBe(0);
    expect((await d.articles.toArray()).every((a) => a.menge === 5)).toBe(true);
  });

  it("creates articles as one by one would, with sections and movements, naming each record", async () => {
    const zeilen = Array.from({ length: 120 }, (_, i) => ({
      ...felder({ artikelnummer: "S-" + i, menge: i % 3, ekPreis: i % 2 ? 1.5 : null }),
      sektion: "Regal " + (i % 4),
    }));
    await d.open();
    notizen = [];
    const ids = await artikelStapelAnlegen(zeilen);
    expect(ids).toEqual(Array.from({ length: 120 }, (_, i) => i + 1));
    const lesen = async () => ({
      sektionen: (await d.sections.toArray()).map((s) => s.name),
      artikel: (await d.articles.toArray()).map(
        ({ createdAt: _c, updatedAt: _u, preisHistorie, ...a }) => ({
          ...a,
          preise: (preisHistorie ?? []).map((p) => p.ekPreis),
        }),
      ),
      bewegungen: (await d.movements.orderBy("id").toArray()).map(ohneZeit),
    });
    const imStapel = await lesen();
    expect(genannt("articles")).toEqual(ids);
    expect(genannt("movements")).toEqual(imStapel.bewegungen.map((b) => b.id));

    d = frischeDb();
    for (const { sektion, ...z } of zeilen) {
      await artikelAnlegen({ ...z, sectionId: await sektionFuerName(sektion) });
    }
    expect(imStapel).toEqual(await lesen());
  });
});

describe("artikelAnlegen", () => {
  it.each([
    [2.5, 2.5, 1],
    [0, 0, 0],
    [-3, 0, 0], // a negative opening stock would journal amounts that never moved
    [Number.NaN, 0, 0],
  ])("Anfangsbestand %d → Bestand %d, %d Bewegung(en)", async (menge, gespeichert, anzahl) => {
    const id = await artikelAnlegen(felder({ menge }));
    expect((await d.articles.get(id))?.menge).toBe(gespeichert);
    const bewegungen = await d.movements.toArray();
    expect(bewegungen).toHaveLength(anzahl);
    if (anzahl) {
      expect(bewegungen[0]).toMatchObject({
        typ: "neu",
        delta: menge,
        neuerBestand: menge,
        notiz: "Artikel angelegt",
        label: "R-1 · Rohr",
      });
    }
  });

  it("beginnt die Preishistorie nur mit einem Einkaufspreis", async () => {
    const ohne = await artikelAnlegen(felder({ ekPreis: null }));
    const mit = await artikelAnlegen(felder({ ekPreis: 4.9 }));
    expect((await d.articles.get(ohne))?.preisHistorie).toEqual([]);
    const historie = (await d.articles.get(mit))?.preisHistorie ?? [];
    expect(historie).toHaveLength(1);
    expect(historie[0].ekPreis).toBe(4.9);
    expect(historie[0].datum).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  });
});

describe("sektionFuerName", () => {
  it("findet ohne Rücksicht auf Groß- und Kleinschreibung, aber ohne Trimmen", async () => {
    const rohre = await sektionFuerName("Rohre");
    expect(await sektionFuerName("ROHRE")).toBe(rohre);
    const mitLeerzeichen = await sektionFuerName(" Rohre");
    expect(mitLeerzeichen).not.toBe(rohre);
    expect(await d.sections.count()).toBe(2);
  });

  it("wählt die Farbe nach der Zahl der Sektionen, reihum", async () => {
    for (const name of ["a", "b", "c"]) await sektionFuerName(name);
    const vierte = await sektionFuerName("d");
    expect((await d.sections.get(vierte))?.farbe).toBe("#34d399");
    for (const name of ["e", "f", "g", "h"]) await sektionFuerName(name);
    expect((await d.sections.get(await sektionFuerName("i")))?.farbe).toBe("#fbbf24");
  });

  it("legt bei zwei schnellen Aufrufen nur eine Sektion an", async () => {
    const [a, b] = await Promise.all([sektionFuerName("Neu"), sektionFuerName("neu")]);
    expect(a).toBe(b);
    expect(await d.sections.count()).toBe(1);
  });
});
