// The assistant's tools on one small data set: each call's JSON text, the refusals, and what the
// writing tools leave in the database.
import { beforeEach, describe, expect, it } from "vitest";
import { fuehreToolAus } from "@/ai/ausfuehren";
import { kiTools } from "@/ai/tools";
import { berechneEmpfehlungen } from "@/analysis/empfehlungen";
import type { NorveltaDB } from "@/store/db";
import { festeUhr, frischeDb } from "./hilfen";
import { JETZT, kiDatenFuellen, vor } from "./fixtures/ki";

let d: NorveltaDB;

festeUhr(JETZT);

beforeEach(async () => {
  d = frischeDb();
  await kiDatenFuellen(d);
});

const tool = async (name: string, eingabe: unknown = {}) =>
  JSON.parse(await fuehreToolAus(name, eingabe)) as unknown;

/** The tool's text must be exactly the JSON of `erwartet`, fields in this order. */
async function pruefen(name: string, eingabe: unknown, erwartet: unknown) {
  expect(await fuehreToolAus(name, eingabe)).toBe(JSON.stringify(erwartet));
}

async function zaehlen() {
  const [sektionen, artikel, bewegungen] = await Promise.all([
    d.sections.count(),
    d.articles.count(),
    d.movements.count(),
  ]);
  return { sektionen, artikel, bewegungen };
}

const R1001 = "R-1001 · Kupferrohr 15 mm";
const R1002 = "R-1002 · Kupferrohr 22 mm";
const K4001 = "K-4001 · Kabel NYM 3x1,5";

describe("Tool-Definitionen", () => {
  it("sind 18 in fester Reihenfolge, jede mit required und ohne Vorgaben oder Grenzen", () => {
    expect(kiTools.map((t) => t.name)).toEqual([
      "sektion_anlegen",
      "artikel_anlegen",
      "bestand_buchen",
      "artikel_suchen",
      "lagerstatus",
      "bestellvorschlaege",
      "lagerleiter_bericht",
      "umsatz_analyse",
      "preis_entwicklung",
      "laufweg_analyse",
      "auftraege_uebersicht",
      "werkzeug_uebersicht",
      "wo_liegt",
      "artikel_historie",
      "knappheits_prognose",
      "ladenhueter",
      "bestellung_vorbereiten",
      "empfehlungen",
    ]);
    for (const t of kiTools) {
      expect(Object.keys(t)).toEqual(["name", "description", "input_schema"]);
      expect(Object.keys(t.input_schema)).toEqual(["type", "properties", "required"]);
      for (const feld of Object.values(t.input_schema.properties)) {
        expect(Object.keys(feld)).toEqual(["type", "description"]);
      }
      for (const r of t.input_schema.required) expect(t.input_schema.properties).toHaveProperty(r);
    }
    const lagerstatus = kiTools[4].input_schema;
    expect(lagerstatus).toEqual({ type: "object", properties: {}, required: [] });
    expect(kiTools[1].input_schema.required).toEqual(["name", "sektion"]);
    expect(Object.keys(kiTools[1].input_schema.properties)).toEqual([
      "name",
      "sektion",
      "artikelnummer",
      "menge",
      "einheit",
      "mindestbestand",
      "lagerort",
      "ekPreis",
      "vkPreis",
      "lieferant",
    ]);
  });

  it.each([
    // Typographic characters the model reads as written: U+2212, ×, ≈, →, en dashes, ASCII quotes.
    ["umsatz_analyse", "Gewinn (Menge × (VK \u2212 EK))"],
    ["umsatz_analyse", "(Entnahme ≈ Verkauf/Verbrauch)"],
    ["laufweg_analyse", "(Tor → Regale, gewichtet"],
    ["bestellvorschlaege", "nachbestellt werden sollten \u2013 mit Lieferant"],
    ["sektion_anlegen", 'z. B. "Rohre" oder "Platten"'],
    ["artikel_suchen", "bevor du Fragen zum Bestand beantwortest."],
  ])("%s beschreibt sich wörtlich: %s", (name, teil) => {
    expect(kiTools.find((t) => t.name === name)?.description).toContain(teil);
  });
});

describe("Weigerungen schreiben nichts", () => {
  it.each([
    ["sektion_anlegen", {}, "Bitte einen Namen angeben."],
    ["sektion_anlegen", { name: "  " }, "Bitte einen Namen angeben."],
    ["artikel_anlegen", { name: "Muffe" }, "Bitte Name und Sektion angeben."],
    ["artikel_anlegen", { name: null, sektion: "Neu" }, "Bitte Name und Sektion angeben."],
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", menge: "5 m" },
      "Bitte für menge eine Zahl angeben.",
    ],
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", menge: Infinity },
      "Bitte für menge eine Zahl angeben.",
    ],
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", menge: -1 },
      "Bitte einen Anfangsbestand von 0 oder mehr angeben.",
    ],
    // A blank text is no number, although Number("") is 0.
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", ekPreis: "" },
      "Bitte für ekPreis eine Zahl angeben.",
    ],
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", mindestbestand: true },
      "Bitte für mindestbestand eine Zahl angeben.",
    ],
    [
      "artikel_anlegen",
      { name: "Muffe", sektion: "Neu", vkPreis: "1,5" },
      "Bitte für vkPreis eine Zahl angeben.",
    ],
    ["bestand_buchen", { artikel: " ", delta: -1 }, "Bitte Artikelnummer oder Namen angeben."],
    ["bestand_buchen", { artikel: "R-1001" }, "Bitte für delta eine Zahl angeben."],
    ["bestand_buchen", { artikel: "R-1001", delta: null }, "Bitte für delta eine Zahl angeben."],
    ["bestand_buchen", { artikel: "R-1001", delta: "5 m" }, "Bitte für delta eine Zahl angeben."],
    [
      "bestand_buchen",
      { artikel: "R-1001", delta: -Infinity },
      "Bitte für delta eine Zahl angeben.",
    ],
    ["bestand_buchen", { artikel: " R-1001", delta: 1 }, 'Kein Artikel zu " R-1001" gefunden.'],
    ["artikel_historie", { artikel: "" }, "Bitte Artikelnummer oder Namen angeben."],
    ["artikel_historie", { artikel: "xyz" }, 'Kein Artikel zu "xyz" gefunden.'],
    ["wo_liegt", {}, "Bitte Artikelnummer oder Namen angeben."],
    ["wo_liegt", { artikel: " xyz " }, 'Kein Artikel zu " xyz " gefunden.'],
    ["rate_mal", {}, "Unbekanntes Tool: rate_mal"],
  ])("%s %j → %s", async (name, eingabe, fehler) => {
    const vorher = await zaehlen();
    await pruefen(name, eingabe, { fehler });
    expect(await zaehlen()).toEqual(vorher);
  });

  it.each([
    ["bestand_buchen", { artikel: "kupferrohr", delta: 1 }],
    ["artikel_historie", { artikel: " Kupferrohr " }],
  ])("%s mit mehreren Treffern verweigert und nennt sie", async (name, eingabe) => {
    const vorher = await zaehlen();
    await pruefen(name, eingabe, {
      fehler: "Mehrere Artikel gefunden – bitte präzisieren.",
      treffer: [R1001, R1002],
    });
    expect(await zaehlen()).toEqual(vorher);
  });
});

describe("Schreibende Tools", () => {
  it("sektion_anlegen nutzt eine gleichnamige Sektion ohne Rücksicht auf Groß- und Kleinschreibung", async () => {
    await pruefen("sektion_anlegen", { name: "ROHRE" }, { ok: true, sektionId: 1, name: "ROHRE" });
    await pruefen("sektion_anlegen", { name: "Eisen" }, { ok: true, sektionId: 3, name: "Eisen" });
    expect((await d.sections.get(3))?.farbe).toBe("#a78bfa");
  });

  it("artikel_anlegen legt Sektion, Artikel und Zugang an; Zahlen dürfen als Text kommen", async () => {
    await pruefen(
      "artikel_anlegen",
      {
        name: "Muffe 15",
        sektion: "Fittings",
        artikelnummer: " M-15 ",
        menge: "2.5",
        einheit: "",
        mindestbestand: 1,
        lagerort: "Regal C",
        ekPreis: 0.8,
        lieferant: "Rohrwerk",
      },
      {
        ok: true,
        id: 7,
        artikelnummer: "M-15",
        name: "Muffe 15",
        sektion: "Fittings",
        bestand: 2.5,
      },
    );
    expect(await d.articles.get(7)).toMatchObject({
      artikelnummer: "M-15",
      sectionId: 3,
      menge: 2.5,
      einheit: "Stück",
      mindestbestand: 1,
      ekPreis: 0.8,
      vkPreis: null,
      lagerort: "Regal C",
      lieferant: "Rohrwerk",
      preisHistorie: [{ datum: new Date(JETZT).toISOString(), ekPreis: 0.8 }],
    });
    expect(await d.movements.where("articleId").equals(7).toArray()).toMatchObject([
      { typ: "neu", delta: 2.5, neuerBestand: 2.5, notiz: "Artikel angelegt" },
    ]);
  });

  it("artikel_anlegen ohne Nummer vergibt ART- und sechs Ziffern der Uhrzeit, ohne Bestand keine Bewegung", async () => {
    await pruefen(
      "artikel_anlegen",
      { name: "Stopfen", sektion: "rohre", menge: null },
      {
        ok: true,
        id: 7,
        artikelnummer: "ART-600000",
        name: "Stopfen",
        sektion: "rohre",
        bestand: 0,
      },
    );
    expect(await zaehlen()).toEqual({ sektionen: 2, artikel: 7, bewegungen: 8 });
  });

  it("artikel_anlegen weist eine vorhandene Nummer gleicher Schreibung ab, nachdem die Sektion angelegt ist", async () => {
    await pruefen(
      "artikel_anlegen",
      { name: "Doppelt", sektion: "Neu", artikelnummer: "R-1001" },
      { fehler: "Die Artikelnummer R-1001 existiert bereits." },
    );
    expect(await zaehlen()).toEqual({ sektionen: 3, artikel: 6, bewegungen: 8 });
    // Another letter case is another number.
    await pruefen(
      "artikel_anlegen",
      { name: "Klein", sektion: "Neu", artikelnummer: "r-1001" },
      { ok: true, id: 7, artikelnummer: "r-1001", name: "Klein", sektion: "Neu", bestand: 0 },
    );
  });

  it.each([
    [
      { artikel: "r-1001", delta: -5, notiz: "Auftrag 26-130" },
      { ok: true, artikel: R1001, delta: -5, neuerBestand: 35, einheit: "m" },
      { typ: "entnahme", delta: -5, notiz: "Auftrag 26-130" },
    ],
    // More than the stock: booked down to 0, the answer repeats the requested change.
    [
      { artikel: "R-1002", delta: -8 },
      { ok: true, artikel: R1002, delta: -8, neuerBestand: 0, einheit: "m" },
      { typ: "entnahme", delta: -3, notiz: "KI-Assistent" },
    ],
    [
      { artikel: "Schrauben M8", delta: 0, notiz: "" },
      { ok: true, artikel: "S-3001 · Schrauben M8", delta: 0, neuerBestand: 500, einheit: "Stück" },
      { typ: "zugang", delta: 0, notiz: "" },
    ],
    [
      { artikel: "PE-HD", delta: "3" },
      {
        ok: true,
        artikel: "P-2001 · Platte PE-HD 15 mm",
        delta: 3,
        neuerBestand: 15,
        einheit: "Platte",
      },
      { typ: "zugang", delta: 3, notiz: "KI-Assistent" },
    ],
  ])("bestand_buchen %j", async (eingabe, erwartet, bewegung) => {
    await pruefen("bestand_buchen", eingabe, erwartet);
    const neu = await d.movements.get(9);
    expect(neu).toMatchObject(bewegung);
    expect(await d.movements.count()).toBe(9);
  });
});

describe("Lesende Tools", () => {
  it.each([
    [
      { suchbegriff: "schrauben" },
      [
        {
          artikelnummer: "S-3001",
          name: "Schrauben M8",
          sektion: null,
          bestand: "500 Stück",
          mindestbestand: 100,
          lagerort: "Werkstatt",
          lieferant: "Schraubenhaus",
          ekPreisEuro: 0.05,
          unterMindestbestand: false,
        },
        {
          artikelnummer: "S-3002",
          name: "Schrauben M10",
          sektion: "Rohre",
          bestand: "5 Stück",
          mindestbestand: null,
          lagerort: "",
          lieferant: null,
          ekPreisEuro: 0,
          unterMindestbestand: false,
        },
      ],
    ],
  ])("artikel_suchen %j", async (eingabe, erwartet) => {
    await pruefen("artikel_suchen", eingabe, erwartet);
  });

  it.each([
    [{ suchbegriff: "REGAL A2" }, ["R-1001", "R-1002"]],
    [{}, ["R-1001", "R-1002", "P-2001", "S-3001", "S-3002", "K-4001"]],
    // Not trimmed: the blank is part of the text searched for.
    [{ suchbegriff: " m8" }, ["S-3001"]],
  ])("artikel_suchen %j findet %j", async (eingabe, nummern) => {
    const liste = (await tool("artikel_suchen", eingabe)) as { artikelnummer: string }[];
    expect(liste.map((a) => a.artikelnummer)).toEqual(nummern);
  });

  it("artikel_suchen liefert höchstens 20 Treffer", async () => {
    await d.articles.bulkAdd(
      Array.from({ length: 25 }, (_, i) => ({
        ...{ artikelnummer: `X-${i}`, name: "Extra", sectionId: 1, menge: 1, einheit: "Stück" },
        ...{ mindestbestand: null, lagerort: "", ekPreis: null, vkPreis: null, lieferant: "" },
        ...{
          gewicht: null,
          masse: "",
          bild: null,
          notiz: "",
          createdAt: vor(1),
          updatedAt: vor(1),
        },
      })),
    );
    expect(await tool("artikel_suchen", { suchbegriff: "extra" })).toHaveLength(20);
  });

  it("lagerstatus", async () => {
    await pruefen(
      "lagerstatus",
      {},
      {
        sektionen: [
          { name: "Rohre", artikel: 4 },
          { name: "Platten", artikel: 1 },
        ],
        artikelGesamt: 6,
        gesamtwertEuro: 497,
        unterMindestbestand: [
          "R-1002 · Kupferrohr 22 mm (3 m, Minimum 10)",
          "K-4001 · Kabel NYM 3x1,5 (0 m, Minimum 0)",
        ],
      },
    );
  });

  it("bestellvorschlaege", async () => {
    await pruefen("bestellvorschlaege", {}, [
      {
        artikel: R1002,
        bestand: "3 m",
        mindestbestand: 10,
        verbrauchProTag: 0.2,
        reichweiteTage: 15,
        bestellvorschlag: "17 m",
        lieferant: " Rohrwerk",
        ekPreisEuro: 4,
        unterMindestbestand: true,
      },
      {
        artikel: K4001,
        bestand: "0 m",
        mindestbestand: 0,
        verbrauchProTag: 0,
        reichweiteTage: null,
        bestellvorschlag: "0 m",
        lieferant: null,
        ekPreisEuro: null,
        unterMindestbestand: true,
      },
    ]);
  });

  it("lagerleiter_bericht: ein neuer, nie entnommener Artikel ist kein Ladenhüter", async () => {
    await pruefen(
      "lagerleiter_bericht",
      {},
      {
        artikelGesamt: 6,
        lagerwertEuro: 497,
        // Tomorrow's movement counts as well.
        bewegungenLetzte30Tage: 4,
        nachbestellen: [R1002, K4001],
        ladenhueter: {
          anzahl: 2,
          definition: "Bestand vorhanden, aber keine Entnahme seit mindestens 180 Tagen",
          gebundenesKapitalEuro: 360,
          artikel: [
            { artikel: "P-2001 · Platte PE-HD 15 mm", bestand: "12 Platten", wertEuro: 360 },
            { artikel: "S-3002 · Schrauben M10", bestand: "5 Stück", wertEuro: 0 },
          ],
        },
        topVerbraucher30Tage: [
          { artikel: R1002, entnommen30Tage: 12 },
          { artikel: R1001, entnommen30Tage: 10 },
          { artikel: "#99", entnommen30Tage: 2 },
        ],
      },
    );
  });

  const umsatz30 = {
    zeitraumTage: 30,
    auftragsUmsatz: {
      hinweis: "Echter Umsatz aus abgeschlossenen Aufträgen (brutto).",
      anzahlAuftraege: 2,
      umsatzEuro: 85,
      topKunden: [
        { kunde: "Ohne Kunde", umsatzEuro: 45 },
        { kunde: "Bauer", umsatzEuro: 40 },
      ],
    },
    verbrauchsNaeherung: {
      hinweis: "Entnahmen näherungsweise als Verkauf/Verbrauch gewertet.",
      umsatzEuro: 40,
      gewinnEuro: 15,
      artikelOhneVkPreis: 1,
      topArtikelNachGewinn: [
        { artikel: R1001, menge: 10, umsatzEuro: 40, gewinnEuro: 15 },
        { artikel: R1002, menge: 12, umsatzEuro: null, gewinnEuro: null },
      ],
    },
  };
  const umsatz1 = {
    zeitraumTage: 1,
    auftragsUmsatz: {
      ...umsatz30.auftragsUmsatz,
      anzahlAuftraege: 0,
      umsatzEuro: 0,
      topKunden: [],
    },
    verbrauchsNaeherung: {
      ...umsatz30.verbrauchsNaeherung,
      umsatzEuro: 0,
      gewinnEuro: 0,
      artikelOhneVkPreis: 0,
      topArtikelNachGewinn: [],
    },
  };
  it.each([
    [{}, umsatz30],
    [{ tage: "5 m" }, umsatz30],
    [{ tage: 0 }, umsatz1],
    [{ tage: -7 }, umsatz1],
  ])("umsatz_analyse %j", async (eingabe, erwartet) => {
    await pruefen("umsatz_analyse", eingabe, erwartet);
  });

  it.each([
    [
      45,
      { anzahlAuftraege: 3, umsatzEuro: 95 },
      { umsatzEuro: 64, gewinnEuro: 24, artikelOhneVkPreis: 1 },
    ],
    // Further back than the months held in memory: read through the index.
    [
      400,
      { anzahlAuftraege: 3, umsatzEuro: 95 },
      { umsatzEuro: 64, gewinnEuro: 24, artikelOhneVkPreis: 2 },
    ],
  ])("umsatz_analyse über %i Tage", async (tage, auftraege, verbrauch) => {
    const u = (await tool("umsatz_analyse", { tage })) as typeof umsatz30;
    expect(u.auftragsUmsatz).toMatchObject({
      ...auftraege,
      topKunden: [
        { kunde: "Bauer", umsatzEuro: 50 },
        { kunde: "Ohne Kunde", umsatzEuro: 45 },
      ],
    });
    expect(u.verbrauchsNaeherung).toMatchObject(verbrauch);
  });

  it("preis_entwicklung: nach Prozent absteigend, unveränderte Preise inbegriffen, Ausgangspreis 0 ausgelassen", async () => {
    await pruefen(
      "preis_entwicklung",
      {},
      {
        preisAenderungen: [
          {
            artikel: R1001,
            lieferant: "Rohrwerk",
            von: 2,
            auf: 2.5,
            prozent: 25,
            datum: "2026-03-01",
          },
          {
            artikel: "P-2001 · Platte PE-HD 15 mm",
            lieferant: "Unbekannt",
            von: 30,
            auf: 30,
            prozent: 0,
            datum: "2026-04-01",
          },
          {
            artikel: "S-3001 · Schrauben M8",
            lieferant: "Schraubenhaus",
            von: 0.06,
            auf: 0.05,
            prozent: -17,
            datum: "2026-02-01",
          },
        ],
      },
    );
  });

  it("laufweg_analyse", async () => {
    await pruefen(
      "laufweg_analyse",
      {},
      {
        laufwegMinutenProMonat: 0.2,
        annahmen: "1 Rasterzelle ≈ 1 m, Gehtempo 4 km/h, je Zugriff hin und zurück",
        regale: [
          {
            regal: "Halle 1 · Regal A2",
            zugriffe60Tage: 3,
            wegVomTorMeter: 3.5,
            minutenProMonat: 0.2,
          },
          {
            regal: "Halle 2 · Fach B1",
            zugriffe60Tage: 0,
            wegVomTorMeter: 15.5,
            minutenProMonat: 0,
          },
        ],
        besterTausch: null,
      },
    );
  });

  it("laufweg_analyse nennt den besten Tausch", async () => {
    await d.movements.bulkAdd(
      Array.from({ length: 40 }, () => ({
        articleId: 3,
        label: "",
        einheit: "Platte",
        delta: -0.1,
        neuerBestand: 12,
        typ: "entnahme" as const,
        notiz: "",
        von: "",
        createdAt: vor(1),
      })),
    );
    expect(await tool("laufweg_analyse")).toMatchObject({
      besterTausch: {
        vielGenutzt: "Halle 2 · Fach B1",
        tauschenMit: "Halle 1 · Regal A2",
        ersparnisMinutenProMonat: 6.7,
      },
    });
  });

  it("auftraege_uebersicht: neueste zuerst", async () => {
    await pruefen("auftraege_uebersicht", {}, [
      {
        nummer: "A-2026-004",
        kunde: "Schmidt",
        status: "angebot",
        positionen: ["S-3001 · Schrauben M8: 100 Stück"],
        wertEuro: 12,
        angelegt: "2026-06-14",
      },
      {
        nummer: "A-2026-005",
        kunde: "Zeller",
        status: "abgeschlossen",
        positionen: [],
        wertEuro: 0,
        angelegt: "2026-06-10",
      },
      {
        nummer: "A-2026-002",
        kunde: null,
        status: "abgeschlossen",
        positionen: [
          "P-2001 · Platte PE-HD 15 mm: 1 Platte",
          "P-2001 · Platte PE-HD 15 mm: 2 Platten",
        ],
        wertEuro: 45,
        angelegt: "2026-05-31",
      },
      {
        nummer: "A-2026-001",
        kunde: "Bauer",
        status: "abgeschlossen",
        positionen: ["R-1001 · Kupferrohr 15 mm: 10 m"],
        wertEuro: 40,
        angelegt: "2026-05-26",
      },
      {
        nummer: "A-2026-003",
        kunde: "Bauer",
        status: "abgeschlossen",
        positionen: ["R-1001 · Kupferrohr 15 mm: 2,5 m"],
        wertEuro: 10,
        angelegt: "2026-05-01",
      },
    ]);
  });

  it("werkzeug_uebersicht: nach Namen, mit Überfälligen", async () => {
    const leer = { inventarnummer: null, kategorie: null };
    await pruefen(
      "werkzeug_uebersicht",
      {},
      {
        gesamt: 4,
        verfuegbar: 1,
        verliehen: 2,
        wartungOderDefekt: 1,
        ueberfaellig: [{ werkzeug: "Bohrhammer", an: "Fenja", faelligSeit: "2026-06-13" }],
        liste: [
          {
            name: "Akkuschrauber",
            ...leer,
            status: "verfuegbar",
            verliehenAn: null,
            rueckgabeBis: null,
          },
          {
            name: "Bohrhammer",
            inventarnummer: "W-01",
            kategorie: "Bohren & Schrauben",
            status: "verliehen",
            verliehenAn: "Fenja",
            rueckgabeBis: "2026-06-13",
          },
          { name: "Leiter", ...leer, status: "defekt", verliehenAn: null, rueckgabeBis: null },
          {
            name: "Messgerät",
            ...leer,
            status: "verliehen",
            verliehenAn: "Tom",
            rueckgabeBis: null,
          },
        ],
      },
    );
  });

  const ortR1001 = {
    artikelnummer: "R-1001",
    name: "Kupferrohr 15 mm",
    lagerort: "Halle 1 · Regal A2",
    bestand: "40 m",
    regalImPlan: "Halle 1 · Regal A2",
    fusswegVomTor: "3.5 m (~3 Sek.)",
  };
  const ortR1002 = {
    ...ortR1001,
    artikelnummer: "R-1002",
    name: "Kupferrohr 22 mm",
    bestand: "3 m",
  };
  it.each([
    // Trimmed, then the exact number.
    [{ artikel: "  r-1001 " }, [ortR1001]],
    [{ artikel: "kupferrohr" }, [ortR1001, ortR1002]],
    // Part of a number.
    [{ artikel: "R-10" }, [ortR1001, ortR1002]],
    [
      { artikel: "P-2001" },
      [
        {
          artikelnummer: "P-2001",
          name: "Platte PE-HD 15 mm",
          lagerort: "Halle 2 · Fach B1",
          bestand: "12 Platten",
          regalImPlan: "Halle 2 · Fach B1",
          fusswegVomTor: "15.5 m (~14 Sek.)",
        },
      ],
    ],
    [
      { artikel: "m10" },
      [
        {
          artikelnummer: "S-3002",
          name: "Schrauben M10",
          lagerort: null,
          bestand: "5 Stück",
          regalImPlan: null,
          fusswegVomTor: null,
        },
      ],
    ],
  ])("wo_liegt %j", async (eingabe, erwartet) => {
    await pruefen("wo_liegt", eingabe, erwartet);
  });

  const buchungen = [
    {
      datum: "2026-06-10 10:00",
      typ: "entnahme",
      menge: "-10 m",
      neuerBestand: 40,
      wer: "Eva",
      notiz: "Auftrag 26-130",
    },
    {
      datum: "2026-05-06 10:00",
      typ: "entnahme",
      menge: "-6 m",
      neuerBestand: 50,
      wer: null,
      notiz: null,
    },
    {
      datum: "2026-04-26 10:00",
      typ: "zugang",
      menge: "+20 m",
      neuerBestand: 56,
      wer: "Eva",
      notiz: "Lieferung",
    },
  ];
  it.each([
    [{ artikel: "R-1001" }, buchungen],
    [{ artikel: "R-1001", limit: 0 }, buchungen.slice(0, 1)],
    [{ artikel: "R-1001", limit: 2 }, buchungen.slice(0, 2)],
    [{ artikel: "R-1001", limit: "viele" }, buchungen],
  ])("artikel_historie %j", async (eingabe, erwartet) => {
    await pruefen("artikel_historie", eingabe, {
      artikel: R1001,
      aktuellerBestand: "40 m",
      mindestbestand: 20,
      buchungen: erwartet,
    });
  });

  it("artikel_historie liefert höchstens 50 Buchungen", async () => {
    await d.movements.bulkAdd(
      Array.from({ length: 60 }, (_, i) => ({
        articleId: 1,
        label: "",
        einheit: "m",
        delta: 1,
        neuerBestand: 41 + i,
        typ: "zugang" as const,
        notiz: "",
        von: "",
        createdAt: vor(100 + i),
      })),
    );
    const h = (await tool("artikel_historie", { artikel: "R-1001", limit: 80 })) as {
      buchungen: unknown[];
    };
    expect(h.buchungen).toHaveLength(50);
  });

  const knappR1002 = {
    artikelnummer: "R-1002",
    name: "Kupferrohr 22 mm",
    bestand: "3 m",
    verbrauchProTag: 0.2,
    reichweiteTage: 15,
    erwarteteFehlmenge: "3 m",
    lieferant: " Rohrwerk",
  };
  it.each([
    [{}, { vorausschauTage: 30, artikel: [knappR1002] }],
    [
      { tage: 200 },
      {
        vorausschauTage: 200,
        artikel: [
          { ...knappR1002, erwarteteFehlmenge: "37 m" },
          {
            artikelnummer: "R-1001",
            name: "Kupferrohr 15 mm",
            bestand: "40 m",
            verbrauchProTag: 0.27,
            reichweiteTage: 150,
            erwarteteFehlmenge: "13,33 m",
            lieferant: "Rohrwerk",
          },
        ],
      },
    ],
    [
      { tage: -5 },
      { meldung: "Nach aktuellem Verbrauch wird in den nächsten 1 Tagen nichts knapp." },
    ],
  ])("knappheits_prognose %j", async (eingabe, erwartet) => {
    await pruefen("knappheits_prognose", eingabe, erwartet);
  });

  const platte = {
    artikelnummer: "P-2001",
    name: "Platte PE-HD 15 mm",
    bestand: "12 Platten",
    lagerort: "Halle 2 · Fach B1",
    letzteEntnahme: "nie",
    gebundenesKapitalEuro: 360,
  };
  const m10 = {
    artikelnummer: "S-3002",
    name: "Schrauben M10",
    bestand: "5 Stück",
    lagerort: null,
    letzteEntnahme: "2025-11-27",
    gebundenesKapitalEuro: 0,
  };
  it.each([
    // Nothing older than twelve months; the plate was created 300 days ago.
    [{}, { meldung: "Kein Artikel liegt seit über 12 Monaten unbewegt – gut so!" }],
    [
      { monate: 6 },
      {
        liegezeitMindestensMonate: 6,
        anzahl: 2,
        gebundenesKapitalGesamtEuro: 360,
        artikel: [platte, m10],
      },
    ],
    [
      { monate: 0 },
      {
        liegezeitMindestensMonate: 1,
        anzahl: 2,
        gebundenesKapitalGesamtEuro: 360,
        artikel: [platte, m10],
      },
    ],
  ])("ladenhueter %j", async (eingabe, erwartet) => {
    await pruefen("ladenhueter", eingabe, erwartet);
  });

  const ohneLieferant = {
    lieferant: "Ohne Lieferant",
    email: null,
    positionen: [
      {
        artikelnummer: "K-4001",
        name: "Kabel NYM 3x1,5",
        bestellmenge: "0 m",
        reichweiteTage: null,
      },
    ],
    summeNettoEuro: 0,
    mailtoLink: null,
  };
  const HINWEIS =
    "Gib dem Nutzer je Lieferant den mailtoLink wörtlich weiter – ein Klick öffnet die fertige Bestell-E-Mail, gesendet wird vom Nutzer selbst.";

  it("bestellung_vorbereiten: je Lieferant eine fertige E-Mail, Klammern auch kodiert", async () => {
    const b = (await tool("bestellung_vorbereiten")) as {
      hinweis: string;
      bestellungen: { mailtoLink: string | null }[];
    };
    const link = b.bestellungen[0].mailtoLink as string;
    expect(b).toEqual({
      hinweis: HINWEIS,
      bestellungen: [
        {
          lieferant: "Rohrwerk",
          email: "bestellung@rohrwerk.example",
          positionen: [
            {
              artikelnummer: "R-1002",
              name: "Kupferrohr 22 mm",
              bestellmenge: "17 m",
              reichweiteTage: 15,
            },
          ],
          summeNettoEuro: 68,
          mailtoLink: link,
        },
        ohneLieferant,
      ],
    });
    expect(link).not.toMatch(/[()'*!\s]/);
    expect(link).toContain("%28Werkstatt%29");
    const url = new URL(link);
    expect(decodeURIComponent(url.pathname)).toBe("bestellung@rohrwerk.example");
    expect(url.searchParams.get("subject")).toBe("Bestellung – Rohrwerk");
    expect(url.searchParams.get("body")).toBe(
      [
        "Sehr geehrte Damen und Herren bei Rohrwerk,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        "1. R-1002 · Kupferrohr 22 mm: 17 m – 68,00\u00a0€",
        "",
        "Warenwert (netto, Richtwert): 68,00\u00a0€",
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
        "Muster GmbH (Werkstatt)",
      ].join("\n"),
    );
  });

  it.each([
    [{ lieferant: " OHNE " }, { hinweis: HINWEIS, bestellungen: [ohneLieferant] }],
    [{ lieferant: "Zander" }, { meldung: 'Für "Zander" ist aktuell nichts zu bestellen.' }],
  ])("bestellung_vorbereiten %j", async (eingabe, erwartet) => {
    await pruefen("bestellung_vorbereiten", eingabe, erwartet);
  });

  it("empfehlungen: die Liste der Empfehlungen ohne Priorität und Ziel", async () => {
    const liste = await berechneEmpfehlungen();
    expect(liste.length).toBeGreaterThan(1);
    await pruefen(
      "empfehlungen",
      {},
      liste.map((e) => ({ bereich: e.art, titel: e.titel, empfehlung: e.text })),
    );
  });
});

describe("Auf einem leeren Datenbestand", () => {
  beforeEach(() => {
    frischeDb();
  });

  it.each([
    ["bestellvorschlaege", {}, "Aktuell muss nichts nachbestellt werden."],
    [
      "preis_entwicklung",
      {},
      "Noch keine Preisänderungen erfasst. Die Historie wächst automatisch, sobald EK-Preise beim Bearbeiten von Artikeln geändert werden.",
    ],
    [
      "laufweg_analyse",
      {},
      'Noch keine Laufweg-Daten: Der Nutzer muss im Lagerplan Regale und das Tor platzieren (Tipp: Knopf "Regale aus Lagerorten").',
    ],
    ["auftraege_uebersicht", {}, 'Noch keine Aufträge angelegt (Menüpunkt „Aufträge").'],
    ["werkzeug_uebersicht", {}, 'Noch keine Werkzeuge angelegt (Menüpunkt „Werkzeuge").'],
    [
      "knappheits_prognose",
      { tage: 14 },
      "Nach aktuellem Verbrauch wird in den nächsten 14 Tagen nichts knapp.",
    ],
    ["ladenhueter", { monate: 3 }, "Kein Artikel liegt seit über 3 Monaten unbewegt – gut so!"],
    [
      "bestellung_vorbereiten",
      {},
      "Aktuell ist nichts zu bestellen – alle Bestände im grünen Bereich.",
    ],
    ["empfehlungen", {}, "Aktuell keine Auffälligkeiten – alles im grünen Bereich."],
  ])("%s meldet: %s", async (name, eingabe, meldung) => {
    await pruefen(name, eingabe, { meldung });
  });

  it("lagerstatus und lagerleiter_bericht zählen null", async () => {
    await pruefen(
      "lagerstatus",
      {},
      {
        sektionen: [],
        artikelGesamt: 0,
        gesamtwertEuro: 0,
        unterMindestbestand: [],
      },
    );
    expect(await tool("lagerleiter_bericht")).toMatchObject({
      artikelGesamt: 0,
      bewegungenLetzte30Tage: 0,
      ladenhueter: { anzahl: 0, artikel: [] },
      topVerbraucher30Tage: [],
    });
  });
});
