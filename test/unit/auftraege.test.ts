import { beforeEach, describe, expect, it, vi } from "vitest";
import {
  angebotAnnehmen,
  auftragAbschliessen,
  auftragAnlegen,
  auftragBuchen,
  auftragLoeschen,
  auftragStornieren,
  auftragWert,
  auftragsnummernVorbereiten,
  naechsteAuftragsnummer,
  NUR_OFFENE_LOESCHEN,
} from "@/store/auftraege";
import type { NorveltaDB } from "@/store/db";
import type { Auftrag, AuftragPosition, AuftragStatus } from "@/basis/typen";
import { neuerArtikel } from "./fixtures/artikel";
import { festeUhr, frischeDb } from "./hilfen";

let d: NorveltaDB;
const JETZT = new Date("2026-12-17T10:00:00+01:00");

festeUhr(JETZT);

beforeEach(() => {
  d = frischeDb();
});

async function artikel(artikelnummer: string, menge: number): Promise<number> {
  return d.articles.add({
    ...neuerArtikel({
      artikelnummer,
      name: `Artikel ${artikelnummer}`,
      menge,
      einheit: "m",
      vkPreis: 2,
    }),
    preisHistorie: [],
    createdAt: new Date(0),
    updatedAt: new Date(0),
  });
}

function pos(articleId: number, menge: number, extra: Partial<AuftragPosition> = {}) {
  return { articleId, label: `L${articleId}`, einheit: "m", menge, vkPreis: 2, ...extra };
}

const VORHER = new Date("2026-12-01T08:00:00+01:00");

async function auftrag(
  status: AuftragStatus,
  positionen: AuftragPosition[] = [],
  nummer = "A-2026-001",
): Promise<number> {
  return d.auftraege.add({
    nummer,
    kunde: "Kunde",
    status,
    positionen,
    notiz: "",
    createdAt: VORHER,
    updatedAt: VORHER,
    gebuchtAt: status === "gebucht" || status === "abgeschlossen" ? VORHER : null,
    abgeschlossenAt: status === "abgeschlossen" ? VORHER : null,
  });
}

async function nummernAnlegen(nummern: unknown[]): Promise<void> {
  for (const n of nummern) await auftrag("offen", [], n as string);
}

const NUMMERN_FAELLE: [unknown[], string][] = [
  [[], "A-2026-001"],
  // Earlier years do not count: the series restarts every calendar year.
  [["A-2025-017", "A-2024-300"], "A-2026-001"],
  [["A-2026-009", "A-2026-010"], "A-2026-011"],
  [["A-2026-999"], "A-2026-1000"],
  [["A-2026-X1"], "A-2026-001"],
  [["A-2026-012", "A-2026-7b"], "A-2026-013"],
  [["A-2026-7b"], "A-2026-008"],
  [["A-2026- 41"], "A-2026-042"],
  [["A-2026--5"], "A-2026-001"],
  [["B-2026-050", "a-2026-060"], "A-2026-001"],
  // Restored or synced records with a non-text number are skipped, not a crash.
  [[42, null, undefined, { x: 1 }, "A-2026-003"], "A-2026-004"],
];

describe("naechsteAuftragsnummer", () => {
  it.each(NUMMERN_FAELLE)("with %j gives %s", async (nummern, erwartet) => {
    await nummernAnlegen(nummern);
    expect(await naechsteAuftragsnummer()).toBe(erwartet);
  });

  it.each(NUMMERN_FAELLE)("with %j held in memory gives %s as well", async (nummern, erwartet) => {
    await auftragsnummernVorbereiten();
    await nummernAnlegen(nummern);
    await auftragsnummernVorbereiten();
    expect(await d.transaction("rw", d.auftraege, () => naechsteAuftragsnummer())).toBe(erwartet);
  });

  it("goes the long way when an order came in that the held numbers have not heard of", async () => {
    await nummernAnlegen(["A-2026-041"]);
    await auftragsnummernVorbereiten();
    // Written past the store, as by another tab whose change notice has not arrived yet.
    const roh = d.backendDB();
    await new Promise((fertig, fehler) => {
      const tx = roh.transaction("auftraege", "readwrite");
      tx.objectStore("auftraege").add({
        nummer: "A-2026-1000",
        kunde: "Kunde",
        status: "offen",
        positionen: [],
        notiz: "",
        createdAt: VORHER,
        updatedAt: VORHER,
        gebuchtAt: null,
        abgeschlossenAt: null,
      });
      tx.oncomplete = fertig;
      tx.onerror = fehler;
    });
    expect(await naechsteAuftragsnummer()).toBe("A-2026-1001");
    // Saving draws past it; the held numbers still lack it, so the next draw goes the long way too.
    const id = await auftragAnlegen({ kunde: "", status: "offen", positionen: [], notiz: "" });
    expect((await d.auftraege.get(id))?.nummer).toBe("A-2026-1001");
    await auftragsnummernVorbereiten();
    expect(await naechsteAuftragsnummer()).toBe("A-2026-1002");
  });

  it("switches to the new year at local midnight, not at UTC midnight", async () => {
    await nummernAnlegen(["A-2026-005"]);
    vi.setSystemTime(new Date("2026-12-31T23:59:59.999+01:00"));
    expect(await naechsteAuftragsnummer()).toBe("A-2026-006");
    // 23:00 UTC on 31 December is already 1 January in Berlin.
    vi.setSystemTime(new Date("2026-12-31T23:00:00Z"));
    expect(await naechsteAuftragsnummer()).toBe("A-2027-001");
  });
});

type Operation = "angebotAnnehmen" | "auftragBuchen" | "auftragAbschliessen" | "auftragStornieren";
const operationen = { angebotAnnehmen, auftragBuchen, auftragAbschliessen, auftragStornieren };

const NUR_ANGEBOTE = "Nur Angebote können angenommen werden.";
const NUR_OFFENE = "Nur offene Aufträge können gebucht werden.";
const ERST_BUCHEN = "Bitte zuerst das Material buchen – dann abschließen.";

// Every operation from every status: the new status, or the refusal text.
const zustandsTabelle: [Operation, AuftragStatus, AuftragStatus | { fehler: string }][] = [
  ["angebotAnnehmen", "angebot", "offen"],
  ["angebotAnnehmen", "offen", { fehler: NUR_ANGEBOTE }],
  ["angebotAnnehmen", "gebucht", { fehler: NUR_ANGEBOTE }],
  ["angebotAnnehmen", "abgeschlossen", { fehler: NUR_ANGEBOTE }],
  ["angebotAnnehmen", "storniert", { fehler: NUR_ANGEBOTE }],
  ["auftragBuchen", "angebot", { fehler: NUR_OFFENE }],
  ["auftragBuchen", "offen", "gebucht"],
  ["auftragBuchen", "gebucht", { fehler: NUR_OFFENE }],
  ["auftragBuchen", "abgeschlossen", { fehler: NUR_OFFENE }],
  ["auftragBuchen", "storniert", { fehler: NUR_OFFENE }],
  ["auftragAbschliessen", "angebot", { fehler: ERST_BUCHEN }],
  ["auftragAbschliessen", "offen", { fehler: ERST_BUCHEN }],
  ["auftragAbschliessen", "gebucht", "abgeschlossen"],
  ["auftragAbschliessen", "abgeschlossen", { fehler: ERST_BUCHEN }],
  ["auftragAbschliessen", "storniert", { fehler: ERST_BUCHEN }],
  ["auftragStornieren", "angebot", "storniert"],
  ["auftragStornieren", "offen", "storniert"],
  ["auftragStornieren", "gebucht", "storniert"],
  ["auftragStornieren", "abgeschlossen", "storniert"],
];

describe("creating and deleting", () => {
  it("draws the number when saving and writes the record of the dialog", async () => {
    await nummernAnlegen(["A-2026-003"]);
    const id = await auftragAnlegen({
      kunde: "Tiedholm",
      status: "angebot",
      positionen: [pos(1, 1.5)],
      notiz: "Bad",
    });
    expect(await d.auftraege.get(id)).toEqual({
      id,
      nummer: "A-2026-004",
      kunde: "Tiedholm",
      status: "angebot",
      positionen: [pos(1, 1.5)],
      notiz: "Bad",
      createdAt: JETZT,
      updatedAt: JETZT,
      gebuchtAt: null,
      abgeschlossenAt: null,
    });
  });

  it("two saves started together draw two numbers", async () => {
    const neu = { kunde: "", status: "offen" as const, positionen: [pos(1, 1)], notiz: "" };
    const ids = await Promise.all([auftragAnlegen(neu), auftragAnlegen(neu), auftragAnlegen(neu)]);
    const nummern = (await d.auftraege.bulkGet(ids)).map((a) => a?.nummer);
    expect(nummern.sort()).toEqual(["A-2026-001", "A-2026-002", "A-2026-003"]);
  });

  it.each<[string, AuftragStatus, AuftragStatus | null, boolean]>([
    ["an offer", "angebot", "angebot", true],
    ["an open order", "offen", "offen", true],
    // Booked in another tab while the confirm stood: its material is out, so it stays.
    ["an order booked meanwhile", "offen", "gebucht", false],
    ["an offer accepted meanwhile", "angebot", "offen", false],
    ["a booked order", "gebucht", "gebucht", false],
    ["an order deleted meanwhile", "offen", null, false],
  ])("deleting %s", async (_fall, gezeigt, gespeichert, geloescht) => {
    const id = await auftrag(gespeichert ?? "offen");
    if (gespeichert === null) await d.auftraege.delete(id);
    const vorher = await d.auftraege.get(id);
    const ergebnis = await auftragLoeschen(id, gezeigt);
    expect(ergebnis).toEqual(geloescht ? {} : { fehler: NUR_OFFENE_LOESCHEN });
    expect(await d.auftraege.get(id)).toEqual(geloescht ? undefined : vorher);
  });
});

describe("order state machine", () => {
  it.each(zustandsTabelle)("%s from %s gives %j", async (op, von, erwartet) => {
    const artId = await artikel("R", 50);
    const id = await auftrag(von, [pos(artId, 5)]);
    const vorher = (await d.auftraege.get(id)) as Auftrag;
    const ergebnis = await operationen[op](id);
    const nachher = (await d.auftraege.get(id)) as Auftrag;
    if (typeof erwartet === "object") {
      expect(ergebnis).toEqual(erwartet);
      expect(nachher).toEqual(vorher);
      expect(await d.movements.count()).toBe(0);
      return;
    }
    expect(ergebnis).toEqual({});
    expect(nachher.status).toBe(erwartet);
    expect(nachher.updatedAt).toEqual(JETZT);
    if (erwartet === "gebucht") expect(nachher.gebuchtAt).toEqual(JETZT);
    if (erwartet === "abgeschlossen") expect(nachher.abgeschlossenAt).toEqual(JETZT);
    // Cancelling keeps the dates of booking and completion.
    if (erwartet === "storniert") {
      expect(nachher.gebuchtAt).toEqual(vorher.gebuchtAt);
      expect(nachher.abgeschlossenAt).toEqual(vorher.abgeschlossenAt);
    }
  });

  it.each([
    ["angebotAnnehmen", "Angebot nicht gefunden."],
    ["auftragBuchen", "Auftrag nicht gefunden."],
    ["auftragAbschliessen", "Auftrag nicht gefunden."],
    ["auftragStornieren", "Auftrag nicht gefunden."],
  ] as const)("%s on a missing order refuses with %s", async (op, fehler) => {
    expect(await operationen[op](4711)).toEqual({ fehler });
  });

  it("cancelling a cancelled order succeeds and changes nothing", async () => {
    const id = await auftrag("storniert");
    const vorher = await d.auftraege.get(id);
    expect(await auftragStornieren(id)).toEqual({});
    expect(await d.auftraege.get(id)).toEqual(vorher);
  });

  it("cancelling an offer or an open order books nothing", async () => {
    const artId = await artikel("R", 10);
    for (const status of ["angebot", "offen"] as const) {
      await auftragStornieren(await auftrag(status, [pos(artId, 4)]));
    }
    expect(await d.movements.count()).toBe(0);
    expect((await d.articles.get(artId))?.menge).toBe(10);
  });
});

describe("booking and cancelling the material", () => {
  it("books every position out, clamps at 0 and books back what really went out", async () => {
    await d.meta.put({ key: "konto", wert: JSON.stringify({ name: "Mia Lager", email: "" }) });
    const r = await artikel("R", 100);
    const p = await artikel("P", 2);
    const id = await auftrag("offen", [pos(r, 20), pos(p, 3)], "A-2026-007");

    expect(await auftragBuchen(id)).toEqual({});
    expect((await d.articles.get(r))?.menge).toBe(80);
    expect((await d.articles.get(p))?.menge).toBe(0);
    const gebucht = (await d.auftraege.get(id)) as Auftrag;
    expect(gebucht.status).toBe("gebucht");
    expect(gebucht.positionen.map((x) => x.gebucht)).toEqual([20, 2]);
    expect(gebucht.positionen.map((x) => x.menge)).toEqual([20, 3]);
    const aus = await d.movements.orderBy("id").toArray();
    expect(aus.map((m) => [m.articleId, m.delta, m.neuerBestand, m.typ, m.notiz, m.von])).toEqual([
      [r, -20, 80, "entnahme", "Auftrag A-2026-007", "Mia Lager"],
      [p, -2, 0, "entnahme", "Auftrag A-2026-007", "Mia Lager"],
    ]);

    expect(await auftragAbschliessen(id)).toEqual({});
    expect(await auftragStornieren(id)).toEqual({});
    expect((await d.articles.get(r))?.menge).toBe(100);
    // Only the 2 that left the shelf come back, not the ordered 3.
    expect((await d.articles.get(p))?.menge).toBe(2);
    const zurueck = (await d.movements.orderBy("id").toArray()).slice(2);
    expect(zurueck.map((m) => [m.articleId, m.delta, m.typ, m.notiz, m.von])).toEqual([
      [r, 20, "korrektur", "Storno Auftrag A-2026-007", "Mia Lager"],
      [p, 2, "korrektur", "Storno Auftrag A-2026-007", "Mia Lager"],
    ]);
    expect((await d.auftraege.get(id))?.status).toBe("storniert");
  });

  it("a booked order without recorded amounts gives back the full quantity", async () => {
    const p = await artikel("P", 0);
    const id = await auftrag("abgeschlossen", [pos(p, 3)]);
    expect(await auftragStornieren(id)).toEqual({});
    expect((await d.articles.get(p))?.menge).toBe(3);
  });

  it("books nothing and keeps the order open when an article is missing", async () => {
    const r = await artikel("R", 100);
    const id = await auftrag("offen", [pos(r, 5), pos(999, 1)]);
    const vorher = await d.auftraege.get(id);
    await expect(auftragBuchen(id)).rejects.toThrow("Artikel nicht gefunden");
    expect((await d.articles.get(r))?.menge).toBe(100);
    expect(await d.movements.count()).toBe(0);
    expect(await d.auftraege.get(id)).toEqual(vorher);
  });

  it("books nothing back and keeps the status when an article is missing on cancelling", async () => {
    const r = await artikel("R", 10);
    const id = await auftrag("gebucht", [pos(r, 5, { gebucht: 5 }), pos(999, 1)]);
    const vorher = await d.auftraege.get(id);
    await expect(auftragStornieren(id)).rejects.toThrow("Artikel nicht gefunden");
    expect((await d.articles.get(r))?.menge).toBe(10);
    expect(await d.movements.count()).toBe(0);
    expect(await d.auftraege.get(id)).toEqual(vorher);
    // Such an order can still be completed.
    expect(await auftragAbschliessen(id)).toEqual({});
  });

  it("two bookings of the same order one right after the other book it once", async () => {
    const r = await artikel("R", 10);
    const id = await auftrag("offen", [pos(r, 4)]);
    const ergebnisse = await Promise.all([auftragBuchen(id), auftragBuchen(id)]);
    expect(ergebnisse).toEqual([{}, { fehler: NUR_OFFENE }]);
    expect((await d.articles.get(r))?.menge).toBe(6);
    expect(await d.movements.count()).toBe(1);
  });

  it("two cancellations of a booked order book back once", async () => {
    const r = await artikel("R", 6);
    const id = await auftrag("gebucht", [pos(r, 4, { gebucht: 4 })]);
    expect(await Promise.all([auftragStornieren(id), auftragStornieren(id)])).toEqual([{}, {}]);
    expect((await d.articles.get(r))?.menge).toBe(10);
    expect(await d.movements.count()).toBe(1);
  });
});

describe("auftragWert", () => {
  it.each([
    [[pos(1, 2, { vkPreis: 10 }), pos(2, 3, { vkPreis: null })], 20],
    [[pos(1, 1.5, { vkPreis: 6.62 }), pos(2, 2, { vkPreis: 91.8 })], 1.5 * 6.62 + 2 * 91.8],
    [[], 0],
    // Restored records: a price that is missing, text or not finite counts 0.
    [[pos(1, 2, { vkPreis: undefined }), pos(2, 2, { vkPreis: "5" as unknown as number })], 0],
    [[pos(1, 2, { vkPreis: Number.NaN }), pos(2, 1, { vkPreis: 4 })], 4],
  ])("of %j is %d", (positionen, wert) => {
    expect(auftragWert({ positionen })).toBeCloseTo(wert, 10);
  });
});
