import { describe, expect, it } from "vitest";
import {
  auftraegeFiltern,
  buchenFrage,
  kundenNachName,
  kundeZumAuftrag,
  laufenderWert,
  leerText,
} from "@/app/(app)/auftraege/liste";
import {
  kundenAuswerten,
  kundenFiltern,
  kundenlistePdf,
  vorgaengeFuer,
  zahlenFuer,
} from "@/app/(app)/kunden/kennzahlen";
import { kundenSortieren } from "@/store/kunden";
import type { Auftrag, AuftragStatus, Kunde } from "@/basis/typen";
import { auftragDatensatz, position } from "./fixtures/auftrag";

function kunde(id: number, name: string, teil: Partial<Kunde> = {}): Kunde {
  return {
    id,
    name,
    ansprechpartner: "",
    telefon: "",
    email: "",
    adresse: "",
    notiz: "",
    createdAt: new Date(0),
    ...teil,
  };
}

const TAG = (t: number) => new Date(2026, 11, t, 9, 0);

function auftrag(
  id: number,
  kundeName: string,
  status: AuftragStatus,
  wert: number,
  t = 1,
): Auftrag {
  return auftragDatensatz({
    id,
    nummer: `A-2026-${String(id).padStart(3, "0")}`,
    kunde: kundeName,
    status,
    positionen: [position("X", 1, wert)],
    createdAt: TAG(t),
  });
}

// One small fixture for the three name rules.
const KUNDEN = [kunde(1, "Tiedholm"), kunde(2, "TIEDHOLM"), kunde(3, "Hafen GmbH ")];
const AUFTRAEGE = [
  auftrag(1, "Tiedholm", "abgeschlossen", 100, 3),
  auftrag(2, "tiedholm", "storniert", 50, 5),
  auftrag(3, " tiedholm ", "offen", 10, 3),
  auftrag(4, "TIEDHOLM", "angebot", 7, 4),
  auftrag(5, "Hafen GmbH", "abgeschlossen", 20, 2),
  auftrag(6, "Hafen GmbH ", "gebucht", 30, 2),
];

describe("the three customer-name rules", () => {
  it("orders page: trimmed order name against the untrimmed customer name, lower key wins", () => {
    const nachName = kundenNachName(KUNDEN);
    expect(AUFTRAEGE.map((a) => kundeZumAuftrag(nachName, a.kunde)?.id)).toEqual([
      1,
      1,
      1,
      1,
      // The customer's trailing blank is not trimmed, so neither order finds it.
      undefined,
      undefined,
    ]);
    expect(kundeZumAuftrag(nachName, "   ")).toBeUndefined();
  });

  it("customers page figures: neither name trimmed, cancelled orders left out", () => {
    const a = kundenAuswerten(AUFTRAEGE);
    expect(KUNDEN.map((k) => zahlenFuer(a, k))).toEqual([
      { anzahl: 2, umsatz: 100 },
      { anzahl: 2, umsatz: 100 },
      { anzahl: 1, umsatz: 0 },
    ]);
  });

  it("customers page history: both names trimmed, every status, newest first, ties by key", () => {
    const a = kundenAuswerten(AUFTRAEGE);
    expect(KUNDEN.map((k) => vorgaengeFuer(a, k).map((o) => o.id))).toEqual([
      [2, 4, 1, 3],
      [2, 4, 1, 3],
      [5, 6],
    ]);
  });
});

describe("orders list", () => {
  it.each<[string, Parameters<typeof auftraegeFiltern>[1], string, number[]]>([
    ["all", "alle", "", [1, 2, 3, 4, 5, 6]],
    ["blanks only search all", "alle", "   ", [1, 2, 3, 4, 5, 6]],
    ["by status", "abgeschlossen", "", [1, 5]],
    ["by number, any case", "alle", " a-2026-00 ", [1, 2, 3, 4, 5, 6]],
    ["by customer and status", "offen", "TIED", [3]],
    ["nothing", "storniert", "hafen", []],
  ])("filters %s", (_fall, filter, suche, ids) => {
    expect(auftraegeFiltern(AUFTRAEGE, filter, suche).map((a) => a.id)).toEqual(ids);
  });

  it("sums open and booked orders only and words the questions", () => {
    expect(laufenderWert(AUFTRAEGE)).toBe(40);
    expect([leerText("alle"), leerText("offen")]).toEqual([
      "Noch keine Aufträge.",
      "Noch keine Aufträge mit diesem Status.",
    ]);
    expect(
      [0, 1, 3].map((n) =>
        buchenFrage(auftragDatensatz({ positionen: Array(n).fill(position("X", 1, 1)) })),
      ),
    ).toEqual([
      "Material für A-2026-001 jetzt aus dem Lager buchen? (0 Positionen)",
      "Material für A-2026-001 jetzt aus dem Lager buchen? (1 Position)",
      "Material für A-2026-001 jetzt aus dem Lager buchen? (3 Positionen)",
    ]);
  });
});

describe("customers list", () => {
  const liste = [
    kunde(1, "Zimmerei", { adresse: "Hafenstraße 3", telefon: "0421 55" }),
    kunde(2, "Ärzte", { email: "praxis@hafen.example" }),
    kunde(3, "bäckerei", { ansprechpartner: "Frau Hafen" }),
    kunde(4, "Zimmerei", { notiz: "hafen" }),
  ];

  it("orders by UTF-16 code units: capitals, then small letters, umlauts last", () => {
    expect(kundenSortieren([...liste].reverse()).map((k) => k.id)).toEqual([1, 4, 3, 2]);
  });

  it.each([
    ["hafen", [1, 2, 3]],
    ["0421", []],
    ["  ", [1, 2, 3, 4]],
  ])("searches %j", (suche, ids) => {
    expect(kundenFiltern(liste, suche).map((k) => k.id)).toEqual(ids);
  });

  it("lists every customer with hyphens for empty fields and the UTC day in the name", () => {
    const pdf = kundenlistePdf(
      liste.slice(0, 2),
      kundenAuswerten([auftrag(1, "Zimmerei", "abgeschlossen", 1234.5)]),
      new Date("2026-12-14T23:30:00Z"),
    );
    expect(pdf).toEqual({
      titel: "Kundenliste",
      kopf: ["Kunde", "Ansprechpartner", "Telefon", "E-Mail", "Aufträge", "Umsatz"],
      zeilen: [
        ["Zimmerei", "-", "0421 55", "-", "1", "1.234,50\u00a0€"],
        ["Ärzte", "-", "-", "praxis@hafen.example", "0", "0,00\u00a0€"],
      ],
      rechts: [4, 5],
      dateiname: "Kundenliste-2026-12-14.pdf",
    });
  });
});
