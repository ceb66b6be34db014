import { describe, expect, it } from "vitest";
import {
  bestandsKennzahlen,
  entnahmeSummen,
  istLadenhueter,
  LADENHUETER_MS,
  ladenhueterGrenze,
  ladenhueterOffen,
  lagerwert,
  lagerwertSumme,
  letzteEntnahmen,
  reichweiteTage,
  ueberfaelligeWerkzeuge,
  VERBRAUCH_FENSTER_MS,
  verbrauchProTag,
} from "@/analysis/kennzahlen";
import type { Artikel, Bewegung, BewegungTyp, Werkzeug, WerkzeugStatus } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";

const TAG = 86_400_000;
const JETZT = new Date("2026-05-20T09:00:00+02:00").getTime();
const vor = (ms: number) => new Date(JETZT - ms);
const GRENZE = ladenhueterGrenze(JETZT);

function artikel(id: number, teil: Partial<Artikel> = {}): Artikel {
  return artikelDatensatz({
    id,
    artikelnummer: "N-" + id,
    menge: 5,
    createdAt: vor(400 * TAG),
    ...teil,
  });
}

function bewegung(id: number, articleId: number, typ: BewegungTyp, vorMs: number): Bewegung {
  return {
    id,
    articleId,
    label: "N-" + articleId,
    einheit: "Stück",
    delta: typ === "entnahme" ? -1 : 1,
    neuerBestand: 1,
    typ,
    notiz: "",
    von: "",
    createdAt: vor(vorMs),
  };
}

function werkzeug(status: WerkzeugStatus, faellig: Date | null): Werkzeug {
  return {
    id: 1,
    name: "Bohrhammer",
    inventarnummer: "",
    kategorie: "",
    status,
    anWen: "Ida Brandt",
    ausgegebenAt: null,
    zurueckErwartetAt: faellig,
    notiz: "",
    createdAt: new Date(0),
    updatedAt: new Date(0),
  };
}

describe("Lagerwert", () => {
  it.each<[string, Partial<Artikel>, number]>([
    ["Menge × EK-Preis", { menge: 4, ekPreis: 2.5 }, 10],
    ["ohne EK-Preis (null)", { menge: 4, ekPreis: null }, 0],
    // Restored records of old backups may lack the field entirely.
    ["ohne EK-Preis (Feld fehlt)", { menge: 4, ekPreis: undefined }, 0],
    ["Preis 0", { menge: 4, ekPreis: 0 }, 0],
    ["ohne Bestand", { menge: 0, ekPreis: 9 }, 0],
    ["Bruchteile", { menge: 1.5, ekPreis: 3.1 }, 4.65],
  ])("%s", (_fall, teil, wert) => {
    expect(lagerwert(artikel(1, teil))).toBeCloseTo(wert, 10);
  });

  it("zählt Artikel ohne Preis in der Summe mit 0", () => {
    const liste = [
      artikel(1, { menge: 2, ekPreis: 10 }),
      artikel(2, { menge: 100, ekPreis: null }),
      artikel(3, { menge: 3, ekPreis: 1.25 }),
    ];
    expect(lagerwertSumme(liste)).toBe(23.75);
    expect(lagerwertSumme([])).toBe(0);
  });
});

describe("Ladenhüter", () => {
  it("liegt 180 Tage vor jetzt", () => {
    expect(LADENHUETER_MS).toBe(180 * TAG);
    expect(GRENZE).toBe(JETZT - 180 * TAG);
    expect(ladenhueterGrenze(JETZT, 30 * TAG)).toBe(JETZT - 30 * TAG);
  });

  it.each<[string, Partial<Artikel>, number | undefined, boolean]>([
    ["letzte Entnahme genau 180 Tage her", {}, JETZT - 180 * TAG, false],
    ["letzte Entnahme 180 Tage und 1 ms her", {}, JETZT - 180 * TAG - 1, true],
    ["letzte Entnahme 179 Tage her", {}, JETZT - 179 * TAG, false],
    ["nie entnommen, vor 180 Tagen angelegt", { createdAt: vor(180 * TAG) }, undefined, false],
    [
      "nie entnommen, vor 180 Tagen und 1 ms angelegt",
      { createdAt: vor(180 * TAG + 1) },
      undefined,
      true,
    ],
    // A withdrawal decides, however old the article is.
    ["alt angelegt, kürzlich entnommen", { createdAt: vor(900 * TAG) }, JETZT - TAG, false],
    // Only "some withdrawal before the journal read" is known: any earlier time answers alike.
    ["ältere Entnahme ohne Zeitpunkt", { createdAt: vor(TAG) }, -Infinity, true],
    ["kein Bestand", { menge: 0 }, JETZT - 400 * TAG, false],
    ["negativer Bestand", { menge: -2 }, undefined, false],
    [
      "Anlagedatum als ISO-Text",
      { createdAt: vor(200 * TAG).toISOString() as never },
      undefined,
      true,
    ],
    ["unlesbares Anlagedatum", { createdAt: new Date(NaN) }, undefined, false],
  ])("%s", (_fall, teil, letzteEntnahme, erwartet) => {
    expect(istLadenhueter(artikel(1, teil), letzteEntnahme, GRENZE)).toBe(erwartet);
  });

  it("lässt nur die Artikel offen, die erst die ältere Historie entscheidet", () => {
    const liste = [
      artikel(1, { createdAt: vor(10 * TAG) }),
      artikel(2, { createdAt: vor(400 * TAG) }), // decided: slow either way
      artikel(3, { createdAt: vor(10 * TAG) }), // decided: withdrawn within the window
      artikel(4, { createdAt: vor(10 * TAG), menge: 0 }), // decided: no stock
      artikel(5, { createdAt: vor(180 * TAG) }), // created exactly at the boundary: still open
    ];
    expect(ladenhueterOffen(liste, new Set([3]), GRENZE).map((a) => a.id)).toEqual([1, 5]);
  });

  it("nimmt je Artikel die jüngste Entnahme und übergeht andere Buchungsarten", () => {
    const letzte = letzteEntnahmen([
      bewegung(1, 7, "entnahme", 30 * TAG),
      bewegung(2, 7, "entnahme", 5 * TAG),
      bewegung(3, 7, "entnahme", 20 * TAG),
      bewegung(4, 8, "zugang", TAG),
      bewegung(5, 9, "korrektur", TAG),
      bewegung(6, 9, "entnahme", 100 * TAG),
    ]);
    expect([...letzte]).toEqual([
      [7, JETZT - 5 * TAG],
      [9, JETZT - 100 * TAG],
    ]);
  });
});

describe("Verbrauch und Reichweite", () => {
  it("verteilt die Entnahmen von 60 Tagen auf jeden Tag", () => {
    expect(VERBRAUCH_FENSTER_MS).toBe(60 * TAG);
    expect(verbrauchProTag(30)).toBe(0.5);
    expect(verbrauchProTag(0)).toBe(0);
  });

  it.each<[string, number, number, number | null]>([
    ["ganze Tage, abgerundet", 10, 0.75, 13],
    ["genau aufgebraucht", 6, 0.5, 12],
    ["kein Bestand", 0, 2, 0],
    ["ohne Verbrauch", 10, 0, null],
    // Only a positive consumption gives a range.
    ["negativer Verbrauch", 10, -1, null],
  ])("%s", (_fall, menge, proTag, tage) => {
    expect(reichweiteTage(menge, proTag)).toBe(tage);
  });

  it("summiert je Artikel die entnommene Menge, nur was zählt", () => {
    const liste = [
      { ...bewegung(1, 9, "entnahme", TAG), delta: -2 },
      { ...bewegung(2, 7, "entnahme", 40 * TAG), delta: -1.5 },
      { ...bewegung(3, 9, "zugang", TAG), delta: 50 },
      { ...bewegung(4, 9, "entnahme", 20 * TAG), delta: -3 },
    ];
    expect([...entnahmeSummen(liste)]).toEqual([
      [9, 5],
      [7, 1.5],
    ]);
    const juenger = (b: Bewegung) => JETZT - b.createdAt.getTime() <= 30 * TAG;
    expect([...entnahmeSummen(liste, juenger)]).toEqual([[9, 5]]);
  });
});

describe("Kennzahlen der Startseite", () => {
  it("ermittelt kritische Artikel, Lagerwert und Artikel je Sektion in Listenfolge", () => {
    const liste = [
      artikel(1, { sectionId: 2, menge: 3, mindestbestand: 5, ekPreis: 2 }),
      artikel(2, { sectionId: 1, menge: 10, mindestbestand: 5, ekPreis: null }),
      artikel(3, { sectionId: 2, menge: 5, mindestbestand: 5, ekPreis: 1 }), // at the minimum
      artikel(4, { sectionId: 3, menge: 0, mindestbestand: null, ekPreis: 4 }),
    ];
    const k = bestandsKennzahlen(liste);
    expect(k.kritisch.map((a) => a.id)).toEqual([1, 3]);
    expect(k.lagerwert).toBe(11);
    expect([...k.artikelJeSektion]).toEqual([
      [2, 2],
      [1, 1],
      [3, 1],
    ]);
  });

  it("bleibt für ein leeres Lager leer und bei 0", () => {
    expect(bestandsKennzahlen([])).toEqual({
      kritisch: [],
      lagerwert: 0,
      artikelJeSektion: new Map(),
    });
  });

  it.each<[string, WerkzeugStatus, Date | null, number]>([
    ["verliehen, Frist gestern", "verliehen", vor(TAG), 1],
    ["verliehen, Frist heute", "verliehen", new Date(JETZT), 0],
    ["verliehen ohne Frist", "verliehen", null, 0],
    ["in Wartung, Frist gestern", "wartung", vor(TAG), 0],
  ])("zählt überfällige Werkzeuge: %s", (_fall, status, faellig, anzahl) => {
    expect(ueberfaelligeWerkzeuge([werkzeug(status, faellig)], new Date(JETZT))).toBe(anzahl);
  });
});
