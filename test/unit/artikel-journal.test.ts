import { describe, expect, it } from "vitest";
import { AppFehler } from "@/basis/fehler";
import {
  journalFussText,
  mengeMitVorzeichen,
  STORNO_OHNE_ARTIKEL,
  stornierbar,
  stornoFehlerText,
  stornoFrage,
} from "@/articles/journal";
import {
  bewegungenFiltern,
  stornoNotiz,
  zeitraumBeginn,
  type JournalFilter,
} from "@/store/journal";
import type { Bewegung } from "@/basis/typen";

function bew(id: number, teil: Partial<Bewegung>): Bewegung {
  return {
    id,
    articleId: 1,
    label: "ART-1 · Rohr",
    einheit: "Stück",
    delta: 1,
    neuerBestand: 1,
    typ: "zugang",
    notiz: "",
    von: "",
    createdAt: new Date("2026-03-10T12:00:00+01:00"),
    ...teil,
  };
}

const jetzt = new Date("2026-03-10T15:00:00+01:00");
const alle: JournalFilter = { typ: "alle", zeitraum: "alle", suche: "" };

describe("Zeitraum und Filter des Journals", () => {
  it.each([
    ["heute", new Date("2026-03-10T00:00:00+01:00").getTime()],
    ["7", jetzt.getTime() - 604_800_000],
    ["30", jetzt.getTime() - 2_592_000_000],
    ["alle", null],
  ] as const)("Beginn %s", (zeitraum, beginn) => {
    expect(zeitraumBeginn(zeitraum, jetzt)).toBe(beginn);
  });

  const liste = [
    bew(5, {
      typ: "entnahme",
      notiz: "Auftrag A-7",
      createdAt: new Date("2026-03-10T00:00:00+01:00"),
    }),
    bew(4, {
      typ: "zugang",
      label: "ART-2 · Kabel",
      createdAt: new Date("2026-03-09T23:59:59+01:00"),
    }),
    bew(3, { typ: "korrektur", createdAt: new Date(jetzt.getTime() - 604_800_000) }),
    bew(2, { typ: "zugang", createdAt: new Date(jetzt.getTime() - 604_800_001) }),
    bew(1, { typ: "neu", notiz: "Artikel angelegt", createdAt: new Date("2025-01-01T00:00:00Z") }),
  ];
  it.each([
    [{}, [5, 4, 3, 2, 1]],
    [{ zeitraum: "heute" }, [5]],
    // A rolling window of 7 × 24 hours: exactly at the bound counts.
    [{ zeitraum: "7" }, [5, 4, 3]],
    [{ typ: "zugang" }, [4, 2]],
    [{ suche: " kabel " }, [4]],
    [{ suche: "a-7" }, [5]],
    [{ typ: "zugang", zeitraum: "7" }, [4]],
    [{ typ: "import" }, []],
  ] as Array<[Partial<JournalFilter>, number[]]>)("%o", (teil, ids) => {
    expect(bewegungenFiltern(liste, { ...alle, ...teil }, jetzt).map((b) => b.id)).toEqual(ids);
  });
});

describe("Storno-Texte", () => {
  it.each([
    [
      -2,
      "Buchung stornieren?\nART-1 · Rohr: -2 Stück\n\nEs wird eine Gegenbuchung (Korrektur) erstellt.",
    ],
    [
      10,
      "Buchung stornieren?\nART-1 · Rohr: +10 Stück\n\nEs wird eine Gegenbuchung (Korrektur) erstellt.",
    ],
  ])("Frage für %d", (delta, text) => {
    expect(stornoFrage(bew(1, { delta }))).toBe(text);
  });

  it("nennt Datum und Uhrzeit der stornierten Buchung", () => {
    expect(stornoNotiz(bew(1, { createdAt: new Date("2026-12-14T09:30:00+01:00") }))).toBe(
      "Storno der Buchung vom 14.12.2026, 09:30",
    );
  });

  it.each([
    [{ typ: "entnahme", delta: -2 }, true],
    [{ typ: "korrektur", delta: 2 }, true],
    [{ typ: "inventur", delta: -1 }, true],
    [{ typ: "neu", delta: 5 }, false],
    [{ typ: "entnahme", delta: 0 }, false],
  ] as const)("stornierbar %o → %s", (teil, ja) => {
    expect(stornierbar(teil)).toBe(ja);
  });

  it.each([
    [new AppFehler("artikelFehlt"), STORNO_OHNE_ARTIKEL],
    // Only the reason decides, never the message's wording.
    [new Error("Artikel nicht gefunden"), "Artikel nicht gefunden"],
    [new Error("QuotaExceededError"), "QuotaExceededError"],
  ])("Fehlertext %s", (e, text) => {
    expect(stornoFehlerText(e)).toBe(text);
  });

  it("zeigt Vorzeichen und Fußzeile", () => {
    expect(mengeMitVorzeichen(0, "Stück")).toBe("+0 Stück");
    expect(mengeMitVorzeichen(-2.5, "m")).toBe("-2,5 m");
    expect(journalFussText(3)).toBe("3 Bewegung(en) · es werden die letzten 300 angezeigt");
  });
});
