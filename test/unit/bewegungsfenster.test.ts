import Dexie, { liveQuery, RangeSet } from "dexie";
import { afterEach, describe, expect, it, vi } from "vitest";
import { berechneEmpfehlungen } from "@/analysis/empfehlungen";
import { artikelAbonnieren, artikelAbwarten } from "@/store/artikelCache";
import { bucheBestand } from "@/store/bestand";
import {
  bewegungenAb,
  bewegungsfensterAbonnieren,
  bewegungsfensterVorlesen,
} from "@/store/bewegungsfenster";
import { datenbankErstellen, datenbankVerwenden, type NorveltaDB } from "@/store/db";
import { demoFuellen } from "@/store/demo";
import type { Bewegung } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { abfrageAbfangen, frischeDb } from "./hilfen";

const TAG = 86_400_000;
const JETZT = Date.now();
const BEGINN = new Date(JETZT - 10 * TAG);

const aufraeumen: (() => void)[] = [];
afterEach(() => {
  for (const weg of aufraeumen.splice(0)) weg();
  vi.useRealTimers();
});

function halten(d: NorveltaDB): void {
  aufraeumen.push(bewegungsfensterAbonnieren(d, () => undefined));
}

function bewegung(id: number, tageAlt: number, delta = -1): Bewegung {
  return {
    id,
    articleId: 1,
    label: "A-1 · Artikel 1",
    einheit: "Stück",
    delta,
    neuerBestand: 10,
    typ: "entnahme",
    notiz: "",
    von: "",
    createdAt: new Date(JETZT - tageAlt * TAG),
  };
}

/** What the `createdAt` index gives from `beginn` on. */
const ausDerTabelle = (d: NorveltaDB, beginn = BEGINN) =>
  d.movements.where("createdAt").aboveOrEqual(beginn).toArray();

/** Three movements in the window (ids 2, 3, 4) and one before it (id 1). */
async function mitBewegungen(): Promise<NorveltaDB> {
  const d = frischeDb();
  await d.movements.bulkAdd([bewegung(1, 20), bewegung(2, 5), bewegung(3, 3), bewegung(4, 1)]);
  return d;
}

describe("Bewegungsfenster", () => {
  // The last column: whether the notice names single keys, so that unchanged records are kept.
  it.each<[string, (d: NorveltaDB) => Promise<unknown>, boolean]>([
    ["eine Buchung", () => bucheBestand(1, -2, "entnahme"), true],
    ["add ohne Nummer", (d) => d.movements.add({ ...bewegung(0, 0), id: undefined }), true],
    ["bulkAdd", (d) => d.movements.bulkAdd([bewegung(10, 0), bewegung(11, 0.5)]), true],
    [
      "bulkAdd vieler Datensätze",
      (d) => d.movements.bulkAdd(Array.from({ length: 60 }, (_, i) => bewegung(100 + i, i / 10))),
      false,
    ],
    ["eine zurückdatierte Bewegung", (d) => d.movements.add(bewegung(9, 4)), true],
    ["eine Bewegung vor dem Fenster", (d) => d.movements.add(bewegung(9, 30)), true],
    ["gleiche Zeit, kleinere Nummer", (d) => d.movements.put({ ...bewegung(0, 1), id: 0 }), true],
    ["delete", (d) => d.movements.delete(3), true],
    [
      "update aus dem Fenster hinaus",
      (d) => d.movements.update(3, { createdAt: new Date(0) }),
      true,
    ],
    [
      "update ins Fenster hinein",
      (d) => d.movements.update(1, { createdAt: new Date(JETZT) }),
      true,
    ],
    ["clear", (d) => d.movements.clear(), false],
    ["Löschen über den Index", (d) => d.movements.where("createdAt").below(BEGINN).delete(), false],
    ["Löschen eines Bereichs", (d) => d.movements.where("id").between(2, 4).delete(), false],
  ])("übernimmt %s wie die Indexabfrage", async (_, schreiben, behalten) => {
    const d = await mitBewegungen();
    await d.articles.add(artikelDatensatz({ id: 1, menge: 10 }));
    halten(d);
    const vorher = await bewegungenAb(d, BEGINN);
    expect(vorher).toEqual(await ausDerTabelle(d));

    await schreiben(d);
    const nachher = await bewegungenAb(d, BEGINN);
    expect(nachher).toEqual(await ausDerTabelle(d));
    // Records that did not change are kept, not read again.
    if (behalten) expect(nachher.find((m) => m.id === 4)).toBe(vorher.find((m) => m.id === 4));
  });

  it("folgt Schreibvorgängen einer anderen Verbindung und Meldungen aus anderen Tabs", async () => {
    const d = await mitBewegungen();
    halten(d);
    await bewegungenAb(d, BEGINN);

    const anderer = datenbankErstellen(d.name);
    await anderer.movements.add({ ...bewegung(0, 0, -7), id: undefined });
    expect((await bewegungenAb(d, BEGINN)).map((m) => m.delta)).toEqual([-1, -1, -1, -7]);
    anderer.close();

    // Another tab writes past this page's Dexie; its notice arrives structured-cloned.
    await new Promise<void>((fertig, fehler) => {
      const t = d.backendDB().transaction("movements", "readwrite");
      t.objectStore("movements").put(bewegung(50, 0, -9));
      t.oncomplete = () => fertig();
      t.onerror = () => fehler(t.error);
    });
    expect((await bewegungenAb(d, BEGINN)).map((m) => m.id)).not.toContain(50);
    Dexie.on.storagemutated.fire(
      structuredClone({ [`idb://${d.name}/movements/`]: new RangeSet().addKey(50) }),
    );
    expect(await bewegungenAb(d, BEGINN)).toEqual(await ausDerTabelle(d));
  });

  it("verliert keine Bewegung, die während des ersten Lesens festgeschrieben wird", async () => {
    const d = frischeDb();
    const anderer = datenbankErstellen(d.name);
    let gehalten = false;
    abfrageAbfangen(d, "movements", async (echt, req) => {
      const ergebnis = await echt(req);
      if (!gehalten) {
        gehalten = true;
        await Dexie.ignoreTransaction(() => anderer.movements.add(bewegung(7, 0, -5)));
      }
      return ergebnis;
    });
    await d.movements.bulkAdd([bewegung(1, 2), bewegung(2, 1)]);

    halten(d);
    const stand = await bewegungenAb(d, BEGINN);
    expect(gehalten).toBe(true);
    // The first read may or may not have seen it; the notice brings it in either way.
    const danach = stand.some((m) => m.id === 7) ? stand : await bewegungenAb(d, BEGINN);
    expect(danach.map((m) => m.id)).toEqual([1, 2, 7]);
    anderer.close();
  });

  it("liest in Zeitscheiben genau, was die Indexabfrage liefert, auch an den Scheibengrenzen", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(JETZT);
    const d = frischeDb();
    // A record on every possible boundary: the window of ten days is cut into equal slices,
    // so every hour mark of the window is hit, twice at one time to test the id order.
    const zeiten = Array.from({ length: 241 }, (_, h) => BEGINN.getTime() + h * 3_600_000);
    const liste = zeiten.flatMap((t, i) => [
      { ...bewegung(2 * i + 10, 0), createdAt: new Date(t) },
      ...(i % 30 === 0 ? [{ ...bewegung(2 * i + 11, 0), createdAt: new Date(t) }] : []),
    ]);
    // Before the window; and a stored text, which the index sorts after every date.
    liste.push({ ...bewegung(1, 0), createdAt: new Date(BEGINN.getTime() - 1) });
    liste.push({ ...bewegung(2, 0), createdAt: "2026-01-01T00:00:00.000Z" as unknown as Date });
    await d.movements.bulkAdd(liste);
    halten(d);
    const gelesen = await bewegungenAb(d, BEGINN);
    expect(gelesen).toEqual(await ausDerTabelle(d));
    expect(gelesen.at(-1)?.id).toBe(2);
  });

  it("übergibt Vorgelesenes samt späteren Buchungen, ohne neu zu lesen", async () => {
    const d = frischeDb();
    let abfragen = 0;
    abfrageAbfangen(d, "movements", (echt, req) => {
      abfragen += 1;
      return echt(req);
    });
    await d.movements.bulkAdd([bewegung(1, 20), bewegung(2, 5), bewegung(3, 3), bewegung(4, 1)]);
    bewegungsfensterVorlesen(d, new Date(BEGINN.getTime() - TAG), 5000);
    await d.movements.add({ ...bewegung(0, 0), id: undefined });
    const gelesen = await bewegungenAb(d, BEGINN);
    // One read, in its eight time slices; the booking came in through its notice.
    expect(abfragen).toBe(8);
    expect(gelesen).toEqual(await ausDerTabelle(d));
    expect(gelesen).toHaveLength(4);
  });

  it("lässt Herausgefallenes los und liest für einen früheren Beginn neu", async () => {
    const d = await mitBewegungen();
    halten(d);
    expect((await bewegungenAb(d, BEGINN)).map((m) => m.id)).toEqual([2, 3, 4]);
    const spaeter = new Date(JETZT - 4 * TAG);
    expect((await bewegungenAb(d, spaeter)).map((m) => m.id)).toEqual([3, 4]);
    expect((await bewegungenAb(d, BEGINN)).map((m) => m.id)).toEqual([2, 3, 4]);
    const frueher = new Date(JETZT - 30 * TAG);
    expect(await bewegungenAb(d, frueher)).toEqual(await ausDerTabelle(d, frueher));
  });

  it("meldet einen Lesefehler und liest bei der nächsten Anfrage neu", async () => {
    const d = frischeDb();
    let scheitern = false;
    abfrageAbfangen(d, "movements", (echt, req) =>
      scheitern ? Promise.reject(new Error("kaputt")) : echt(req),
    );
    await d.movements.bulkAdd([bewegung(1, 2), bewegung(2, 1)]);
    halten(d);
    scheitern = true;
    await expect(bewegungenAb(d, BEGINN)).rejects.toThrow("kaputt");
    scheitern = false;
    expect(await bewegungenAb(d, BEGINN)).toEqual(await ausDerTabelle(d));
  });

  // Read in the live query's zone, every record would be cloned and noted by it: the first
  // reading of a large window then cost more than the read itself.
  it.each<[string, (d: NorveltaDB) => Promise<unknown[]>, (d: NorveltaDB) => Promise<unknown>]>([
    ["Bewegungen", (d) => bewegungenAb(d, BEGINN), (d) => d.movements.update(3, { notiz: "x" })],
    ["Artikel", (d) => artikelAbwarten(d), (d) => d.articles.update(1, { notiz: "x" })],
  ])(
    "%s: das erste Lesen aus einer Live-Abfrage heraus bindet sie nicht an die Datensätze",
    async (_, lesen, aendern) => {
      const d = await mitBewegungen();
      await d.articles.add(artikelDatensatz());
      let laeufe = 0;
      let erste: () => void = () => undefined;
      const da = new Promise<void>((ok) => (erste = ok));
      const abo = liveQuery(async () => {
        laeufe += 1;
        return (await lesen(d)).length;
      }).subscribe({ next: () => erste() });
      aufraeumen.push(() => abo.unsubscribe());
      await da;
      await aendern(d);
      await new Promise((ok) => setTimeout(ok, 100));
      expect(laeufe).toBe(1);
    },
  );
});

describe("Empfehlungen aus dem Speicher", () => {
  it("gleichen nach Buchungen hier und in einer anderen Verbindung den frisch gelesenen", async () => {
    const d = frischeDb();
    await demoFuellen();
    aufraeumen.push(artikelAbonnieren(d, () => undefined));
    halten(d);
    const anfang = await berechneEmpfehlungen();

    // Every article below its minimum: another hint text, which a stale snapshot would miss.
    const artikel = await artikelAbwarten(d);
    for (const a of artikel) if (a.menge > 0) await bucheBestand(a.id, -a.menge, "entnahme");
    const anderer = datenbankErstellen(d.name);
    await anderer.transaction("rw", [anderer.articles, anderer.movements], async () => {
      await anderer.articles.update(artikel[0].id, { menge: 500 });
      await anderer.movements.add({
        ...bewegung(0, 0, 500),
        articleId: artikel[0].id,
        id: undefined,
      });
    });
    anderer.close();

    const ausSpeicher = await berechneEmpfehlungen();
    expect(ausSpeicher).not.toEqual(anfang);
    datenbankVerwenden(datenbankErstellen(d.name));
    expect(ausSpeicher).toEqual(await berechneEmpfehlungen());
  });
});
