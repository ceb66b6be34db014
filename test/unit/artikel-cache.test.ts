import { isDeepStrictEqual } from "node:util";
import Dexie, { RangeSet, type DBCoreTable } from "dexie";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  artikelAbonnieren,
  artikelStand,
  artikelVorlesen,
  betroffeneArtikel,
  ohneFotoBytes,
  type ArtikelImSpeicher,
} from "@/store/artikelCache";
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, type NorveltaDB } from "@/store/db";
import type { Artikel } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { abfrageAbfangen, frischeDb } from "./hilfen";

const aufraeumen: (() => void)[] = [];
afterEach(() => {
  for (const weg of aufraeumen.splice(0)) weg();
});

function datensatz(id: number, menge = 0): Artikel {
  return artikelDatensatz({ id, artikelnummer: `A-${id}`, name: `Artikel ${id}`, menge });
}

/** Follows the cache of `d`; `abgeglichen()` waits for a snapshot that equals the table. */
function folgen(d: NorveltaDB) {
  let weiter: (() => void) | undefined;
  aufraeumen.push(artikelAbonnieren(d, () => weiter?.()));
  return {
    async abgeglichen(): Promise<ArtikelImSpeicher[]> {
      // Room for a busy machine: this waits for the cache, it does not time it.
      const frist = Date.now() + 10_000;
      for (;;) {
        const soll = (await d.articles.toArray()).map(ohneFotoBytes);
        const stand = artikelStand(d);
        if (stand && isDeepStrictEqual(stand, soll)) return stand;
        if (Date.now() > frist) {
          expect(stand).toEqual(soll);
          throw new Error("Stand nicht abgeglichen");
        }
        await new Promise<void>((ok) => {
          weiter = ok;
          setTimeout(ok, 50);
        });
      }
    },
  };
}

describe("betroffene Artikel einer Änderungsmeldung", () => {
  const teil = "idb://lager/articles/";
  it.each([
    ["einzelne Schlüssel", { [teil]: new RangeSet().addKeys([3, 1, 2]) }, [1, 2, 3]],
    ["ein Bereich", { [teil]: new RangeSet(1, 5) }, "alles"],
    ["die ganze Tabelle", { [teil]: new RangeSet(-Infinity, [[]]) }, "alles"],
    ["nur andere Tabellen", { "idb://lager/movements/": new RangeSet().addKey(1) }, "nichts"],
    ["eine andere Datenbank", { "idb://anders/articles/": new RangeSet().addKey(1) }, "nichts"],
    ["eine leere Menge", { [teil]: new RangeSet() }, "nichts"],
    ["alles neu", { all: new RangeSet(-Infinity, [[]]) }, "alles"],
  ])("%s", (_, teile, erwartet) => {
    // Other tabs deliver the sets structured-cloned, without RangeSet's prototype.
    for (const meldung of [teile, structuredClone(teile)]) {
      const b = betroffeneArtikel(meldung, "lager");
      expect(Array.isArray(b) ? [...b].sort((x, y) => x - y) : b).toEqual(erwartet);
    }
  });
});

describe("Artikel-Cache", () => {
  it.each<[string, (d: NorveltaDB) => Promise<unknown>, number[]]>([
    ["put", (d) => d.articles.put(datensatz(20, 7)), [10, 30]],
    ["update", (d) => d.articles.update(20, { menge: 7 }), [10, 30]],
    [
      "add mit neuer Nummer",
      (d) => d.articles.add({ ...datensatz(0), id: undefined }),
      [10, 20, 30],
    ],
    ["put mit kleinerer neuer Nummer", (d) => d.articles.put(datensatz(15, 1)), [10, 20, 30]],
    ["delete", (d) => d.articles.delete(20), [10, 30]],
    ["bulkDelete", (d) => d.articles.bulkDelete([10, 30]), [20]],
    [
      "bulkAdd weniger Datensätze",
      (d) => d.articles.bulkAdd([datensatz(40), datensatz(41)]),
      [10, 20, 30],
    ],
    [
      // The notice names the new keys in no particular order; the snapshot stays in key order.
      "mehrere neue Nummern in einer Transaktion",
      (d) => d.articles.bulkAdd([41, 45, 43, 42, 44].map((id) => datensatz(id))),
      [10, 20, 30],
    ],
    [
      "bulkAdd vieler Datensätze",
      (d) => d.articles.bulkAdd(Array.from({ length: 60 }, (_, i) => datensatz(100 + i))),
      [],
    ],
    ["clear", (d) => d.articles.clear(), []],
    ["Buchung", () => bucheBestand(20, 5, "zugang"), [10, 30]],
    [
      "dieselbe Nummer zweimal in einer Transaktion",
      (d) =>
        d.transaction("rw", d.articles, async () => {
          await d.articles.update(20, { menge: 1 });
          await d.articles.update(20, { menge: 2 });
        }),
      [10, 30],
    ],
    [
      "abgebrochene Transaktion, danach eine Änderung",
      async (d) => {
        await d
          .transaction("rw", d.articles, async () => {
            await d.articles.update(10, { menge: 99 });
            throw new Error("abgebrochen");
          })
          .catch(() => undefined);
        await d.articles.update(20, { menge: 3 });
      },
      [10, 30],
    ],
  ])("übernimmt %s und behält unveränderte Datensätze", async (_, schreiben, unveraendert) => {
    const d = frischeDb();
    await d.articles.bulkAdd([datensatz(10), datensatz(20), datensatz(30)]);
    const f = folgen(d);
    expect(artikelStand(d)).toBeUndefined();
    const vorher = await f.abgeglichen();

    await schreiben(d);
    const nachher = await f.abgeglichen();

    expect(nachher).not.toBe(vorher);
    for (const id of unveraendert) {
      expect(nachher.find((a) => a.id === id)).toBe(vorher.find((a) => a.id === id));
    }
  });

  it("liest eine große Tabelle in Scheiben vollständig und in Schlüsselfolge", async () => {
    const d = frischeDb();
    // Keys from 1 to 20,000 make eight slices; records sit on every 625th key and its two
    // neighbours, so every slice boundary and each key beside it holds a record.
    const ids = [
      1,
      ...Array.from({ length: 32 }, (_, k) => [625 * (k + 1) - 1, 625 * (k + 1), 625 * (k + 1) + 1])
        .flat()
        .filter((id) => id <= 20_000),
    ];
    expect(ids.at(-1)).toBe(20_000);
    await d.articles.bulkAdd(ids.map((id) => datensatz(id)));
    const stand = await folgen(d).abgeglichen();
    expect(stand.map((a) => a.id)).toEqual(ids);
  });

  it("verliert keine Änderung, die während des ersten Lesens festgeschrieben wird", async () => {
    const d = frischeDb();
    // Another connection, as from a second tab, writes while the first full read is under way.
    const anderer = datenbankErstellen(d.name);
    let gehalten = false;
    abfrageAbfangen(d, "articles", async (echt, req) => {
      const ergebnis = await echt(req);
      if (!gehalten) {
        gehalten = true;
        await Dexie.ignoreTransaction(() => anderer.articles.update(1, { menge: 99 }));
      }
      return ergebnis;
    });
    await d.articles.bulkAdd([datensatz(1), datensatz(2)]);

    const f = folgen(d);
    const stand = await f.abgeglichen();
    expect(gehalten).toBe(true);
    expect(stand.map((a) => a.menge)).toEqual([99, 0]);
    anderer.close();
  });

  it("lässt den Stand nach dem letzten Abmelden los und liest beim nächsten neu", async () => {
    const d = frischeDb();
    await d.articles.bulkAdd([datensatz(1)]);
    const weg = artikelAbonnieren(d, () => undefined);
    const f = folgen(d);
    await f.abgeglichen();
    weg();
    aufraeumen.splice(0).forEach((w) => w());
    await new Promise((ok) => setTimeout(ok, 10));
    expect(artikelStand(d)).toBeUndefined();

    // Changes while nobody follows are read with the next full read.
    await d.articles.update(1, { menge: 4 });
    const stand = await folgen(d).abgeglichen();
    expect(stand[0].menge).toBe(4);
  });

  it("liest vor dem ersten Leser vor, übergibt ohne zweites Lesen und lässt nach der Frist los", async () => {
    const d = frischeDb();
    await d.articles.bulkAdd([datensatz(1), datensatz(2)]);
    let lesungen = 0;
    d.use({
      stack: "dbcore",
      name: "lesungenZaehlen",
      create: (core) => ({
        ...core,
        table: (name): DBCoreTable => {
          const t = core.table(name);
          if (name !== "articles") return t;
          return {
            ...t,
            query: (req) => {
              if (req.values) lesungen += 1;
              return t.query(req);
            },
          };
        },
      }),
    });
    artikelVorlesen(500);
    await vi.waitFor(() => expect(artikelStand(d)?.map((a) => a.id)).toEqual([1, 2]));
    const gelesen = lesungen;

    // A page that mounts within the time takes the articles over and keeps them after it.
    const weg = artikelAbonnieren(d, () => undefined);
    expect(artikelStand(d)?.map((a) => a.id)).toEqual([1, 2]);
    await new Promise((ok) => setTimeout(ok, 550));
    expect(artikelStand(d)?.map((a) => a.id)).toEqual([1, 2]);
    expect(lesungen).toBe(gelesen);
    weg();

    // Without a reader the articles are let go once the time is up.
    artikelVorlesen(20);
    await new Promise((ok) => setTimeout(ok, 60));
    expect(artikelStand(d)).toBeUndefined();
  });
});
