import { describe, expect, it } from "vitest";
import {
  berechneEmpfehlungen,
  empfehlungenAus,
  type Empfehlung,
  type EmpfehlungsDaten,
} from "@/analysis/empfehlungen";
import { planText, type Lagerplan } from "@/plan/lagerplan";
import { bestellvorschlaegeAus, type Bestellvorschlag } from "@/analysis/bestellvorschlaege";
import { demoFuellen } from "@/store/demo";
import type { NorveltaDB } from "@/store/db";
import type { Artikel, Auftrag, Bewegung, Inventur, Werkzeug } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { festeUhr, frischeDb } from "./hilfen";

const TAG = 86_400_000;
const JETZT = new Date("2026-05-20T09:00:00+02:00").getTime();
const vor = (tage: number) => new Date(JETZT - tage * TAG);

festeUhr(JETZT);

let naechsteId = 1;
function artikel(extra: Partial<Artikel> = {}): Artikel {
  const id = naechsteId++;
  return artikelDatensatz({
    id,
    artikelnummer: "N-" + id,
    name: "Artikel " + id,
    menge: 10,
    createdAt: vor(10),
    updatedAt: vor(10),
    ...extra,
  });
}

function werkzeug(name: string, faellig: Date | null, anWen = "Ida Brandt"): Werkzeug {
  return {
    id: naechsteId++,
    name,
    inventarnummer: "WZ",
    kategorie: "",
    status: "verliehen",
    anWen,
    ausgegebenAt: vor(10),
    zurueckErwartetAt: faellig,
    notiz: "",
    createdAt: vor(100),
    updatedAt: vor(10),
  };
}

function angebot(nummer: string, kunde: string, alter: number, wert: number): Auftrag {
  return {
    id: naechsteId++,
    nummer,
    kunde,
    status: "angebot",
    positionen: [{ articleId: 1, label: "x", einheit: "Stück", menge: 1, vkPreis: wert }],
    notiz: "",
    createdAt: vor(alter),
    updatedAt: vor(alter),
    gebuchtAt: null,
    abgeschlossenAt: null,
  };
}

function entnahme(articleId: number, alter: number): Bewegung {
  return {
    id: naechsteId++,
    articleId,
    label: "",
    einheit: "Stück",
    delta: -1,
    neuerBestand: 0,
    typ: "entnahme",
    notiz: "",
    von: "",
    createdAt: vor(alter),
  };
}

function daten(extra: Partial<EmpfehlungsDaten>): EmpfehlungsDaten {
  return { artikel: [], bewegungen: [], inventuren: [], werkzeuge: [], auftraege: [], ...extra };
}

const rechne = (d: Partial<EmpfehlungsDaten>, vorschlaege: Bestellvorschlag[] = [], plan = "") =>
  empfehlungenAus(daten(d), vorschlaege, () => plan || null, JETZT);

// Articles that trigger no rule themselves (fresh, no price, no minimum), so that the
// article rules run while nothing else shows up.
const ruhig = () => artikel();

describe("Werkzeuge und Angebote", () => {
  it("ohne Artikel: genau Werkzeug vor Angebot, keine weitere Regel", () => {
    const e = rechne({
      werkzeuge: [werkzeug("Bohrer", vor(2))],
      auftraege: [angebot("A-2026-008", "Kelbring", 5, 10)],
    });
    expect(e.map((x) => [x.art, x.prio])).toEqual([
      ["werkzeug", 95],
      ["angebot", 58],
    ]);
    expect(e[0]).toMatchObject({
      titel: "Werkzeug überfällig",
      href: "/werkzeuge",
      text: '„Bohrer" ist seit 2 Tagen überfällig (bei Ida Brandt) – zurückholen oder Termin verlängern.',
    });
    expect(e[1].text).toBe(
      "Ihr Angebot A-2026-008 an Kelbring liegt seit 5 Tagen (10,00\u00a0€) – ein kurzer Anruf bringt oft den Auftrag.",
    );
  });

  it.each([
    // due yesterday evening: the day has ended, t is still 0 whole days
    [new Date("2026-05-19T20:00:00+02:00"), "ist seit 0 Tagen"],
    [vor(1), "ist seit 1 Tag überfällig"],
  ])("Tage der Überfälligkeit (%s)", (faellig, teil) => {
    expect(rechne({ werkzeuge: [werkzeug("Bohrer", faellig)] })[0].text).toContain(teil);
  });

  it("mehrere überfällige Werkzeuge nennen das am längsten überfällige", () => {
    const e = rechne({
      werkzeuge: [werkzeug("A", vor(3)), werkzeug("B", vor(9), "Lager"), werkzeug("C", null)],
    });
    expect(e[0].text).toBe('2 Werkzeuge sind überfällig (am längsten „B" bei Lager, 9 Tage).');
  });

  it("ein heute fälliges Werkzeug ist nicht überfällig", () => {
    expect(rechne({ werkzeuge: [werkzeug("A", new Date("2026-05-20T12:00:00+02:00"))] })).toEqual(
      [],
    );
  });

  it.each([
    ["2 Tage altes Angebot", [angebot("A-1", "X", 2, 1), angebot("A-2", "Y", 1, 1)], null],
    [
      "mehrere Angebote",
      [angebot("A-1", "X", 4, 100.5), angebot("A-2", "", 9, 170.2)],
      "2 offene Angebote im Wert von 270,70\u00a0€, das älteste seit 9 Tagen – beim Kunden nachfassen lohnt sich.",
    ],
    [
      "Angebot ohne Kunde",
      [angebot("A-3", "", 3, 0)],
      "Ihr Angebot A-3 an einen Kunden liegt seit 3 Tagen (0,00\u00a0€) – ein kurzer Anruf bringt oft den Auftrag.",
    ],
  ])("%s", (_f, auftraege, text) => {
    const e = rechne({ auftraege });
    expect(e[0]?.text ?? null).toBe(text);
  });
});

describe("Preiserhöhung", () => {
  const mitHistorie = (alt: number, neu: number, alterTage = 10, extra: Partial<Artikel> = {}) =>
    artikel({
      preisHistorie: [
        { datum: vor(300).toISOString(), ekPreis: alt },
        { datum: vor(alterTage).toISOString(), ekPreis: neu },
      ],
      ...extra,
    });

  it.each([
    [10, 10.49, 10, 85],
    [10, 10.44, 10, null],
    [10, 20, 181, null],
    [0, 20, 10, null],
    [10, 100, 10, 120],
  ])("%f → %f vor %i Tagen: Priorität %s", (alt, neu, alter, prio) => {
    const e = rechne({ artikel: [mitHistorie(alt, neu, alter)] }).filter((x) => x.art === "preis");
    expect(e[0]?.prio ?? null).toBe(prio);
  });

  it("Texte für einen und mehrere Artikel", () => {
    const a = mitHistorie(10, 11, 10, { artikelnummer: "R-1", name: "Rohr", lieferant: "Nord" });
    expect(rechne({ artikel: [a] })[0].text).toBe(
      "Nord hat den Preis für R-1 · Rohr um 10 % erhöht – Alternativen prüfen oder VK-Preis anpassen.",
    );
    const b = mitHistorie(10, 13, 10, { artikelnummer: "P-2", name: "Platte" });
    const c = mitHistorie(10, 13, 10, { artikelnummer: "P-3", name: "Platte 3" });
    expect(rechne({ artikel: [a, b, c] })[0]).toMatchObject({
      prio: 110,
      text: "3 Artikel wurden teurer, am stärksten P-2 · Platte (+30 %, Unbekannter Lieferant). VK-Preise prüfen!",
    });
  });
});

describe("Gebundenes Kapital", () => {
  it.each([
    [499.99, null],
    [500, 61],
    [40_000, 90],
  ])("Langsamdreher im Wert von %f → Priorität %s", (wert, prio) => {
    const e = rechne({ artikel: [artikel({ menge: 1, ekPreis: wert, createdAt: vor(181) })] });
    expect(e.find((x) => x.art === "kapital")?.prio ?? null).toBe(prio);
  });

  it("zählt Artikel mit alter Entnahme, nicht frisch angelegte ohne Entnahme", () => {
    const alt = artikel({ menge: 10, ekPreis: 50, createdAt: vor(400) });
    const frisch = artikel({ menge: 10, ekPreis: 50, createdAt: vor(100) });
    const benutzt = artikel({ menge: 10, ekPreis: 50, createdAt: vor(400) });
    const e = rechne({
      artikel: [alt, frisch, benutzt],
      bewegungen: [entnahme(alt.id, 200), entnahme(benutzt.id, 200), entnahme(benutzt.id, 20)],
    }).find((x) => x.art === "kapital");
    expect(e).toEqual({
      art: "kapital",
      titel: "Gebundenes Kapital",
      text: "500,00\u00a0€ liegen in 1 langsam drehenden Artikeln (über 180 Tage keine Entnahme) – Abverkauf oder Rückgabe prüfen.",
      prio: 61,
      href: "/ki?agent=chef",
    });
  });
});

describe("Reichweite", () => {
  const zeile = (a: Artikel, reichweiteTage: number | null): Bestellvorschlag => ({
    artikel: a,
    verbrauchProTag: 1,
    reichweiteTage,
    vorschlag: 1,
    kritisch: false,
  });

  it("7 Tage Reichweite ergibt den Hinweis „Bestand wird knapp“, ohne Mindestbestandshinweis", () => {
    const a = artikel({ artikelnummer: "R-1", name: "Rohr", mindestbestand: 50 });
    const e = rechne({ artikel: [a] }, [zeile(a, 7), zeile(artikel(), 8)]);
    expect(e.filter((x) => x.art === "reichweite")).toEqual([
      {
        art: "reichweite",
        titel: "Bestand wird knapp",
        text: "R-1 · Rohr reicht nur noch ca. 7 Tage – jetzt bestellen.",
        prio: 100,
        href: "/einkauf",
      },
    ]);
  });

  it("mehrere knappe Artikel nennen den knappsten, bei Gleichstand den ersten", () => {
    const [a, b, c] = [artikel({ name: "A" }), artikel({ name: "B" }), artikel({ name: "C" })];
    const e = rechne({ artikel: [a, b, c] }, [zeile(a, 5), zeile(b, 1), zeile(c, 1)]);
    expect(e[0].text).toBe("3 Artikel reichen keine Woche mehr (am knappsten: B, ca. 1 Tage).");
  });

  it.each([
    [1, "1 Artikel liegt unter dem Mindestbestand – Bestellliste im Einkauf ansehen."],
    [2, "2 Artikel liegen unter dem Mindestbestand – Bestellliste im Einkauf ansehen."],
  ])("sonst %i kritische Artikel: „Unter Mindestbestand“ (70)", (n, text) => {
    const liste = Array.from({ length: n }, () => artikel({ menge: 1, mindestbestand: 1 }));
    const e = rechne({ artikel: [...liste, ruhig()] }, [zeile(liste[0], 8)]);
    expect(e).toEqual([
      { art: "reichweite", titel: "Unter Mindestbestand", text, prio: 70, href: "/einkauf" },
    ]);
  });
});

describe("Inventur", () => {
  const inventur = (alter: number): Inventur => ({
    id: naechsteId++,
    startedAt: vor(alter),
    finishedAt: vor(alter),
    positionen: [],
    differenzen: 0,
    wertdifferenz: 0,
  });

  it.each([
    ["nie gezählt, Artikel 90 Tage alt", [], 90, null],
    [
      "nie gezählt, Artikel 91 Tage alt",
      [],
      91,
      "Es wurde noch nie eine Inventur abgeschlossen – der geführte Zählmodus ist in einer Stunde durch.",
    ],
    ["letzte Zählung vor 90 Tagen", [inventur(200), inventur(90)], 400, null],
    [
      "letzte Zählung vor 120 Tagen",
      [inventur(120), inventur(300)],
      400,
      "Die letzte Inventur ist 120 Tage her – regelmäßiges Zählen hält die Bestände ehrlich.",
    ],
  ])("%s", (_f, inventuren, alter, text) => {
    const e = rechne({ artikel: [artikel({ createdAt: vor(alter) })], inventuren });
    const h = e.find((x) => x.art === "inventur");
    expect(h?.text ?? null).toBe(text);
    if (h)
      expect(h).toMatchObject({ titel: "Zeit für eine Inventur", prio: 40, href: "/inventur" });
  });
});

describe("Überbestand", () => {
  it.each([
    [
      20,
      null,
      "1 Artikel ist deutlich überbevorratet (z. B. Platte: 20 Stück bei Minimum 5) – ca. 20,00\u00a0€ ließen sich freisetzen.",
    ],
    [19, null, null],
    [20, 30, null],
    [20, 61, "1 Artikel ist"],
  ])("Bestand %i, letzte Entnahme vor %s Tagen", (menge, entnommen, text) => {
    const a = artikel({ name: "Platte", menge, mindestbestand: 5, ekPreis: 2 });
    const e = rechne({
      artikel: [a],
      bewegungen: entnommen === null ? [] : [entnahme(a.id, entnommen)],
    }).find((x) => x.art === "ueberbestand");
    if (text === null) expect(e).toBeUndefined();
    else expect(e).toMatchObject({ titel: "Überbestand", prio: 50, href: "/artikel" });
    if (text) expect(e?.text.startsWith(text)).toBe(true);
  });

  it("mehrere: Beispiel mit dem höchsten Lagerwert", () => {
    const e = rechne({
      artikel: [
        artikel({ name: "Klein", menge: 8, mindestbestand: 2, ekPreis: 1, einheit: "Paket" }),
        artikel({ name: "Groß", menge: 8, mindestbestand: 2, ekPreis: 5, einheit: "Paket" }),
      ],
    });
    expect(e[0].text).toBe(
      "2 Artikel sind deutlich überbevorratet (z. B. Groß: 8 Pakete bei Minimum 2) – ca. 24,00\u00a0€ ließen sich freisetzen.",
    );
  });
});

describe("Laufweg", () => {
  // Gate and near shelf at (0, 0); the far shelf's contents walk z × d / 66 minutes extra.
  function laufwegFall(fernX: number, zugriffe: number) {
    const fern = artikel({ lagerort: "Fern" });
    const plan: Lagerplan = {
      version: 2,
      sektionen: {},
      regale: [
        { id: "n", name: "Nah", x: 0, y: 0, w: 1, h: 1 },
        { id: "f", name: "Fern", x: fernX, y: 0, w: 2, h: 1 },
      ],
      tor: { x: 0, y: 0 },
    };
    const bewegungen = Array.from({ length: zugriffe }, () => entnahme(fern.id, 1));
    return { artikel: [fern], bewegungen, text: planText(plan) };
  }

  it.each([
    // 33 × 29.8 m / 66 = 14.9 minutes
    [29.3, 33, null],
    // 30 × 33 m / 66 = 15.0 minutes
    [32.5, 30, 47],
  ])("Regal bei x = %f mit %i Zugriffen → Priorität %s", (x, z, prio) => {
    const f = laufwegFall(x, z);
    const e = rechne({ artikel: f.artikel, bewegungen: f.bewegungen }, [], f.text).find(
      (h) => h.art === "laufweg",
    );
    expect(e?.prio ?? null).toBe(prio);
    if (e) {
      expect(e.text).toBe(
        "Regal-Tausch lohnt sich: Fern näher ans Tor (Tausch mit Nah) spart ca. 15 Minuten Laufweg pro Monat.",
      );
    }
  });

  it("ein unlesbarer oder nicht lesbarer Plan kostet nur diesen Hinweis", () => {
    const f = laufwegFall(32.5, 30);
    const d = daten({ artikel: f.artikel, bewegungen: f.bewegungen });
    expect(empfehlungenAus(d, [], () => "kein json", JETZT)).toEqual([]);
    const kaputt = () => {
      throw new Error("Lesefehler");
    };
    expect(empfehlungenAus(d, [], kaputt, JETZT)).toEqual([]);
  });
});

describe("berechneEmpfehlungen", () => {
  it("findet Langsamdreher auch über Entnahmen, die älter als das Lesefenster sind", async () => {
    const d = frischeDb();
    const ohneId = ({ id: _id, ...rest }: Artikel) => rest;
    const [a, b, c, e] = await d.articles.bulkAdd(
      [
        // created 100 days ago (restored data), last withdrawal 200 days ago: slow
        artikel({ menge: 10, ekPreis: 30, createdAt: vor(100) }),
        // created 100 days ago, never withdrawn: not slow
        artikel({ menge: 10, ekPreis: 1000, createdAt: vor(100) }),
        // withdrawn 181 days ago: slow
        artikel({ menge: 10, ekPreis: 25, createdAt: vor(400) }),
        // withdrawn exactly 180 days ago: not slow
        artikel({ menge: 10, ekPreis: 1000, createdAt: vor(400) }),
      ].map(ohneId),
      { allKeys: true },
    );
    const ohneBewId = ({ id: _id, ...rest }: Bewegung) => rest;
    await d.movements.bulkAdd(
      [entnahme(a, 200), entnahme(c, 181), entnahme(e, 180), entnahme(b, 0)]
        .map(ohneBewId)
        .map((m, i) => (i === 3 ? { ...m, typ: "zugang" as const } : m)),
    );
    const k = (await berechneEmpfehlungen()).find((x) => x.art === "kapital");
    expect(k?.text).toBe(
      "550,00\u00a0€ liegen in 2 langsam drehenden Artikeln (über 180 Tage keine Entnahme) – Abverkauf oder Rückgabe prüfen.",
    );
  });

  it("gibt dieselben Hinweise wie die Regeln über alle Aufträge und Werkzeuge", async () => {
    const d = frischeDb();
    await demoFuellen();
    // Orders and tools of every state, so that the reads by state have something to leave out.
    await d.auftraege.bulkAdd(
      (["offen", "gebucht", "abgeschlossen", "storniert", "angebot"] as const).map((status, i) => {
        const { id: _id, ...rest } = angebot("A-2026-9" + i, "Kunde " + i, 20 + i, 100);
        return { ...rest, status };
      }),
    );
    await d.werkzeuge.bulkAdd(
      (["verfuegbar", "wartung", "defekt", "verliehen"] as const).map((status, i) => {
        const { id: _id, ...rest } = werkzeug("Gerät " + i, vor(5 + i));
        return { ...rest, status };
      }),
    );
    const liste = await berechneEmpfehlungen();
    expect(liste).toEqual(await regelnUeberAlles(d));
    expect(liste.map((e) => e.art)).toEqual(
      expect.arrayContaining(["werkzeug", "angebot", "reichweite"]),
    );
  });

  // Withdrawals on both sides of each boundary the rules draw: the proposals' window (60 days,
  // open at its beginning), the walking route's (60 days, closed), the slow movers' (180 days)
  // and the read window (181 days); beside them articles without movements or with additions only.
  async function grenzfall(versatz: number): Promise<NorveltaDB> {
    const d = frischeDb();
    const ohneId = ({ id: _id, ...rest }: Artikel) => rest;
    const auf = (ort: string, extra: Partial<Artikel> = {}) =>
      artikel({
        menge: 10,
        mindestbestand: 2,
        ekPreis: 120,
        lagerort: ort,
        createdAt: vor(400),
        ...extra,
      });
    const ids = await d.articles.bulkAdd(
      [
        auf("Fern"),
        auf("Fern"),
        auf("Fern"),
        auf("Nah"),
        auf("Nah"),
        auf("Nah"),
        auf("Nah", { createdAt: vor(100) }),
        auf("Nah", { createdAt: vor(100) }),
        auf("Fern", { menge: 6 }),
        auf("Fern", { menge: 10, ekPreis: 0 }),
        auf("Fern", { menge: 10, ekPreis: 0 }),
      ].map(ohneId),
      { allKeys: true },
    );
    const bei = (i: number, ms: number, delta = -1, typ: Bewegung["typ"] = "entnahme") => {
      const { id: _id, ...rest } = entnahme(ids[i], 0);
      return { ...rest, delta, typ, createdAt: new Date(JETZT - ms + versatz) };
    };
    await d.movements.bulkAdd([
      bei(0, 60 * TAG, -600),
      bei(1, 60 * TAG - 1, -120),
      bei(2, 60 * TAG + 1, -50),
      bei(3, 180 * TAG),
      bei(4, 180 * TAG + 1),
      bei(5, 181 * TAG - 1),
      bei(6, 2 * TAG, 5, "zugang"),
      bei(7, 200 * TAG),
      // The later withdrawal first: the latest is found by time, not by key.
      bei(8, 3 * TAG, -60),
      bei(8, 90 * TAG),
      bei(8, 1 * TAG, 10),
      bei(9, 60 * TAG, -900),
      bei(10, 60 * TAG - 1, -120),
      ...Array.from({ length: 40 }, (_, k) => bei(k % 3, (k + 1) * TAG)),
    ]);
    const plan: Lagerplan = {
      version: 2,
      sektionen: {},
      regale: [
        { id: "n", name: "Nah", x: 0, y: 0, w: 1, h: 1 },
        { id: "f", name: "Fern", x: 40, y: 0, w: 2, h: 1 },
      ],
      tor: { x: 0, y: 0 },
    };
    await d.meta.put({ key: "lagerplan", wert: planText(plan) });
    return d;
  }

  /** The rules over every record, as they were stated before the engine read a window. */
  async function regelnUeberAlles(d: NorveltaDB) {
    const [artikelAlle, bewegungen, inventuren, werkzeuge, auftraege, plan] = await Promise.all([
      d.articles.toArray(),
      d.movements.toArray(),
      d.inventuren.toArray(),
      d.werkzeuge.toArray(),
      d.auftraege.toArray(),
      d.meta.get("lagerplan"),
    ]);
    const vorschlaege = bestellvorschlaegeAus(
      artikelAlle,
      bewegungen.filter((b) => +new Date(b.createdAt) > JETZT - 60 * TAG),
    );
    const ganz = { artikel: artikelAlle, bewegungen, inventuren, werkzeuge, auftraege };
    return empfehlungenAus(ganz, vorschlaege, () => plan?.wert ?? null, JETZT);
  }

  it.each([
    ["eine Millisekunde früher", -1],
    ["genau auf den Grenzen", 0],
    ["eine Millisekunde später", 1],
  ])("Entnahmen %s: dieselben Hinweise wie die Regeln über alle Daten", async (_, versatz) => {
    const d = await grenzfall(versatz);
    const liste = await berechneEmpfehlungen();
    expect(liste).toEqual(await regelnUeberAlles(d));
    expect(liste.map((e) => e.art).sort()).toEqual(
      ["inventur", "kapital", "laufweg", "reichweite", "ueberbestand"].sort(),
    );
  });

  it("folgt einem Artikel, der in ein anderes Regal zieht, auch im nächsten Lauf", async () => {
    const d = await grenzfall(0);
    const vorher = await berechneEmpfehlungen();
    expect(vorher).toEqual(await regelnUeberAlles(d));
    const [erster] = await d.articles.toArray();
    await d.articles.update(erster.id, { lagerort: "Nah" });
    const nachher = await berechneEmpfehlungen();
    expect(nachher).toEqual(await regelnUeberAlles(d));
    const laufweg = (l: Empfehlung[]) => l.find((e) => e.art === "laufweg")?.text;
    expect(laufweg(nachher)).not.toBe(laufweg(vorher));
  });

  it("gibt für den frisch gefüllten Demo-Datenbestand genau drei Hinweise", async () => {
    frischeDb();
    await demoFuellen();
    const e = await berechneEmpfehlungen();
    expect(e.map((x) => [x.art, x.titel, x.prio])).toEqual([
      ["werkzeug", "Werkzeug überfällig", 95],
      ["reichweite", "Unter Mindestbestand", 70],
      ["angebot", "Angebote nachfassen", 58],
    ]);
    expect(e[0].text).toBe(
      '„Akkuschrauber 18 V" ist seit 2 Tagen überfällig (bei Fenja Vierbrook) – zurückholen oder Termin verlängern.',
    );
    expect(e[1].text).toBe(
      "4 Artikel liegen unter dem Mindestbestand – Bestellliste im Einkauf ansehen.",
    );
    expect(e[2].text).toMatch(/liegt seit 5 Tagen \(270,70\u00a0€\)/);
  });
});
