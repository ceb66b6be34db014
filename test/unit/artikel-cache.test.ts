import { isDeepStrictEqual } from "node:util";
import Dexie, { RangeSet, type DBCoreTable } from "dexie";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  aktuelleFotoQuelle,
  artikelAbonnieren,
  artikelStand,
  artikelVorlesen,
  betroffeneArtikel,
  ohneFotoBytes,
  type ArtikelImSpeicher,
} from "@/store/artikelCache";
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, type NorveltaDB } from "@/store/db";
import { fotoMarke, type Dateiinhalt } from "@/basis/datei";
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

/** A photo of `groesse` bytes drawn from `saat`: same size, other content for another seed. */
function foto(saat: number, groesse = 4096): Dateiinhalt {
  const bytes = new Uint8Array(groesse);
  for (let i = 0; i < groesse; i++) bytes[i] = (i * 31 + saat * 17 + ((i * saat) >> 3)) & 0xff;
  return { typ: "image/jpeg", bytes: bytes.buffer };
}

/** Whether `wert` holds file bytes anywhere: a buffer, a view or a Blob. */
function haeltBytes(wert: unknown): boolean {
  if (wert instanceof ArrayBuffer || ArrayBuffer.isView(wert) || wert instanceof Blob) return true;
  if (typeof wert !== "object" || wert === null || wert instanceof Date) return false;
  return Object.values(wert).some(haeltBytes);
}

describe("Fotos im Artikel-Cache", () => {
  const blob = () => new Blob([new Uint8Array([1, 2, 3])], { type: "image/png" });
  it.each<[string, () => Artikel["bild"]]>([
    ["Inhalt", () => foto(1)],
    ["Blob früherer Versionen", blob],
    ["kein Foto", () => null],
  ])(
    "hält vom Foto (%s) nur die Marke, beim ersten Lesen wie nach einer Änderung",
    async (_, bild) => {
      const d = frischeDb();
      await d.articles.bulkAdd([
        artikelDatensatz({ id: 1, bild: bild() }),
        artikelDatensatz({ id: 2, artikelnummer: "A-2", bild: bild() }),
      ]);
      const f = folgen(d);
      const erst = await f.abgeglichen();
      await d.articles.update(2, { menge: 3 });
      const dann = await f.abgeglichen();
      expect(dann[1].menge).toBe(3);

      const gespeichert = (await d.articles.toArray()).map((a) => a.bild);
      for (const stand of [erst, dann]) {
        expect(haeltBytes(stand)).toBe(false);
        expect(stand.map((a) => a.bild)).toEqual(gespeichert.map(fotoMarke));
      }
      // The bytes stay on disk and are read by id.
      expect(await aktuelleFotoQuelle().lesen([2, 1, 99])).toEqual([
        gespeichert[1],
        gespeichert[0],
        null,
      ]);
    },
  );

  it("gibt einem geänderten Foto eine neue Marke, einer Buchung nicht", async () => {
    const d = frischeDb();
    await d.articles.bulkAdd([artikelDatensatz({ id: 1, bild: foto(1) })]);
    const f = folgen(d);
    const marke = async () => (await f.abgeglichen())[0].bild;
    const erste = await marke();
    expect(erste).toMatchObject({ typ: "image/jpeg", groesse: 4096 });

    await bucheBestand(1, 5, "zugang");
    expect(await marke()).toEqual(erste);

    // Another photo of the same size and type.
    await d.articles.update(1, { bild: foto(2) });
    const zweite = await marke();
    expect(zweite).not.toEqual(erste);

    await d.articles.update(1, { bild: null });
    expect(await marke()).toBeNull();
  });
});

describe("fotoMarke", () => {
  it.each<[string, unknown, unknown, boolean]>([
    ["gleicher Inhalt, andere Puffer", foto(1), foto(1), true],
    ["anderer Inhalt gleicher Größe", foto(1), foto(2), false],
    ["anderer Typ", foto(1), { ...foto(1), typ: "image/png" }, false],
    ["ein Byte mehr", foto(1, 4096), foto(1, 4097), false],
    ["ein einziges Byte", foto(1, 1), foto(2, 1), false],
    ["leer", foto(1, 0), foto(2, 0), true],
  ])("%s", (_, a, b, gleich) => {
    expect(isDeepStrictEqual(fotoMarke(a), fotoMarke(b))).toBe(gleich);
  });

  it.each<[string, unknown]>([
    ["null", null],
    ["eine Marke", { typ: "image/jpeg", groesse: 3, marke: "x" }],
    ["ein Text", "data:image/png;base64,AAAA"],
  ])("ist für %s keine Datei", (_, wert) => {
    expect(fotoMarke(wert)).toBeNull();
  });
});
