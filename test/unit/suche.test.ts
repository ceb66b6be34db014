import { describe, expect, it } from "vitest";
import {
  schnellAktionen,
  sprungZiele,
  suchTaste,
  trefferListe,
  type SuchDaten,
} from "@/frame/suche";
import { uebergabeAus } from "@/frame/uebergabe";
import type { Artikel, Auftrag, Kunde, Werkzeug } from "@/basis/typen";
import { neuerArtikel } from "./fixtures/artikel";
import { auftragDatensatz } from "./fixtures/auftrag";

function artikel(id: number, artikelnummer: string, name: string, menge = 1, einheit = "Stück") {
  return { ...neuerArtikel(), id, artikelnummer, name, menge, einheit } as unknown as Artikel;
}
const kunde = (id: number, teil: Partial<Kunde>) => ({ id, ...teil }) as Kunde;
const werkzeug = (id: number, teil: Partial<Werkzeug>) => ({ id, ...teil }) as Werkzeug;

const zeilen = (q: string, daten: SuchDaten = {}, aus: string[] = []) =>
  trefferListe(q, daten, aus).map((t) => `${t.gruppe}: ${t.titel} | ${t.sub} | ${t.href}`);
const titel = (q: string, daten: SuchDaten = {}, aus: string[] = []) =>
  trefferListe(q, daten, aus).map((t) => t.titel);

const DATEN: SuchDaten = {
  artikel: [artikel(1, "R-1001", "PVC-U Rohr DN 50", 12.5, "m")],
  auftraege: [
    auftragDatensatz({ id: 3, nummer: "A-2026-001", kunde: "Kelbring", status: "offen" }),
  ],
  kunden: [kunde(4, { name: "Kelbring", ansprechpartner: "Frau Roth", telefon: "0401" })],
  werkzeuge: [werkzeug(5, { name: "Bohrhammer", inventarnummer: "W-01", status: "verliehen" })],
};

describe("trefferListe", () => {
  it("shows the six actions and the twelve pages for an empty query, and no records", () => {
    const liste = trefferListe("  ", DATEN, []);
    expect(liste.map((t) => t.key)).toEqual([
      ...schnellAktionen.map((a) => "akt-" + a.key),
      ...sprungZiele.map((s) => "s-" + s.key),
    ]);
    expect(liste.filter((t) => t.gruppe === "Aktionen")).toHaveLength(6);
    expect(liste.filter((t) => t.gruppe === "Springe zu").map((t) => t.href)).toEqual([
      "/dashboard",
      "/artikel",
      "/auftraege",
      "/kunden",
      "/auswertung",
      "/inventur",
      "/einkauf",
      "/lieferanten",
      "/werkzeuge",
      "/lagerplan",
      "/bewegungen",
      "/ki",
    ]);
  });

  it.each<[string, string[]]>([
    // Contains the match word "neu": all four creating actions, no page.
    ["neu artikel", ["Neuer Artikel", "Neuer Auftrag / Angebot", "Neuer Kunde", "Neues Werkzeug"]],
    ["qr", ["Werkzeug scannen"]],
    ["zaehlen", ["Inventur starten"]],
    ["Zählen", ["Inventur starten"]],
    // A part of a match word counts too.
    ["ange", ["Neuer Auftrag / Angebot"]],
    ["INVENTUR", ["Inventur starten", "Inventur"]],
    // A page by its key.
    ["lagerpl", ["Lagerplan"]],
    ["auftraege", ["Aufträge"]],
    ["xyz", []],
  ])("matches actions and pages for %j", (q, erwartet) => {
    expect(titel(q)).toEqual(erwartet);
  });

  it("builds the record rows with their second line and URI-encoded target", () => {
    expect(zeilen("kelbring", DATEN)).toEqual([
      "Aufträge: A-2026-001 · Kelbring | Offen | /auftraege?q=A-2026-001",
      "Kunden: Kelbring | Frau Roth · 0401 | /kunden?q=Kelbring",
    ]);
    expect(zeilen("r-1001", DATEN)).toEqual([
      "Artikel: PVC-U Rohr DN 50 | R-1001 · Bestand 12.5 m | /artikel?q=R-1001",
    ]);
    expect(zeilen("bohr", DATEN)).toEqual([
      "Werkzeuge: Bohrhammer | W-01 · Verliehen | /werkzeuge?q=W-01",
    ]);
    const sonder = { artikel: [artikel(9, "R&D-1/2#3", "Sonderteil")] };
    expect(trefferListe("sonder", sonder, [])[0].href).toBe("/artikel?q=R%26D-1%2F2%233");
  });

  it("lists the first five matches per group in table order", () => {
    const viele = { artikel: [1, 2, 3, 4, 5, 6].map((i) => artikel(i, `S-${i}`, `Schraube ${i}`)) };
    expect(trefferListe("schraube", viele, []).map((t) => t.key)).toEqual([
      "a-1",
      "a-2",
      "a-3",
      "a-4",
      "a-5",
    ]);
  });

  it("leaves out what a switched-off module holds, but never the articles", () => {
    const aus = ["kunden", "artikel"];
    expect(titel("", DATEN, aus)).not.toContain("Neuer Kunde");
    expect(titel("", DATEN, aus)).not.toContain("Kunden");
    expect(titel("", DATEN, aus)).toContain("Artikel");
    expect(zeilen("kelbring", DATEN, aus)).toEqual([
      "Aufträge: A-2026-001 · Kelbring | Offen | /auftraege?q=A-2026-001",
    ]);
    expect(titel("r-1001", DATEN, aus)).toEqual(["PVC-U Rohr DN 50"]);
    const aktionen = trefferListe("", DATEN, ["werkzeuge", "inventur"]).filter(
      (t) => t.gruppe === "Aktionen",
    );
    expect(aktionen.map((t) => t.titel)).toEqual([
      "Neuer Artikel",
      "Neuer Auftrag / Angebot",
      "Neuer Kunde",
    ]);
  });

  it("reads restored records without name, customer or inventory number", () => {
    const kaputt: SuchDaten = {
      artikel: [{ id: 1, artikelnummer: "K-1" } as unknown as Artikel],
      auftraege: [{ id: 2, nummer: "K-2", status: "verloren" } as unknown as Auftrag],
      kunden: [kunde(3, { email: "k-3@beispiel.example" })],
      werkzeuge: [
        werkzeug(4, { name: "K-4 Leiter", status: "verfuegbar" }),
        werkzeug(5, { inventarnummer: "K-5" }),
      ],
    };
    expect(zeilen("k-", kaputt)).toEqual([
      "Artikel:  | K-1 · Bestand   | /artikel?q=K-1",
      // A status without a label shows as stored.
      "Aufträge: K-2 | verloren | /auftraege?q=K-2",
      "Kunden:  | Kunde | /kunden?q=",
      // Without a number the tool hands over its name.
      "Werkzeuge: K-4 Leiter | — · Verfügbar | /werkzeuge?q=K-4%20Leiter",
      "Werkzeuge:  | K-5 ·  | /werkzeuge?q=K-5",
    ]);
  });
});

describe("uebergabeAus", () => {
  it.each<[string, string | null, boolean, boolean]>([
    ["?q=R-1001", "R-1001", false, false],
    ["?q=&neu=1", "", true, false],
    ["?neu=&scan=1", null, false, true],
    ["?neu=0&scan=ja", null, true, true],
    ["", null, false, false],
  ])("reads %j", (suche, q, neu, scan) => {
    expect(uebergabeAus(new URLSearchParams(suche))).toMatchObject({ q, neu, scan });
  });
});

describe("the quick search's key hint", () => {
  it.each([
    // userAgentData.platform of Chromium on the three systems
    ["Linux", "Strg+K"],
    ["Windows", "Strg+K"],
    ["macOS", "⌘K"],
    // navigator.platform: WebKitGTK and Firefox on Linux, Safari on a Mac and an iPad
    ["Linux x86_64", "Strg+K"],
    ["Win32", "Strg+K"],
    ["MacIntel", "⌘K"],
    ["iPad", "⌘K"],
    ["iPhone", "⌘K"],
    // A browser that names nothing (or a page built without one) says Ctrl.
    ["", "Strg+K"],
    ["X11", "Strg+K"],
  ])("names %j as %s", (plattform, kurz) => {
    expect(suchTaste(plattform).kurz).toBe(kurz);
    expect(suchTaste(plattform).lang).toBe(kurz === "⌘K" ? "⌘ + K" : "Strg + K");
  });
});
