import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { istKritisch } from "@/store/bestand";
import type { NorveltaDB } from "@/store/db";
import { DEMO_ARTIKEL, demoFuellen } from "@/store/demo";
import type { Artikel, Bewegung } from "@/basis/typen";
import { istUeberfaellig } from "@/store/werkzeuge";
import { neuerArtikel } from "./fixtures/artikel";
import { festeUhr, frischeDb } from "./hilfen";

let d: NorveltaDB;
const JETZT = new Date("2026-12-17T10:00:00+01:00");
const TAG = 86_400_000;
const vor = (tage: number) => new Date(JETZT.getTime() - tage * TAG);

festeUhr(JETZT);

beforeEach(() => {
  d = frischeDb();
});

afterEach(() => {
  vi.restoreAllMocks();
});

async function artikelNach(nummer: string): Promise<Artikel> {
  return (await d.articles.where("artikelnummer").equals(nummer).first()) as Artikel;
}

async function mengen(): Promise<Record<string, number>> {
  const alle = await d.articles.toArray();
  return Object.fromEntries(alle.map((a) => [a.artikelnummer, a.menge]));
}

async function anzahlen() {
  return {
    sections: await d.sections.count(),
    articles: await d.articles.count(),
    movements: await d.movements.count(),
    kunden: await d.kunden.count(),
    auftraege: await d.auftraege.count(),
    werkzeuge: await d.werkzeuge.count(),
    verleihe: await d.verleihe.count(),
    plan: (await d.meta.get("lagerplan")) ? 1 : 0,
  };
}

const VOLL = {
  sections: 4,
  articles: 14,
  movements: 156,
  kunden: 2,
  auftraege: 8,
  werkzeuge: 7,
  verleihe: 3,
  plan: 1,
};

const ENDBESTAND: Record<string, number> = {
  "R-1001": 36,
  "R-1002": 12,
  "R-1003": 80,
  "R-1004": 28,
  "P-2001": 12,
  "P-2002": 4,
  "P-2003": 9,
  "P-2004": 3,
  "E-3001": 25,
  "E-3002": 12,
  "E-3003": 7,
  "K-4001": 17,
  "K-4002": 11,
  "K-4003": 3,
};

describe("demoFuellen on an empty database", () => {
  beforeEach(async () => {
    await d.meta.put({ key: "konto", wert: JSON.stringify({ name: "Lena", email: "" }) });
    await demoFuellen();
  });

  it("writes the exact counts, final stocks and critical articles", async () => {
    expect(await anzahlen()).toEqual(VOLL);
    expect(await mengen()).toEqual(ENDBESTAND);
    const kritisch = (await d.articles.toArray()).filter(istKritisch).map((a) => a.artikelnummer);
    expect(kritisch).toEqual(["R-1002", "P-2002", "E-3003", "K-4003"]);
    const sektionen = await d.sections.orderBy("id").toArray();
    expect(sektionen.map((s) => [s.name, s.farbe])).toEqual([
      ["Rohre", "#fbbf24"],
      ["Platten", "#38bdf8"],
      ["Eisen & Stahl", "#a78bfa"],
      ["Schrauben & Kleinteile", "#34d399"],
    ]);
  });

  it("gives every article the fields of the table", async () => {
    const sektionen = await d.sections.orderBy("id").toArray();
    expect(await artikelNach("E-3003")).toMatchObject({
      name: "Rundstahl Ø 20 mm (3 m)",
      sectionId: sektionen[2].id,
      einheit: "Stange",
      mindestbestand: 10,
      lagerort: "Außenlager · Gestell C3",
      ekPreis: 14.5,
      vkPreis: 19.58,
      lieferant: "Stahlhandel Elbkamp",
      gewicht: null,
      masse: "",
      bild: null,
      preisHistorie: [{ datum: JETZT.toISOString(), ekPreis: 14.5 }],
      createdAt: JETZT,
    });
    expect(await artikelNach("K-4002")).toMatchObject({ lieferant: "Normteilkontor" });
    expect(await artikelNach("P-2004")).toMatchObject({
      lieferant: "Kunststoff-Nord GmbH",
      notiz: "Teuer – nur auf Bestellung",
    });
  });

  it.each([
    // number, opening stock, days back of the last withdrawal, note of the last, its stock
    ["R-1001", 132, 1, "Auftrag 26-232", 42],
    ["P-2001", 44, 2, "Auftrag 26-187", 14],
    ["K-4001", 43, 2, "Auftrag 26-172", 18],
    ["R-1003", 114, 3, "Auftrag 26-151", 60],
    ["E-3001", 49, 5, "Auftrag 26-133", 25],
    ["P-2003", 17, 7, "Auftrag 26-121", 9],
  ])(
    "%s: opening %d, back-dated history ending %d days back",
    async (nr, eroeffnung, tage, notiz, rest) => {
      const art = await artikelNach(nr);
      const bew = await d.movements.where("articleId").equals(art.id).sortBy("id");
      expect(bew[0]).toMatchObject({
        typ: "neu",
        delta: eroeffnung,
        notiz: "Artikel angelegt",
        von: "Lena",
      });
      const historie = bew.filter((m) => m.createdAt < JETZT);
      expect(historie[0]).toMatchObject({ notiz: "Auftrag 26-100", createdAt: vor(55), von: "" });
      expect(historie.at(-1)).toMatchObject({ notiz, createdAt: vor(tage), neuerBestand: rest });
      expect(historie.at(-1)?.label).toBe(`${nr} · ${art.name}`);
      expect(historie.every((m) => m.typ === "entnahme" && m.einheit === art.einheit)).toBe(true);
    },
  );

  it("journals 14 creations, 138 back-dated withdrawals and the four current bookings", async () => {
    const alle = await d.movements.toArray();
    const zaehle = (f: (m: Bewegung) => boolean) => alle.filter(f).length;
    expect(zaehle((m) => m.typ === "neu")).toBe(14);
    expect(zaehle((m) => m.createdAt < JETZT)).toBe(138);
    const aktuell = alle.filter(
      (m) => m.typ !== "neu" && m.createdAt.getTime() === JETZT.getTime(),
    );
    expect(aktuell.map((m) => [m.label.split(" · ")[0], m.delta, m.typ, m.notiz, m.von])).toEqual([
      ["R-1001", -6, "entnahme", "Auftrag 26-118", "Lena"],
      ["P-2001", -2, "entnahme", "Auftrag 26-121", "Lena"],
      ["R-1003", 20, "zugang", "Lieferung Kunststoff-Nord", "Lena"],
      ["K-4001", -1, "entnahme", "Werkstatt", "Lena"],
    ]);
  });

  it("adds the customers and the eight orders with prices taken from the articles", async () => {
    const kunden = await d.kunden.orderBy("id").toArray();
    expect(kunden.map((k) => [k.name, k.createdAt])).toEqual([
      ["Kelbring Sanitär GmbH", vor(60)],
      ["Tischlerei Tiedholm", vor(30)],
    ]);
    expect(kunden.every((k) => /^[^@\s]+@[^@\s]+\.example$/.test(k.email))).toBe(true);

    const auftraege = await d.auftraege.orderBy("id").toArray();
    expect(auftraege.map((a) => [a.nummer, a.status])).toEqual([
      ["A-2026-001", "abgeschlossen"],
      ["A-2026-002", "abgeschlossen"],
      ["A-2026-003", "abgeschlossen"],
      ["A-2026-004", "abgeschlossen"],
      ["A-2026-005", "abgeschlossen"],
      ["A-2026-006", "abgeschlossen"],
      ["A-2026-007", "offen"],
      ["A-2026-008", "angebot"],
    ]);
    const r1001 = await artikelNach("R-1001");
    expect(auftraege[0]).toMatchObject({
      kunde: "Kelbring Sanitär GmbH",
      notiz: "Sanierung Altbau",
      createdAt: vor(152),
      gebuchtAt: vor(151),
      abgeschlossenAt: vor(150),
      updatedAt: vor(150),
    });
    expect(auftraege[0].positionen).toEqual([
      {
        articleId: r1001.id,
        label: "R-1001 · PVC-U Rohr DN 50",
        einheit: "m",
        menge: 20,
        vkPreis: 6.62,
      },
      {
        articleId: (await artikelNach("P-2001")).id,
        label: "P-2001 · PE-HD Platte 10 mm (2×1 m)",
        einheit: "Platte",
        menge: 3,
        vkPreis: 91.8,
      },
    ]);
    expect(auftraege[6]).toMatchObject({
      gebuchtAt: null,
      abgeschlossenAt: null,
      updatedAt: vor(1),
    });
    expect(auftraege[7]).toMatchObject({
      updatedAt: vor(5),
      notiz: "Angebot für Neubau Lindenweg",
    });
    expect(auftraege[7].positionen.map((p) => p.vkPreis)).toEqual([17.42, 91.8]);
  });

  it("writes the version-2 plan with every article on exactly one shelf", async () => {
    const plan = JSON.parse((await d.meta.get("lagerplan"))?.wert ?? "null");
    const ids = (await d.sections.orderBy("id").toArray()).map((s) => String(s.id));
    expect(plan.version).toBe(2);
    expect(plan.sektionen).toEqual({
      [ids[0]]: { x: 1, y: 1, w: 6, h: 4 },
      [ids[1]]: { x: 8, y: 1, w: 6, h: 4 },
      [ids[2]]: { x: 15, y: 1, w: 6, h: 3 },
      [ids[3]]: { x: 15, y: 7, w: 6, h: 4 },
    });
    expect(plan.tor).toEqual({ x: 10, y: 11 });
    expect(plan.regale).toHaveLength(13);
    expect(plan.regale[0]).toEqual({
      id: "d1",
      name: "Halle 1 · Regal A2",
      x: 1,
      y: 2,
      w: 2,
      h: 1,
    });
    expect(plan.regale[12]).toEqual({
      id: "d13",
      name: "Werkstatt · Schrank D2",
      x: 18,
      y: 8,
      w: 2,
      h: 1,
    });
    for (const a of await d.articles.toArray()) {
      const treffer = plan.regale.filter((r: { name: string }) => a.lagerort.includes(r.name));
      expect(treffer).toHaveLength(1);
    }
  });

  it("lends two tools, one of them overdue, and keeps one in maintenance", async () => {
    const werkzeuge = await d.werkzeuge.orderBy("id").toArray();
    expect(werkzeuge.map((w) => w.status)).toEqual([
      "verliehen",
      "verliehen",
      "verfuegbar",
      "verfuegbar",
      "wartung",
      "verfuegbar",
      "verfuegbar",
    ]);
    expect(werkzeuge[0]).toMatchObject({
      inventarnummer: "WZ-001",
      anWen: "Fenja Vierbrook",
      ausgegebenAt: vor(6),
      zurueckErwartetAt: vor(2),
      createdAt: vor(200),
      updatedAt: JETZT,
    });
    expect(werkzeuge[1].zurueckErwartetAt).toEqual(vor(-3));
    expect(werkzeuge.map((w) => istUeberfaellig(w))).toEqual([
      true,
      false,
      false,
      false,
      false,
      false,
      false,
    ]);
    expect(werkzeuge[4].notiz).toBe("Drahtvorschub klemmt – zur Reparatur");

    const verleihe = await d.verleihe.orderBy("id").toArray();
    expect(
      verleihe.map((v) => [v.werkzeugId, v.werkzeugName, v.zurueckgegebenAt, v.ausgegebenVon]),
    ).toEqual([
      [werkzeuge[0].id, "Akkuschrauber 18 V", null, "Demo"],
      [werkzeuge[1].id, "Bohrhammer 800 W", null, "Demo"],
      [werkzeuge[3].id, "Winkelschleifer 125 mm", vor(16), "Demo"],
    ]);
    expect(verleihe[2]).toMatchObject({ anWen: "Hauke Dorfholt", notiz: "Fliesen schneiden" });
  });

  it("a second fill adds nothing but the four current bookings", async () => {
    await demoFuellen();
    expect(await anzahlen()).toEqual({ ...VOLL, movements: VOLL.movements + 4 });
    expect(await mengen()).toMatchObject({
      "R-1001": 30,
      "P-2001": 10,
      "R-1003": 100,
      "K-4001": 16,
    });
  });
});

describe("demoFuellen on a database that holds data", () => {
  it("keeps an existing article, gives it no history, but makes its current booking", async () => {
    await d.articles.add({
      ...neuerArtikel({
        artikelnummer: "R-1001",
        name: "Eigenes Rohr",
        sectionId: 77,
        menge: 10,
        einheit: "m",
        vkPreis: 1.5,
      }),
      preisHistorie: [],
      createdAt: vor(3),
      updatedAt: vor(3),
    });
    await demoFuellen();
    const eigen = await artikelNach("R-1001");
    expect(eigen).toMatchObject({ name: "Eigenes Rohr", sectionId: 77, menge: 4 });
    const bew = await d.movements.where("articleId").equals(eigen.id).toArray();
    expect(bew.map((m) => m.delta)).toEqual([-6]);
    expect(await d.articles.count()).toBe(14);
    expect(await d.movements.count()).toBe(156 - 1 - 45);
    // The orders take the price of the article that is there.
    const offen = await d.auftraege.where("status").equals("offen").first();
    expect(offen?.positionen[1]).toMatchObject({ label: "R-1001 · Eigenes Rohr", vkPreis: 1.5 });
  });

  it("reuses sections of the same name without regard to case", async () => {
    const id = await d.sections.add({ name: "rohre", farbe: "#94a3b8", createdAt: vor(9) });
    await demoFuellen();
    expect(await d.sections.count()).toBe(4);
    expect((await artikelNach("R-1004")).sectionId).toBe(id);
    const plan = JSON.parse((await d.meta.get("lagerplan"))?.wert ?? "{}");
    expect(Object.keys(plan.sektionen)).toContain(String(id));
  });

  it("adds orders but no customers when one customer exists, and keeps a stored plan", async () => {
    await d.kunden.add({
      name: "Eigener Kunde",
      ansprechpartner: "",
      telefon: "",
      email: "",
      adresse: "",
      notiz: "",
      createdAt: vor(1),
    });
    await d.meta.put({
      key: "lagerplan",
      wert: '{"version":2,"sektionen":{},"regale":[],"tor":null}',
    });
    await demoFuellen();
    expect(await d.kunden.count()).toBe(1);
    expect(await d.auftraege.count()).toBe(8);
    expect((await d.meta.get("lagerplan"))?.wert).toBe(
      '{"version":2,"sektionen":{},"regale":[],"tor":null}',
    );
  });

  it("writes the plan when the stored one is empty text", async () => {
    await d.meta.put({ key: "lagerplan", wert: "" });
    await demoFuellen();
    expect(JSON.parse((await d.meta.get("lagerplan"))?.wert ?? "{}").regale).toHaveLength(13);
  });
});

describe("demoFuellen as a whole", () => {
  it("leaves nothing behind when a late step fails", async () => {
    vi.spyOn(d.verleihe, "bulkAdd").mockRejectedValue(new Error("Speicher voll"));
    await expect(demoFuellen()).rejects.toThrow("Speicher voll");
    expect(await anzahlen()).toEqual({
      sections: 0,
      articles: 0,
      movements: 0,
      kunden: 0,
      auftraege: 0,
      werkzeuge: 0,
      verleihe: 0,
      plan: 0,
    });
  });

  it("two fills started at once write the set once", async () => {
    await Promise.all([demoFuellen(), demoFuellen()]);
    expect(await anzahlen()).toEqual({ ...VOLL, movements: VOLL.movements + 4 });
  });

  it("prices every article at its purchase price × 1.35, rounded to cents with halves up", () => {
    for (const a of DEMO_ARTIKEL) {
      const ekCent = Math.round(a.ekPreis * 100);
      expect(Math.round(a.vkPreis * 100)).toBe(Math.floor((ekCent * 135 + 50) / 100));
    }
  });
});
