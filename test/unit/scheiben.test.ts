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
