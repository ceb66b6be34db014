import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { datenbankErstellen, type NorveltaDB } from "@/store/db";
import { frischeDb } from "./hilfen";

// The real fill is tested with the data set; here it only marks the database as filled.
const fuellen = vi.hoisted(() => vi.fn());
vi.mock("@/store/demo", () => ({ demoFuellen: fuellen }));

// Every loaded copy of the store module is pointed at this database.
let db: NorveltaDB;

const pause = () => new Promise((ok) => setTimeout(ok, 20));

async function langsamFuellen() {
  await pause();
  await db.sections.add({ name: "Rohre", farbe: "#fbbf24", createdAt: new Date() } as never);
}

/** One lock manager for all "windows": requests of one name run one after the other. */
function sperrVerwaltung() {
  const ketten = new Map<string, Promise<unknown>>();
  return {
    request(name: string, arbeit: () => Promise<unknown>) {
      const vorher = ketten.get(name) ?? Promise.resolve();
      const lauf = vorher.then(arbeit, arbeit);
      ketten.set(
        name,
        lauf.catch(() => undefined),
      );
      return lauf;
    },
  };
}

/** A fresh copy of the module, as another window or page load would have. */
async function fensterLaden() {
  vi.resetModules();
  (await import("@/store/db")).datenbankVerwenden(db);
  return import("@/frame/demoModus");
}

beforeEach(() => {
  fuellen.mockReset();
  fuellen.mockImplementation(langsamFuellen);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe("Demo-Schalter", () => {
  it("liest, setzt und entfernt norvelta.demo", async () => {
    const { istDemo, demoStarten, demoBeenden } = await fensterLaden();
    expect(istDemo()).toBe(false);
    demoStarten();
    expect(localStorage.getItem("norvelta.demo")).toBe("1");
    expect(istDemo()).toBe(true);
    localStorage.setItem("norvelta.demo", "true");
    expect(istDemo()).toBe(false);
    demoBeenden();
    expect(localStorage.getItem("norvelta.demo")).toBeNull();
  });

  it("gilt als aus, wenn der Speicher nicht lesbar ist", async () => {
    const { istDemo } = await fensterLaden();
    vi.stubGlobal("localStorage", {
      getItem() {
        throw new Error("gesperrt");
      },
    });
    expect(istDemo()).toBe(false);
  });
});

describe("demoFuellenEinmal", () => {
  beforeEach(() => {
    db = frischeDb();
  });

  it("gibt einem zweiten Aufrufer derselben Seite die laufende Füllung", async () => {
    const { demoFuellenEinmal } = await fensterLaden();
    const erste = demoFuellenEinmal();
    const zweite = demoFuellenEinmal();
    expect(zweite).toBe(erste);
    await Promise.all([erste, zweite]);
    expect(fuellen).toHaveBeenCalledTimes(1);
  });

  it("füllt bei zwei Fenstern mit Web Lock nur einmal", async () => {
    vi.stubGlobal("navigator", { locks: sperrVerwaltung() });
    const a = await fensterLaden();
    const b = await fensterLaden();
    await Promise.all([a.demoFuellenEinmal(), b.demoFuellenEinmal()]);
    expect(fuellen).toHaveBeenCalledTimes(1);
    expect(await db.sections.count()).toBe(1);
  });

  it.each([
    [
      "Sektionen",
      () => db.sections.add({ name: "X", farbe: "#94a3b8", createdAt: new Date() } as never),
    ],
    ["Artikel", () => db.articles.add({ artikelnummer: "X-1", name: "X", menge: 0 } as never)],
  ])("füllt nicht, wenn die Datenbank schon %s hat", async (_art, anlegen) => {
    await anlegen();
    const { demoFuellenEinmal } = await fensterLaden();
    await demoFuellenEinmal();
    expect(fuellen).not.toHaveBeenCalled();
  });

  it("reicht einen Fehler der Füllung weiter und lässt einen neuen Versuch zu", async () => {
    fuellen.mockRejectedValueOnce(new Error("Platte voll"));
    const { demoFuellenEinmal } = await fensterLaden();
    await expect(demoFuellenEinmal()).rejects.toThrow("Platte voll");
    await demoFuellenEinmal();
    expect(fuellen).toHaveBeenCalledTimes(2);
  });
});

describe("demoBeimStartFuellen", () => {
  it("füllt die Demo-Datenbank einmal je Gerät und setzt die Marke vorher", async () => {
    db = datenbankErstellen("norvelta-demo");
    const { demoBeimStartFuellen } = await fensterLaden();
    fuellen.mockImplementation(async () => {
      expect(localStorage.getItem("norvelta.demoGefuellt")).toBe("1");
      await langsamFuellen();
    });
    await demoBeimStartFuellen();
    expect(fuellen).toHaveBeenCalledTimes(1);
    // Reloading (a fresh module) finds the marker and leaves the database alone.
    await db.sections.clear();
    const neu = await fensterLaden();
    expect(neu.demoBeimStartFuellen()).toBeNull();
    expect(fuellen).toHaveBeenCalledTimes(1);
  });

  it.each(["norvelta-kabc123def456", "quandor"])(
    "füllt die Datenbank %s nicht und setzt keine Marke",
    async (name) => {
      db = datenbankErstellen(name);
      const { demoBeimStartFuellen } = await fensterLaden();
      expect(demoBeimStartFuellen()).toBeNull();
      expect(localStorage.getItem("norvelta.demoGefuellt")).toBeNull();
      expect(fuellen).not.toHaveBeenCalled();
    },
  );
});
