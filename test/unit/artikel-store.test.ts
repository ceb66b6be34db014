import { beforeEach, describe, expect, it } from "vitest";
import {
  artikelAendern,
  artikelLoeschen,
  artikelMitNummerSuchen,
  artikelNeuSpeichern,
  dokumentHinzufuegen,
} from "@/store/artikel";
import { bucheBestand } from "@/store/bestand";
import { bewegungStornieren, neuesteBewegungenLesen } from "@/store/bewegungen";
import type { NorveltaDB } from "@/store/db";
import type { ArtikelFelder } from "@/basis/typen";
import { neuerArtikel } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

let d: NorveltaDB;
beforeEach(() => {
  d = frischeDb();
});

function felder(teil: Partial<ArtikelFelder> = {}): ArtikelFelder {
  // No stock among the dialog's fields: a changed article keeps its own.
  const { menge: _weg, ...dialogFelder } = neuerArtikel({
    artikelnummer: "ART-1",
    name: "Rohr",
    ...teil,
  });
  return dialogFelder;
}

async function anlegen(teil: Partial<ArtikelFelder> = {}, bestand = 0): Promise<number> {
  const r = await artikelNeuSpeichern(felder(teil), bestand);
  if (!r.ok) throw new Error(r.fehler);
  return r.id;
}

describe("Artikel speichern", () => {
  it("lehnt eine vergebene Nummer ohne Rücksicht auf Groß-/Kleinschreibung ab", async () => {
    await anlegen({ artikelnummer: "ART-1001" });
    expect(await artikelNeuSpeichern(felder({ artikelnummer: "art-1001" }), 0)).toEqual({
      ok: false,
      fehler: "Die Artikelnummer art-1001 ist bereits vergeben.",
    });
    expect(await d.articles.count()).toBe(1);
  });

  it("findet beim Nummernvergleich den ersten Artikel in Schlüsselreihenfolge", async () => {
    const a = await d.articles.add({
      ...felder({ artikelnummer: "X-1" }),
      menge: 0,
      createdAt: new Date(),
      updatedAt: new Date(),
    });
    await d.articles.add({
      ...felder({ artikelnummer: "x-1" }),
      menge: 0,
      createdAt: new Date(),
      updatedAt: new Date(),
    });
    expect(await artikelMitNummerSuchen("X-1")).toBe(a);
    expect(await artikelMitNummerSuchen("Y")).toBeUndefined();
  });

  it("legt mit Anfangsbestand eine Bewegung „neu“ an, mit 0 keine", async () => {
    const mit = await anlegen({ artikelnummer: "A" }, 2.5);
    await anlegen({ artikelnummer: "B" }, 0);
    const bew = await d.movements.toArray();
    expect(bew).toHaveLength(1);
    expect(bew[0]).toMatchObject({
      articleId: mit,
      typ: "neu",
      delta: 2.5,
      notiz: "Artikel angelegt",
    });
  });

  it("behält beim Bearbeiten eine zwischenzeitliche Buchung und schreibt keine Menge", async () => {
    const id = await anlegen({ ekPreis: 2.5 }, 5);
    await bucheBestand(id, -2, "entnahme");
    const r = await artikelAendern(id, felder({ name: "Rohr neu", ekPreis: 3 }), 2.5);
    expect(r).toEqual({ ok: true, id });
    const a = await d.articles.get(id);
    expect(a?.menge).toBe(3);
    expect(a?.name).toBe("Rohr neu");
    expect(a?.preisHistorie?.map((p) => p.ekPreis)).toEqual([2.5, 3]);
  });

  it("erlaubt die eigene Nummer in anderer Schreibung, lehnt eine fremde ab", async () => {
    const id = await anlegen({ artikelnummer: "ART-1" });
    await anlegen({ artikelnummer: "ART-2" });
    expect(await artikelAendern(id, felder({ artikelnummer: "art-1" }), null)).toEqual({
      ok: true,
      id,
    });
    expect(await artikelAendern(id, felder({ artikelnummer: "art-2" }), null)).toEqual({
      ok: false,
      fehler: "Die Artikelnummer art-2 ist bereits vergeben.",
    });
    expect((await d.articles.get(id))?.artikelnummer).toBe("art-1");
  });

  it("meldet das Bearbeiten eines inzwischen gelöschten Artikels als Fehler", async () => {
    const id = await anlegen();
    await d.articles.delete(id);
    await expect(artikelAendern(id, felder({ artikelnummer: "Z" }), null)).rejects.toThrow(
      "Artikel nicht gefunden",
    );
    expect(await d.articles.count()).toBe(0);
  });
});

describe("Artikel löschen", () => {
  it("löscht seine Dokumente mit, Bewegungen und fremde Dokumente bleiben", async () => {
    const id = await anlegen({ artikelnummer: "A" }, 4);
    const anderer = await anlegen({ artikelnummer: "B" });
    const datei = (name: string) => new File(["x"], name, { type: "application/pdf" });
    await dokumentHinzufuegen(id, datei("a.pdf"));
    await dokumentHinzufuegen(id, datei("b.pdf"));
    await dokumentHinzufuegen(anderer, datei("c.pdf"));
    await artikelLoeschen(id);
    expect(await d.articles.get(id)).toBeUndefined();
    expect((await d.dokumente.toArray()).map((x) => x.name)).toEqual(["c.pdf"]);
    expect(await d.movements.where("articleId").equals(id).count()).toBe(1);
  });

  it("speichert ein Dokument ohne Typ als application/octet-stream", async () => {
    const id = await anlegen();
    await dokumentHinzufuegen(id, new File(["abc"], "plan.dwg"));
    expect(await d.dokumente.toArray()).toMatchObject([
      { articleId: id, name: "plan.dwg", typ: "application/octet-stream", groesse: 3 },
    ]);
  });
});

describe("Journal", () => {
  it("liest die neuesten 300 über den Zeitindex, gleiche Zeit nach absteigender id", async () => {
    const basis = Date.UTC(2026, 0, 1);
    await d.movements.bulkAdd(
      Array.from({ length: 301 }, (_, i) => ({
        articleId: 1,
        label: "ART-1 · Rohr",
        einheit: "Stück",
        delta: 1,
        neuerBestand: i + 1,
        typ: "zugang" as const,
        notiz: "n" + i,
        von: "",
        // Pairs share one time.
        createdAt: new Date(basis + Math.floor(i / 2) * 1000),
      })),
    );
    const liste = await neuesteBewegungenLesen();
    expect(liste).toHaveLength(300);
    expect(liste[0].notiz).toBe("n300");
    expect(liste.slice(1, 3).map((b) => b.notiz)).toEqual(["n299", "n298"]);
    expect(liste.some((b) => b.notiz === "n0")).toBe(false);
  });

  async function bewegungMit(id: number, delta: number) {
    const b = (await d.movements.where("articleId").equals(id).toArray()).find(
      (x) => x.delta === delta,
    );
    if (!b) throw new Error("Buchung fehlt");
    return b;
  }

  it("Storno einer Entnahme von −2 bucht +2 als Korrektur, ein zweites Mal wieder +2", async () => {
    const id = await anlegen({}, 10);
    await bucheBestand(id, -2, "entnahme");
    const entnahme = await bewegungMit(id, -2);
    expect(await bewegungStornieren(entnahme)).toBe(10);
    const storno = (await d.movements.toArray()).at(-1);
    expect(storno).toMatchObject({ typ: "korrektur", delta: 2, neuerBestand: 10 });
    expect(storno?.notiz).toMatch(/^Storno der Buchung vom \d\d\.\d\d\.\d{4}, \d\d:\d\d$/);
    expect(await bewegungStornieren(entnahme)).toBe(12);
  });

  it("Storno eines Zugangs von +10 bei Bestand 4 bucht nur −4", async () => {
    const id = await anlegen({}, 0);
    await bucheBestand(id, 10, "zugang");
    await bucheBestand(id, -6, "entnahme");
    expect(await bewegungStornieren(await bewegungMit(id, 10))).toBe(0);
    expect((await d.movements.toArray()).at(-1)).toMatchObject({ typ: "korrektur", delta: -4 });
  });

  it("Storno auf einen gelöschten Artikel bucht nichts", async () => {
    const id = await anlegen({}, 3);
    const [b] = await d.movements.toArray();
    await artikelLoeschen(id);
    await expect(bewegungStornieren({ ...b, typ: "zugang" })).rejects.toThrow(
      "Artikel nicht gefunden",
    );
    expect(await d.movements.count()).toBe(1);
  });
});
