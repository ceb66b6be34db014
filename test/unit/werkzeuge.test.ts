import { beforeEach, describe, expect, it, vi } from "vitest";
import type { NorveltaDB } from "@/store/db";
import type { Werkzeug, WerkzeugStatus } from "@/basis/typen";
import {
  istUeberfaellig,
  werkzeugAusgeben,
  werkzeugLoeschen,
  werkzeugSpeichern,
  werkzeugStatusSetzen,
  werkzeugZuruecknehmen,
  type WerkzeugFelder,
} from "@/store/werkzeuge";
import { festeUhr, frischeDb } from "./hilfen";

let d: NorveltaDB;
const JETZT = new Date("2026-12-17T10:00:00+01:00");
const VORHER = new Date("2026-12-01T08:00:00+01:00");
const FRIST = new Date("2026-12-20T12:00:00+01:00");

festeUhr(JETZT);

beforeEach(() => {
  d = frischeDb();
});

async function werkzeug(status: WerkzeugStatus, extra: Partial<Werkzeug> = {}): Promise<number> {
  const verliehen = status === "verliehen";
  return d.werkzeuge.add({
    name: "Bohrhammer",
    inventarnummer: "WZ-1",
    kategorie: "Bohren & Schrauben",
    status,
    anWen: verliehen ? "Jan" : "",
    ausgegebenAt: verliehen ? VORHER : null,
    zurueckErwartetAt: null,
    notiz: "",
    createdAt: VORHER,
    updatedAt: VORHER,
    ...extra,
  });
}

describe("werkzeugAusgeben", () => {
  it("lends the tool and opens a lending record with the acting user", async () => {
    localStorage.setItem("norvelta.aktiv", "abc");
    localStorage.setItem(
      "norvelta.konten",
      JSON.stringify([{ id: "abc", name: "Ole", email: "" }]),
    );
    const id = await werkzeug("verfuegbar");
    expect(await werkzeugAusgeben(id, "  Fenja  ", FRIST, " Baustelle ")).toEqual({});
    expect(await d.werkzeuge.get(id)).toMatchObject({
      status: "verliehen",
      anWen: "Fenja",
      ausgegebenAt: JETZT,
      zurueckErwartetAt: FRIST,
      updatedAt: JETZT,
    });
    const verleihe = await d.verleihe.toArray();
    expect(verleihe).toEqual([
      {
        id: verleihe[0].id,
        werkzeugId: id,
        werkzeugName: "Bohrhammer",
        anWen: "Fenja",
        ausgegebenAt: JETZT,
        zurueckErwartetAt: FRIST,
        zurueckgegebenAt: null,
        ausgegebenVon: "Ole",
        notiz: "Baustelle",
      },
    ]);
  });

  it("lends a tool in maintenance like an available one, without a return date", async () => {
    const id = await werkzeug("wartung");
    expect(await werkzeugAusgeben(id, "Hauke", null)).toEqual({});
    expect((await d.werkzeuge.get(id))?.zurueckErwartetAt).toBeNull();
    expect((await d.verleihe.toArray())[0]).toMatchObject({ notiz: "", zurueckErwartetAt: null });
  });

  it.each([
    ["verliehen", "Fenja", "Dieses Werkzeug ist bereits verliehen."],
    ["defekt", "Fenja", "Ein defektes Werkzeug kann nicht ausgegeben werden."],
    // The borrower is checked first, before the tool is even read.
    ["defekt", "   ", "Bitte angeben, an wen das Werkzeug ausgegeben wird."],
  ] as const)("refuses a tool in %s (borrower %j) with %s", async (status, anWen, fehler) => {
    const id = await werkzeug(status);
    const vorher = await d.werkzeuge.get(id);
    expect(await werkzeugAusgeben(id, anWen, FRIST)).toEqual({ fehler });
    expect(await d.werkzeuge.get(id)).toEqual(vorher);
    expect(await d.verleihe.count()).toBe(0);
  });

  it.each([
    ["Fenja", "Werkzeug nicht gefunden."],
    ["", "Bitte angeben, an wen das Werkzeug ausgegeben wird."],
  ])("a missing tool with borrower %j is refused with %s", async (anWen, fehler) => {
    expect(await werkzeugAusgeben(99, anWen, null)).toEqual({ fehler });
  });

  it("cannot lend the same tool twice from two calls at once", async () => {
    const id = await werkzeug("verfuegbar");
    const ergebnisse = await Promise.all([
      werkzeugAusgeben(id, "A", null),
      werkzeugAusgeben(id, "B", null),
    ]);
    expect(ergebnisse).toEqual([{}, { fehler: "Dieses Werkzeug ist bereits verliehen." }]);
    expect(await d.verleihe.count()).toBe(1);
  });
});

describe("werkzeugZuruecknehmen", () => {
  it("frees the tool and closes only the newest open lending record", async () => {
    const id = await werkzeug("verliehen", { zurueckErwartetAt: FRIST });
    const alt = { werkzeugId: id, werkzeugName: "Bohrhammer", anWen: "Jan", ausgegebenVon: "" };
    const basis = { ...alt, ausgegebenAt: VORHER, zurueckErwartetAt: null, notiz: "" };
    const offenAlt = await d.verleihe.add({ ...basis, zurueckgegebenAt: null });
    // A restored record may lack the field altogether: it counts as open.
    const { zurueckgegebenAt: _weg, ...ohneFeld } = { ...basis, zurueckgegebenAt: null };
    void _weg;
    const offenNeu = await d.verleihe.add(ohneFeld as typeof basis & { zurueckgegebenAt: null });
    const geschlossen = await d.verleihe.add({ ...basis, zurueckgegebenAt: VORHER });
    const fremd = await d.verleihe.add({ ...basis, werkzeugId: id + 1, zurueckgegebenAt: null });

    expect(await werkzeugZuruecknehmen(id)).toEqual({});
    expect(await d.werkzeuge.get(id)).toMatchObject({
      status: "verfuegbar",
      anWen: "",
      ausgegebenAt: null,
      zurueckErwartetAt: null,
      updatedAt: JETZT,
    });
    expect((await d.verleihe.get(offenNeu))?.zurueckgegebenAt).toEqual(JETZT);
    expect((await d.verleihe.get(offenAlt))?.zurueckgegebenAt).toBeNull();
    expect((await d.verleihe.get(geschlossen))?.zurueckgegebenAt).toEqual(VORHER);
    expect((await d.verleihe.get(fremd))?.zurueckgegebenAt).toBeNull();
  });

  it("frees a lent tool that has no open lending record", async () => {
    const id = await werkzeug("verliehen");
    expect(await werkzeugZuruecknehmen(id)).toEqual({});
    expect((await d.werkzeuge.get(id))?.status).toBe("verfuegbar");
  });

  it.each(["verfuegbar", "wartung", "defekt"] as const)(
    "refuses a tool in %s and changes nothing",
    async (status) => {
      const id = await werkzeug(status);
      const vorher = await d.werkzeuge.get(id);
      expect(await werkzeugZuruecknehmen(id)).toEqual({
        fehler: "Dieses Werkzeug ist gar nicht verliehen.",
      });
      expect(await d.werkzeuge.get(id)).toEqual(vorher);
    },
  );

  it("refuses a missing tool", async () => {
    expect(await werkzeugZuruecknehmen(5)).toEqual({ fehler: "Werkzeug nicht gefunden." });
  });
});

describe("werkzeugStatusSetzen", () => {
  const ZURUECKNEHMEN = "Bitte das Werkzeug zuerst zurücknehmen.";
  const AUSGEBEN = 'Bitte das Werkzeug über „Ausgeben" verleihen.';

  it.each([
    ["defekt", "verfuegbar", null],
    ["verfuegbar", "wartung", null],
    ["wartung", "defekt", null],
    ["verliehen", "verfuegbar", ZURUECKNEHMEN],
    ["verliehen", "defekt", ZURUECKNEHMEN],
    ["verfuegbar", "verliehen", AUSGEBEN],
    ["defekt", "verliehen", AUSGEBEN],
  ] as const)("from %s to %s", async (von, nach, fehler) => {
    const id = await werkzeug(von);
    const vorher = await d.werkzeuge.get(id);
    const ergebnis = await werkzeugStatusSetzen(id, nach);
    if (fehler) {
      expect(ergebnis).toEqual({ fehler });
      expect(await d.werkzeuge.get(id)).toEqual(vorher);
    } else {
      expect(ergebnis).toEqual({});
      expect(await d.werkzeuge.get(id)).toMatchObject({
        status: nach,
        anWen: "",
        ausgegebenAt: null,
        zurueckErwartetAt: null,
        updatedAt: JETZT,
      });
    }
  });

  it("setting a lent tool to lent changes nothing", async () => {
    const id = await werkzeug("verliehen", { zurueckErwartetAt: FRIST });
    const vorher = await d.werkzeuge.get(id);
    expect(await werkzeugStatusSetzen(id, "verliehen")).toEqual({});
    expect(await d.werkzeuge.get(id)).toEqual(vorher);
  });

  it("refuses a missing tool", async () => {
    expect(await werkzeugStatusSetzen(5, "wartung")).toEqual({
      fehler: "Werkzeug nicht gefunden.",
    });
  });
});

describe("istUeberfaellig", () => {
  const verliehen = (frist: Date | null) => ({
    status: "verliehen" as const,
    zurueckErwartetAt: frist,
  });

  it.each([
    // Due today, stored at local noon: on time for the whole local day.
    ["2026-12-17T12:00:00+01:00", "2026-12-17T23:59:59.999+01:00", false],
    ["2026-12-17T12:00:00+01:00", "2026-12-18T00:00:00+01:00", true],
    ["2026-12-17T12:00:00+01:00", "2026-12-17T00:00:00+01:00", false],
    // Across the spring clock change the local day still decides.
    ["2026-03-28T12:00:00+01:00", "2026-03-28T23:59:00+01:00", false],
    ["2026-03-28T12:00:00+01:00", "2026-03-29T00:00:00+01:00", true],
    // 23:30 UTC on 17 December is already the 18th in Berlin.
    ["2026-12-17T12:00:00+01:00", "2026-12-17T23:30:00Z", true],
    ["2026-12-20T12:00:00+01:00", "2026-12-17T10:00:00+01:00", false],
  ])("due %s, now %s: %s", (frist, jetzt, erwartet) => {
    vi.setSystemTime(new Date(jetzt));
    expect(istUeberfaellig(verliehen(new Date(frist)))).toBe(erwartet);
  });

  it("is false without a return date and for a tool that is not lent", () => {
    const alt = new Date("2026-01-01T12:00:00+01:00");
    expect(istUeberfaellig(verliehen(null))).toBe(false);
    for (const status of ["verfuegbar", "wartung", "defekt"] as const) {
      expect(istUeberfaellig({ status, zurueckErwartetAt: alt })).toBe(false);
    }
    expect(istUeberfaellig(verliehen(alt))).toBe(true);
  });
});

describe("werkzeugSpeichern", () => {
  const felder = (teil: Partial<WerkzeugFelder> = {}): WerkzeugFelder => ({
    name: "Akkuschrauber",
    inventarnummer: "",
    kategorie: "",
    notiz: "",
    status: "verfuegbar",
    ...teil,
  });

  it("adds a new tool with trimmed fields, no borrower and both times now", async () => {
    expect(
      await werkzeugSpeichern(
        undefined,
        felder({
          name: " Akkuschrauber 18 V ",
          inventarnummer: " WZ-9 ",
          kategorie: " Bohren & Schrauben ",
          notiz: " neu ",
          status: "wartung",
        }),
      ),
    ).toEqual({});
    expect(await d.werkzeuge.toArray()).toEqual([
      {
        id: 1,
        name: "Akkuschrauber 18 V",
        inventarnummer: "WZ-9",
        kategorie: "Bohren & Schrauben",
        notiz: "neu",
        status: "wartung",
        anWen: "",
        ausgegebenAt: null,
        zurueckErwartetAt: null,
        createdAt: JETZT,
        updatedAt: JETZT,
      },
    ]);
  });

  it.each<[string, number | "neu", Partial<WerkzeugFelder>, string | null]>([
    ["a blank name", "neu", { name: "   " }, "Bitte einen Namen eingeben."],
    [
      "another tool's number in other case",
      "neu",
      { inventarnummer: "wz-1" },
      'Inventarnummer „wz-1" ist schon vergeben.',
    ],
    // Stored numbers compare without their blanks, as the label code reads them.
    [
      "a number taken with blanks around it",
      "neu",
      { inventarnummer: "WZ-2" },
      'Inventarnummer „WZ-2" ist schon vergeben.',
    ],
    ["the tool's own number again", 1, { inventarnummer: "WZ-1" }, null],
    [
      "another tool's number when editing",
      1,
      { inventarnummer: " WZ-2 " },
      'Inventarnummer „WZ-2" ist schon vergeben.',
    ],
    ["an empty number beside tools without one", "neu", { inventarnummer: "  " }, null],
  ])("%s", async (_fall, ziel, teil, fehler) => {
    await werkzeug("verfuegbar");
    await werkzeug("verfuegbar", { name: "Flex", inventarnummer: " wz-2 " });
    await werkzeug("verfuegbar", { name: "Leiter", inventarnummer: "" });
    const vorher = await d.werkzeuge.toArray();
    const ergebnis = await werkzeugSpeichern(ziel === "neu" ? undefined : ziel, felder(teil));
    if (fehler) {
      expect(ergebnis).toEqual({ fehler });
      expect(await d.werkzeuge.toArray()).toEqual(vorher);
    } else {
      expect(ergebnis).toEqual({});
      expect(await d.werkzeuge.count()).toBe(ziel === "neu" ? 4 : 3);
    }
  });

  it("leaves a lent tool's status, borrower and dates alone, also when lent after the dialog opened", async () => {
    const id = await werkzeug("verfuegbar");
    await werkzeugAusgeben(id, "Jan", FRIST);
    const vorher = await d.werkzeuge.get(id);
    vi.setSystemTime(new Date("2026-12-17T11:00:00+01:00"));
    // The dialog was opened on the available tool and offers "defekt".
    expect(
      await werkzeugSpeichern(
        id,
        felder({ name: "Bohrhammer 2", inventarnummer: "WZ-1", status: "defekt" }),
      ),
    ).toEqual({});
    expect(await d.werkzeuge.get(id)).toEqual({
      ...vorher,
      name: "Bohrhammer 2",
      kategorie: "",
      updatedAt: new Date("2026-12-17T11:00:00+01:00"),
    });
  });

  it("sets the chosen status of a tool that is not lent", async () => {
    const id = await werkzeug("defekt");
    expect(await werkzeugSpeichern(id, felder({ status: "verfuegbar" }))).toEqual({});
    expect((await d.werkzeuge.get(id))?.status).toBe("verfuegbar");
  });

  it("refuses a tool deleted meanwhile", async () => {
    expect(await werkzeugSpeichern(7, felder())).toEqual({ fehler: "Werkzeug nicht gefunden." });
    expect(await d.werkzeuge.count()).toBe(0);
  });
});

describe("werkzeugLoeschen", () => {
  it("refuses a lent tool, read again in its transaction; after the return its loans stay", async () => {
    const id = await werkzeug("verfuegbar");
    // Lent in another page after this one showed it as available.
    await werkzeugAusgeben(id, "Jan", null);
    expect(await werkzeugLoeschen(id)).toEqual({
      fehler: "Bitte zuerst zurücknehmen, dann löschen.",
    });
    expect(await d.werkzeuge.count()).toBe(1);
    await werkzeugZuruecknehmen(id);
    expect(await werkzeugLoeschen(id)).toEqual({});
    expect(await d.werkzeuge.count()).toBe(0);
    expect(await d.verleihe.count()).toBe(1);
  });
});
