import { describe, expect, it } from "vitest";
import {
  fristAusFeld,
  fristVorschlag,
  kennzahlen,
  scanAntwort,
  verleihlistePdf,
  werkzeugeFiltern,
  werkzeugZumCode,
} from "@/app/(app)/werkzeuge/liste";
import type { Werkzeug } from "@/basis/typen";

function wz(id: number, teil: Partial<Werkzeug> = {}): Werkzeug {
  return {
    id,
    name: "Werkzeug " + id,
    inventarnummer: "",
    kategorie: "",
    status: "verfuegbar",
    anWen: "",
    ausgegebenAt: null,
    zurueckErwartetAt: null,
    notiz: "",
    createdAt: new Date(0),
    updatedAt: new Date(0),
    ...teil,
  };
}

const JETZT = new Date("2026-12-17T10:00:00+01:00");
const GESTERN = new Date("2026-12-16T12:00:00+01:00");
const HEUTE = new Date("2026-12-17T12:00:00+01:00");

describe("werkzeugZumCode", () => {
  // In list (name) order: the numbered "WZ-7" stands after the tool with id 7.
  const alle = [
    wz(7, { name: "Akkuschrauber" }),
    wz(3, { name: "Bohrhammer", inventarnummer: "wz-001" }),
    wz(12, { name: "Flex", inventarnummer: " WZ-7 " }),
    wz(8, { name: "Leiter", inventarnummer: "  " }),
    wz(9, { name: "Säge", inventarnummer: "INV-9" }),
  ];

  it.each([
    [" WZ-001 ", 3],
    ["wz-001", 3],
    // An inventory number wins over the id form of a tool without a number.
    ["WZ-7", 12],
    // A blank number counts as none: its label reads "WZ-8".
    ["wz-8", 8],
    // A tool with its own number is not found by its id form.
    ["WZ-9", undefined],
    ["INV-9", 9],
    ["wz-3", undefined],
    ["", undefined],
    ["   ", undefined],
  ])("%j finds %s", (text, id) => {
    expect(werkzeugZumCode(alle, text)?.id).toBe(id);
  });

  it("finds a tool without a number by its label code, in any letter case", () => {
    expect(werkzeugZumCode([wz(7)], "Wz-7")?.id).toBe(7);
  });
});

describe("scanAntwort", () => {
  const alle = [
    wz(1, { name: "Bohrhammer", status: "verliehen", anWen: "Fenja" }),
    wz(2, { name: "Flex" }),
    wz(3, { name: "Schweißgerät", status: "wartung" }),
    wz(4, { name: "Säge", status: "defekt" }),
  ];

  it.each([
    [" WZ-99 ", { art: "meldung", text: 'Kein Werkzeug mit dem Code „ WZ-99 " gefunden.' }],
    [
      "wz-1",
      {
        art: "zuruecknehmen",
        werkzeug: alle[0],
        frage: '„Bohrhammer" ist an Fenja verliehen. Jetzt zurücknehmen?',
      },
    ],
    ["WZ-2", { art: "ausgeben", werkzeug: alle[1] }],
    [
      "WZ-3",
      {
        art: "meldung",
        text: '„Schweißgerät" ist im Status „In Wartung" und kann nicht ausgegeben werden.',
      },
    ],
    [
      "WZ-4",
      { art: "meldung", text: '„Säge" ist im Status „Defekt" und kann nicht ausgegeben werden.' },
    ],
  ])("%j", (text, antwort) => {
    expect(scanAntwort(alle, text)).toEqual(antwort);
  });
});

describe("filter and key figures", () => {
  const alle = [
    wz(1, { name: "Bohrhammer", status: "verliehen", anWen: "Fenja", zurueckErwartetAt: GESTERN }),
    wz(2, { name: "Flex", status: "verliehen", anWen: "Jan", zurueckErwartetAt: HEUTE }),
    wz(3, { name: "Leiter", kategorie: "Leitern & Gerüste", notiz: "Fenja fragen" }),
    wz(4, { name: "Schweißgerät", status: "wartung", inventarnummer: "WZ-5" }),
    wz(5, { name: "Säge", status: "defekt" }),
  ];
  const namen = (ws: readonly Werkzeug[]) => ws.map((w) => w.name);

  it.each<[Parameters<typeof werkzeugeFiltern>[1], string, string[]]>([
    ["alle", "", ["Bohrhammer", "Flex", "Leiter", "Schweißgerät", "Säge"]],
    // The borrower is searched, the note is not.
    ["alle", " FENJA ", ["Bohrhammer"]],
    ["alle", "wz-5", ["Schweißgerät"]],
    ["alle", "gerüste", ["Leiter"]],
    ["verliehen", "", ["Bohrhammer", "Flex"]],
    ["verliehen", "jan", ["Flex"]],
    ["defekt", "leiter", []],
  ])("%s with %j", (filter, suche, erwartet) => {
    expect(namen(werkzeugeFiltern(alle, filter, suche))).toEqual(erwartet);
  });

  it("counts an overdue tool as lent and as overdue, maintenance and defective together", () => {
    expect(kennzahlen(alle, JETZT)).toEqual({
      verfuegbar: 1,
      verliehen: 2,
      ueberfaellig: 1,
      wartungDefekt: 2,
    });
  });
});

describe("due date of the lend dialog", () => {
  it.each([
    ["2026-12-14T10:00:00+01:00", "2026-12-21"],
    // Counted in milliseconds: across the autumn clock change 00:30 becomes 23:30 a day earlier.
    ["2026-10-19T00:30:00+02:00", "2026-10-25"],
    ["2026-12-28T18:00:00+01:00", "2027-01-04"],
  ])("opened %s presets %s", (jetzt, tag) => {
    expect(fristVorschlag(new Date(jetzt))).toBe(tag);
  });

  it.each([
    ["2026-12-21", new Date("2026-12-21T12:00:00+01:00")],
    ["2026-07-01", new Date("2026-07-01T12:00:00+02:00")],
    ["", null],
    ["21.12.2026", null],
  ])("%j is stored as %s", (feld, datum) => {
    expect(fristAusFeld(feld)).toEqual(datum);
  });
});

describe("verleihlistePdf", () => {
  it("lists every tool in list order, overdue rows bold, dated by the UTC day", () => {
    const liste = verleihlistePdf(
      [
        wz(1, {
          name: "Bohrhammer",
          inventarnummer: "WZ-1",
          status: "verliehen",
          anWen: "Fenja",
          zurueckErwartetAt: GESTERN,
        }),
        wz(2, {
          name: "Flex",
          kategorie: "Schneiden & Trennen",
          status: "verliehen",
          anWen: "Jan",
        }),
        wz(3, { name: "Leiter", status: "wartung" }),
        wz(4, { name: "Säge", status: "verliehen", anWen: "Ole", zurueckErwartetAt: GESTERN }),
      ],
      // Already the 18th in Berlin, still the 17th in UTC.
      new Date("2026-12-17T23:30:00Z"),
    );
    expect(liste).toEqual({
      titel: "Werkzeug-Verleihliste",
      kopf: ["Werkzeug", "Inventarnr.", "Kategorie", "Status", "Verliehen an", "Rückgabe bis"],
      zeilen: [
        ["Bohrhammer", "WZ-1", "-", "ÜBERFÄLLIG", "Fenja", "16.12.2026"],
        ["Flex", "-", "Schneiden & Trennen", "Verliehen", "Jan", "-"],
        ["Leiter", "-", "-", "In Wartung", "-", "-"],
        ["Säge", "-", "-", "ÜBERFÄLLIG", "Ole", "16.12.2026"],
      ],
      fetteZeilen: [0, 3],
      dateiname: "Verleihliste-2026-12-17.pdf",
    });
  });
});
