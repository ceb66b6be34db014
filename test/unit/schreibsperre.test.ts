import Dexie from "dexie";
import { beforeEach, describe, expect, it } from "vitest";
import { FEHLER_TEXTE } from "@/basis/fehler";
import { alsErsetzungMarkieren, arbeitAusfuehren, arbeitBeanspruchen } from "@/store/arbeiten";
import { bucheBestand } from "@/store/bestand";
import { alleDatenLoeschen } from "@/store/datenLoeschen";
import type { NorveltaDB } from "@/store/db";
import { setMeta } from "@/store/meta";
import { sicherungSchreiben, type SicherungsTabellen } from "@/store/sicherung";
import { artikelDatensatz } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

let d: NorveltaDB;
beforeEach(async () => {
  d = frischeDb();
  await d.articles.add(artikelDatensatz({ id: 1, artikelnummer: "VOR-1", menge: 1 }));
});

const NEU: SicherungsTabellen = {
  sections: [],
  articles: [artikelDatensatz({ id: 1, artikelnummer: "NACH-1", menge: 1 })],
  movements: [],
  inventuren: [],
  auftraege: [],
  kunden: [],
  werkzeuge: [],
  verleihe: [],
};

const artikel = async () =>
  (await d.articles.toArray()).map((a) => [a.artikelnummer, a.menge] as const);

// Writes a page may start on the data it shows, each on article 1.
const SCHREIBEN: [string, () => Promise<unknown>][] = [
  ["eine Buchung", () => bucheBestand(1, 5, "zugang")],
  ["eine Bearbeitung", () => d.articles.update(1, { name: "Geändert" })],
  ["ein neuer Datensatz", () => d.sections.add({ name: "Neu", farbe: "#fff" } as never)],
  ["ein Löschen", () => d.articles.delete(1)],
  ["ein Meta-Wert", () => setMeta("syncAn", "0")],
];

describe("Schreiben, während die Daten ersetzt werden", () => {
  it.each(["wiederherstellen", "cloudLaden", "loeschen"] as const)(
    "%s: jedes Schreiben wird abgelehnt, danach geht es wieder",
    async (art) => {
      const platz = arbeitBeanspruchen(d.name, art);
      for (const [, schreiben] of SCHREIBEN) {
        await expect(schreiben()).rejects.toThrow(FEHLER_TEXTE.datenWerdenErsetzt);
      }
      expect(await artikel()).toEqual([["VOR-1", 1]]);
      platz?.freigeben();
      await expect(bucheBestand(1, 5, "zugang")).resolves.toBe(6);
    },
  );

  it.each(["csvImport", "cloudSichern", "inventurAbschluss"] as const)(
    "%s ersetzt nichts: Buchungen gehen weiter",
    async (art) => {
      const platz = arbeitBeanspruchen(d.name, art);
      await expect(bucheBestand(1, 5, "zugang")).resolves.toBe(6);
      platz?.freigeben();
    },
  );

  it.each([
    ["die Wiederherstellung", "wiederherstellen", () => sicherungSchreiben(NEU)],
    ["das Löschen", "loeschen", () => alleDatenLoeschen()],
  ] as const)("%s selbst schreibt, eine Buchung mittendrin nicht", async (_, art, ersetzen) => {
    const buchung = { fehler: null as unknown };
    const lauf = arbeitAusfuehren(d.name, art, async () => {
      // Started once the replacement's transaction holds the tables: it waits behind it.
      const p = bucheBestand(1, 5, "zugang").catch((f: unknown) => (buchung.fehler = f));
      await ersetzen();
      await p;
    });
    await lauf;
    expect(buchung.fehler).toMatchObject({ grund: "datenWerdenErsetzt" });
    expect(await artikel()).toEqual(art === "loeschen" ? [] : [["NACH-1", 1]]);
  });

  it("eine Buchung, die hinter der Ersetzung wartet, ändert die neuen Daten auch danach nicht", async () => {
    let weiter: () => void = () => undefined;
    const gehalten = new Promise<void>((w) => (weiter = w));
    let buchung: Promise<unknown> = Promise.resolve();
    const lauf = arbeitAusfuehren(d.name, "wiederherstellen", () =>
      d.transaction("rw", d.articles, d.movements, async () => {
        alsErsetzungMarkieren();
        await d.articles.clear();
        // The booking's transaction is opened now and runs only once this one has committed
        // and the replacement has ended.
        buchung = Dexie.ignoreTransaction(() => bucheBestand(1, 5, "zugang")).then(
          () => null,
          (f: unknown) => f,
        );
        await Dexie.waitFor(gehalten);
        await d.articles.add(artikelDatensatz({ id: 1, artikelnummer: "NACH-1", menge: 1 }));
      }),
    );
    await new Promise((w) => setTimeout(w, 20));
    weiter();
    await lauf;
    expect(await buchung).toMatchObject({ grund: "datenWerdenErsetzt" });
    expect(await artikel()).toEqual([["NACH-1", 1]]);
    expect(await d.movements.count()).toBe(0);
  });

  it("eine Markierung außerhalb der ersetzenden Arbeit lässt nichts durch", async () => {
    const platz = arbeitBeanspruchen(d.name, "csvImport");
    const fremd = arbeitBeanspruchen(d.name + "-x", "wiederherstellen");
    await d.transaction("rw", d.articles, async () => {
      alsErsetzungMarkieren();
      await d.articles.update(1, { menge: 2 });
    });
    expect(await artikel()).toEqual([["VOR-1", 2]]);
    platz?.freigeben();
    fremd?.freigeben();
  });
});
