import { liveQuery } from "dexie";
import { afterEach, describe, expect, it } from "vitest";
import { inScheibenLesen } from "@/store/scheiben";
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

  it.each([
    ["unter dem kleinsten Schlüssel", 1],
    ["zwischen zwei Scheiben", 55],
    ["über dem größten Schlüssel", 500],
  ])("eine Live-Abfrage folgt einem neuen Satz %s", async (_, neu) => {
    const d = await mitSchluesseln(Array.from({ length: 40 }, (_, i) => (i + 1) * 10));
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
    await d.articles.add(artikelDatensatz({ id: neu, artikelnummer: `N-${neu}`, name: "Neu" }));
    await naechste;
    expect(laengen).toEqual([40, 41]);
  });
});
