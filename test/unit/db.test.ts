import Dexie from "dexie";
import { forceCloseDatabase } from "fake-indexeddb";
import { describe, expect, it, vi } from "vitest";
import {
  datenbankErstellen,
  datenbankNameWaehlen,
  datenbankVerwenden,
  istVerbindungVerloren,
  sindDatenNeuer,
  verbindungVerlorenAbonnieren,
} from "@/store/db";
import { getMeta, setMeta } from "@/store/meta";
import { aktuellerNutzerName } from "@/store/nutzer";
import { SCHEMA_VERSIONEN } from "@/store/schema";
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import { datenbestand, datenbestandLesen } from "./fixtures/datenbestand";
import { frischeDb } from "./hilfen";

function speicher(werte: Record<string, string>) {
  return { getItem: (k: string) => werte[k] ?? null };
}

describe("Datenbank der Identität", () => {
  it.each([
    [{ "norvelta.aktiv": "0a1b2c3d4e5f", "norvelta.demo": "1" }, "norvelta-k0a1b2c3d4e5f"],
    [{ "norvelta.demo": "1" }, "norvelta-demo"],
    [{ "norvelta.demo": "true" }, "quandor"],
    [{ "norvelta.demo": "0" }, "quandor"],
    [{ "norvelta.aktiv": "", "norvelta.demo": "1" }, "norvelta-demo"],
    [{}, "quandor"],
  ])("%j → %s", (werte, name) => {
    expect(datenbankNameWaehlen(speicher(werte))).toBe(name);
  });

  it("fällt auf quandor zurück, wenn der Speicher nicht lesbar ist", () => {
    const kaputt = {
      getItem: () => {
        throw new Error("SecurityError");
      },
    };
    expect(datenbankNameWaehlen(kaputt)).toBe("quandor");
  });
});

describe("Schema", () => {
  it("legt eine neue Datenbank direkt in Version 9 mit zehn Tabellen an", async () => {
    const d = frischeDb();
    await d.open();
    expect(d.verno).toBe(9);
    expect(d.tables.map((t) => t.name).sort()).toEqual(
      [
        "articles",
        "auftraege",
        "dokumente",
        "inventuren",
        "kunden",
        "meta",
        "movements",
        "sections",
        "verleihe",
        "werkzeuge",
      ].sort(),
    );
    d.close();
  });

  it("hebt eine Datenbank der Version 2 auf Version 9", async () => {
    const name = `alt-${Math.random()}`;
    const alt = new Dexie(name);
    alt.version(1).stores({
      sections: "++id, name",
      articles: "++id, artikelnummer, name, sectionId",
      movements: "++id, articleId, typ, createdAt",
      inventuren: "++id, finishedAt",
    });
    alt.version(2).stores({ meta: "key" });
    const angelegt = new Date("2024-03-01T10:00:00Z");
    await alt.table("articles").bulkAdd([
      { artikelnummer: "A", name: "mit Preis", preis: 3.5, menge: 1, createdAt: angelegt },
      { artikelnummer: "B", name: "ohne Preis", preis: null, menge: 1, createdAt: angelegt },
      { artikelnummer: "C", name: "kaputtes Datum", preis: 2, menge: 1, createdAt: "kein Datum" },
    ]);
    await alt.table("movements").bulkAdd([
      { articleId: 1, delta: 1 },
      { articleId: 1, delta: 2, von: "Eva" },
    ]);
    alt.close();

    const neu = datenbankErstellen(name);
    const [a, b, c] = await neu.articles.orderBy("id").toArray();
    expect(a).toMatchObject({
      ekPreis: 3.5,
      vkPreis: null,
      lieferant: "",
      masse: "",
      gewicht: null,
      bild: null,
      preisHistorie: [{ datum: angelegt.toISOString(), ekPreis: 3.5 }],
    });
    expect(a).not.toHaveProperty("preis");
    expect(b).toMatchObject({ ekPreis: null, preisHistorie: [] });
    // An unreadable creation time must not block the upgrade: it counts as "now".
    expect(c.preisHistorie?.[0].ekPreis).toBe(2);
    expect(Number.isNaN(Date.parse(c.preisHistorie?.[0].datum ?? ""))).toBe(false);
    expect((await neu.movements.orderBy("id").toArray()).map((m) => m.von)).toEqual(["", "Eva"]);
    expect(neu.verno).toBe(9);
    expect(await neu.auftraege.count()).toBe(0);
    neu.close();
  });

  it("lässt eine Datenbank der Version 4 unverändert und fügt nur Tabellen hinzu", async () => {
    const name = `v4-${Math.random()}`;
    const alt = new Dexie(name);
    alt.version(4).stores({
      sections: "++id, name",
      articles: "++id, artikelnummer, name, sectionId",
      movements: "++id, articleId, typ, createdAt",
      inventuren: "++id, finishedAt",
      meta: "key",
    });
    const artikel = {
      artikelnummer: "A",
      name: "x",
      ekPreis: 1,
      preisHistorie: [{ datum: "2020-01-01T00:00:00.000Z", ekPreis: 1 }],
    };
    await alt.table("articles").add(artikel);
    alt.close();
    const neu = datenbankErstellen(name);
    expect(await neu.articles.get(1)).toEqual({ ...artikel, id: 1 });
    expect(neu.tables.map((t) => t.name)).toContain("dokumente");
    neu.close();
  });
});

describe("Daten einer anderen Programmversion", () => {
  /** A database as a release with `versionen` leaves it, holding `daten`. */
  async function geschrieben(versionen: typeof SCHEMA_VERSIONEN, daten = datenbestand()) {
    const name = `version-${Math.random()}`;
    const d = new Dexie(name);
    for (const v of versionen) d.version(v.version).stores(v.stores);
    await d.transaction("rw", d.tables, async () => {
      for (const [tabelle, liste] of Object.entries(daten)) await d.table(tabelle).bulkAdd(liste);
      await d.table("meta").put({ key: "briefkopf", wert: "Muster GmbH" });
    });
    d.close();
    return name;
  }

  /** What the browser holds under `name`, read without declaring any version. */
  async function roh(name: string) {
    const d = new Dexie(name);
    await d.open();
    const stand = {
      version: d.backendDB().version,
      datensaetze: Object.fromEntries(
        await Promise.all(d.tables.map(async (t) => [t.name, await t.toArray()] as const)),
      ),
    };
    d.close();
    return stand;
  }

  it("hebt die Daten der Version 8 auf 9 und lässt jeden Datensatz, Fotos und Dokumente unverändert", async () => {
    const name = await geschrieben(SCHEMA_VERSIONEN.slice(0, -1));
    const vorher = await roh(name);
    expect(vorher.version).toBe(80);

    const neu = datenbankErstellen(name);
    expect(await datenbestandLesen(neu)).toEqual(datenbestand());
    expect(await neu.meta.toArray()).toEqual([{ key: "briefkopf", wert: "Muster GmbH" }]);
    neu.close();
    expect(await roh(name)).toEqual({ ...vorher, version: 90 });
    expect(sindDatenNeuer()).toBe(false);
  });

  it("öffnet Daten, deren Schema Dexie selbst ausgebessert hat (Version 9.1), wie die eigenen", async () => {
    const name = await geschrieben([...SCHEMA_VERSIONEN, { version: 9.1, stores: {} }]);
    const d = datenbankErstellen(name);
    expect(await datenbestandLesen(d)).toEqual(datenbestand());
    d.close();
  });

  it.each([10, 14])(
    "öffnet die Daten einer neueren Version (%i) nicht und ändert nichts daran",
    async (version) => {
      const name = await geschrieben([...SCHEMA_VERSIONEN, { version, stores: {} }]);
      const vorher = await roh(name);

      const d = datenbankErstellen(name);
      await expect(d.open()).rejects.toThrow(FEHLER_TEXTE.datenbankNeuer);
      // The frame shows it in place of any page, whatever that page waits for.
      expect(sindDatenNeuer()).toBe(true);
      // What a page reads fails with the same German text, for the frame to show.
      const lesen = await d.articles.toArray().then(
        () => null,
        (e: unknown) => e,
      );
      expect(fehlerText(lesen)).toBe(FEHLER_TEXTE.datenbankNeuer);
      d.close();
      expect(await roh(name)).toEqual(vorher);
    },
  );
});

describe("Meta und handelnder Nutzer", () => {
  it("liest null für fehlende Schlüssel und überschreibt beim zweiten setMeta", async () => {
    const d = frischeDb();
    expect(await getMeta("syncAn")).toBeNull();
    await setMeta("briefkopf", "eins");
    await setMeta("briefkopf", "zwei");
    expect(await getMeta("briefkopf")).toBe("zwei");
    expect(await d.meta.count()).toBe(1);
  });

  it.each([
    [
      "aktives Konto mit Name",
      { aktiv: "k1", konten: [{ id: "k1", name: "Eva", email: "e@x.example" }] },
      null,
      "Eva",
    ],
    [
      "aktives Konto ohne Name",
      { aktiv: "k1", konten: [{ id: "k1", name: "", email: "e@x.example" }] },
      null,
      "e@x.example",
    ],
    ["entferntes Konto → Meta", { aktiv: "weg", konten: [] }, { name: "Alt", email: "" }, "Alt"],
    ["Meta ohne Name und E-Mail", {}, { name: "", email: "" }, ""],
    ["Meta kein JSON", {}, "{kaputt", ""],
    ["nichts", {}, null, ""],
  ])("%s", async (_fall, speicherWerte, meta, erwartet) => {
    frischeDb();
    const { aktiv, konten } = speicherWerte as { aktiv?: string; konten?: unknown[] };
    if (aktiv) localStorage.setItem("norvelta.aktiv", aktiv);
    if (konten) localStorage.setItem("norvelta.konten", JSON.stringify(konten));
    if (meta !== null)
      await setMeta("konto", typeof meta === "string" ? meta : JSON.stringify(meta));
    expect(await aktuellerNutzerName()).toBe(erwartet);
  });

  it("liefert bei einem Datenbankfehler den leeren Text", async () => {
    const d = frischeDb();
    d.close();
    await d.delete();
    datenbankVerwenden(d);
    expect(await aktuellerNutzerName()).toBe("");
  });
});

// As the browser closes a connection whose storage failed (the "close" event fires).
function schliessenErzwingen(d: Dexie) {
  (forceCloseDatabase as unknown as (verbindung: IDBDatabase) => void)(d.backendDB());
}

describe("Verbindung, die der Browser schließt", () => {
  // One test: the signal belongs to the page load and never goes back.
  it("meldet nur das erzwungene Schließen, auch nach einem Wiederöffnen, und nur einmal", async () => {
    const hoerer = vi.fn();
    const ende = verbindungVerlorenAbonnieren(hoerer);
    const d = frischeDb();
    await d.meta.put({ key: "a", wert: "1" });
    // The program's own close and a new open are no failure.
    d.close({ disableAutoOpen: false });
    await d.meta.put({ key: "b", wert: "2" });
    expect(istVerbindungVerloren()).toBe(false);

    // The connection of the second open is watched too.
    schliessenErzwingen(d);
    await vi.waitFor(() => expect(hoerer).toHaveBeenCalledTimes(1));
    expect(istVerbindungVerloren()).toBe(true);

    const zweite = frischeDb();
    await zweite.open();
    schliessenErzwingen(zweite);
    await new Promise((r) => setTimeout(r, 0));
    expect(hoerer).toHaveBeenCalledTimes(1);
    ende();
  });
});
