import { liveQuery } from "dexie";
import { afterEach, describe, expect, it } from "vitest";
import { inScheibenLesen, nacheinanderLesen } from "@/store/scheiben";
import { artikelDatensatz } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

const aufraeumen: (() => void)[] = [];
afterEach(() => {
  for (const weg of aufraeumen.splice(0)) weg();
});

async function mitSchluesseln(ids: number[]) {
  const d = frischeDb();
  await d.articles.bulkAdd(
    ids.map((id) => artikelDatensatz({ id, artikelnummer: `A-${id}`, name: `Artikel ${id}` })),
  );
  return d;
}

describe("inScheibenLesen", () => {
  it.each<[string, number[], number]>([
    ["leer", [], 2],
    ["ein Satz", [7], 2],
    ["dicht, in Scheiben", Array.from({ length: 20 }, (_, i) => i + 1), 3],
    // Gaps leave slices empty; a slice's bounds must neither lose nor repeat a record.
    ["mit Lücken", [1, 2, 3, 50, 51, 99, 100, 101, 400, 1000], 2],
  ])("gibt dieselbe Liste wie toArray: %s", async (_, ids, scheibe) => {
    const d = await mitSchluesseln(ids);
    expect(await inScheibenLesen(d.articles, scheibe)).toEqual(await d.articles.toArray());
  });

  const vierzig = Array.from({ length: 40 }, (_, i) => (i + 1) * 10);
  it.each<[string, number[], number | undefined]>([
    ["unter dem kleinsten Schlüssel", vierzig, 1],
    ["zwischen zwei Scheiben", vierzig, 55],
    ["über dem größten Schlüssel", vierzig, 500],
    // A read of keys alone hears of no record that gets its key from the table.
    ["in einer leeren Tabelle, ohne eigenen Schlüssel", [], undefined],
    ["über dem größten Schlüssel, ohne eigenen Schlüssel", vierzig, undefined],
  ])("eine Live-Abfrage folgt einem neuen Satz %s", async (_, ids, neu) => {
    const d = await mitSchluesseln(ids);
    const laengen: number[] = [];
    let weiter: () => void = () => undefined;
    const abo = liveQuery(() =>
      d.transaction("r", d.articles, () => inScheibenLesen(d.articles, 5)),
    ).subscribe({
      next: (l) => {
        laengen.push(l.length);
        weiter();
      },
    });
    aufraeumen.push(() => abo.unsubscribe());
    await new Promise<void>((ok) => (weiter = ok));
    const naechste = new Promise<void>((ok) => (weiter = ok));
    const { id: _id, ...ohneId } = artikelDatensatz({ artikelnummer: "N-1", name: "Neu" });
    await d.articles.add(neu === undefined ? ohneId : { ...ohneId, id: neu });
    await naechste;
    expect(laengen).toEqual([ids.length, ids.length + 1]);
  });
});

describe("nacheinanderLesen", () => {
  // Weight by article number: "A-<id>" weighs 1, "S-<id>" (a heavy record) weighs 50.
  const gewicht = (a: { artikelnummer: string }) => (a.artikelnummer.startsWith("S") ? 50 : 1);

  async function lesen(
    ids: number[],
    schwer: (id: number) => boolean,
    ziel: number,
    ersteBreite?: number,
  ) {
    const d = frischeDb();
    await d.articles.bulkAdd(
      ids.map((id) => artikelDatensatz({ id, artikelnummer: `${schwer(id) ? "S" : "A"}-${id}` })),
    );
    const scheiben: number[][] = [];
    // Synchronous work between the reads: the one read-only transaction must hold throughout.
    await d.transaction("r", d.articles, () =>
      nacheinanderLesen(
        d.articles,
        gewicht,
        ziel,
        (s) => void scheiben.push(s.map((a) => a.id)),
        2,
        ersteBreite,
      ),
    );
    return { scheiben, alle: (await d.articles.toArray()).map((a) => a.id) };
  }

  it.each<[string, number[]]>([
    ["leer", []],
    ["ein Satz", [7]],
    ["dicht", Array.from({ length: 300 }, (_, i) => i + 1)],
    // Gaps leave key ranges empty; a range's bounds must neither lose nor repeat a record.
    ["mit Lücken", [1, 2, 3, 50, 51, 99, 100, 101, 400, 1000, 5000, 5001]],
    ["weit verstreut", Array.from({ length: 60 }, (_, i) => 1 + i * 997)],
  ])("gibt jeden Satz einmal, in Schlüsselfolge: %s", async (_, ids) => {
    const { scheiben, alle } = await lesen(ids, () => false, 20);
    expect(scheiben.flat()).toEqual(alle);
    expect(scheiben.every((s) => s.length > 0)).toBe(true);
  });

  it("liest schwere Sätze in kleinen Scheiben, sobald es sie kennt, auch nach vielen leichten", async () => {
    const ids = Array.from({ length: 400 }, (_, i) => i + 1);
    const { scheiben, alle } = await lesen(ids, (id) => id > 100, 100);
    expect(scheiben.flat()).toEqual(alle);
    // The first slice holds one record. Past the two slices requested before the first heavy
    // record was known, each slice of heavy records weighs about the aim.
    expect(scheiben[0]).toHaveLength(1);
    const schwere = scheiben.filter((s) => s[0] > 100).slice(2);
    expect(schwere.length).toBeGreaterThan(20);
    expect(Math.max(...schwere.map((s) => s.length))).toBeLessThanOrEqual(2);
  });

  it.each<[string, (id: number) => boolean, number, number[]]>([
    // Light records: the first slice as wide as asked, then a few growing ones.
    ["leichte Sätze", () => false, 10_000, [64, 256, 256, 424]],
    // Heavy from the first key on: the wide first slice, then slices of about the aim.
    ["schwere Sätze", () => true, 100, [64, 2, 2, 2]],
  ])("beginnt mit einer breiteren ersten Scheibe: %s", async (_, schwer, ziel, anfang) => {
    const ids = Array.from({ length: 1000 }, (_, i) => i + 1);
    const { scheiben, alle } = await lesen(ids, schwer, ziel, 64);
    expect(scheiben.flat()).toEqual(alle);
    expect(scheiben.slice(0, 4).map((s) => s.length)).toEqual(anfang);
  });
});
