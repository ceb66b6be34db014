// Cloud sync in real Chromium: two browser contexts are two devices of one account, the tests'
// own sync service stands for the cloud. The tests' export sends to http://sync.localhost, which
// the browser maps to that service; the export's own "/api/sync" answers 404 unless a case has
// it forward to the service (a sync service of the page's own origin).
import type { AddressInfo } from "node:net";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
// @ts-expect-error plain ES module without types
import { serverStarten } from "../../tools/serve.mjs";
// @ts-expect-error plain ES module without types
import { syncDienstStarten } from "../sync-dienst.mjs";
import { seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { chromiumStarten } from "./browser";
import { konto } from "./rahmen-hilfen";
import { TEST_EXPORT } from "./global-setup";

interface Dienst {
  port: number;
  url: string;
  anfragen: { aktion: string; email: string; token: string; roh: string; origin: string }[];
  zaehlen(aktion?: string): number;
  modusSetzen(m: "normal" | "503" | "ablehnen" | "kaputt"): void;
  kopie(email: string, token: string): { daten: string; aktualisiert: string } | null;
  zuruecksetzen(): void;
  beenden(): Promise<void>;
}

const KONTO = { ...konto(), cloudToken: "cd".repeat(32) };
const DB = "norvelta-k" + KONTO.id;

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  artikel: [
    { id: 1, artikelnummer: "ART-1001", name: "PVC-Rohr DN 50", sectionId: 1, menge: 10 },
    { id: 2, artikelnummer: "ART-1002", name: "Muffe DN 50", sectionId: 1, menge: 4 },
  ],
};

let dienst: Dienst;
let server: { close(f: () => void): void; address(): AddressInfo };
let basis: string;
let browser: Browser;
// Whether the export's own origin has a sync service (forwarding to the fake).
let eigenerDienst = false;

beforeAll(async () => {
  dienst = await syncDienstStarten(0);
  server = await serverStarten(TEST_EXPORT, 0, "127.0.0.1", "shell", {
    api: async (
      req: import("node:http").IncomingMessage,
      res: import("node:http").ServerResponse,
    ) => {
      if (!eigenerDienst) return false;
      const teile: Buffer[] = [];
      for await (const t of req) teile.push(t as Buffer);
      const antwort = await fetch(dienst.url + "/api/sync", {
        method: req.method,
        headers: { "content-type": "application/json" },
        body: req.method === "POST" ? Buffer.concat(teile) : undefined,
      });
      res.writeHead(antwort.status, { "Content-Type": "application/json" });
      res.end(Buffer.from(await antwort.arrayBuffer()));
      return true;
    },
  });
  basis = `http://127.0.0.1:${server.address().port}`;
  browser = await chromiumStarten([
    `--host-resolver-rules=MAP sync.localhost 127.0.0.1:${dienst.port}`,
  ]);
});

afterAll(async () => {
  await browser?.close();
  await new Promise<void>((ok) => server?.close(() => ok()));
  await dienst?.beenden();
});

beforeEach(() => {
  eigenerDienst = false;
});

interface Geraet {
  kontext: BrowserContext;
  seite: Page;
  fehler: string[];
}

/** A device with the account logged in; `vorher` runs first in every page load. */
async function geraet(vorher?: (k: BrowserContext) => Promise<void>): Promise<Geraet> {
  const kontext = await browser.newContext({
    baseURL: basis,
    locale: "de-DE",
    timezoneId: "Europe/Berlin",
  });
  if (vorher) await vorher(kontext);
  await kontext.addInitScript((k) => {
    localStorage.setItem("norvelta.konten", JSON.stringify([k]));
    localStorage.setItem("norvelta.aktiv", k.id);
  }, KONTO);
  const seite = await kontext.newPage();
  const fehler: string[] = [];
  seite.on("pageerror", (e) => fehler.push(String(e)));
  return { kontext, seite, fehler };
}

/** One tick, as when the window becomes visible again. */
function sichtbarWerden(seite: Page): Promise<void> {
  return seite.evaluate(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

/**
 * Ticks until `wert` gives `erwartet`. A tick that meets a running step does nothing, so one
 * tick alone could miss its turn; further ticks are harmless.
 */
async function tickenBis<T>(seite: Page, wert: () => T | Promise<T>, erwartet: T): Promise<void> {
  await expect
    .poll(
      async () => {
        await sichtbarWerden(seite);
        return wert();
      },
      { timeout: 20_000, interval: 250 },
    )
    .toEqual(erwartet);
}

/** Writes raw records into a table of the account's database, beside the page's own code. */
function roh(seite: Page, tabelle: string, satz: Record<string, unknown>): Promise<void> {
  return seite.evaluate(
    async ([name, t, r]) => {
      const offen = await new Promise<IDBDatabase>((ok, fehler) => {
        const q = indexedDB.open(name as string);
        q.onsuccess = () => ok(q.result);
        q.onerror = () => fehler(q.error);
      });
      const tx = offen.transaction(t as string, "readwrite");
      tx.objectStore(t as string).put(r);
      await new Promise((ok) => (tx.oncomplete = ok));
      offen.close();
    },
    [DB, tabelle, satz] as const,
  );
}

function logTexte(seite: Page): Promise<string[]> {
  return seite.evaluate(() =>
    (
      JSON.parse(localStorage.getItem("norvelta.logs") ?? "[]") as { art: string; text: string }[]
    ).map((e) => `${e.art}: ${e.text}`),
  );
}

async function buchen(
  seite: Page,
  artikel: string,
  richtung: "Entnahme" | "Zugang",
  menge: string,
) {
  await seite
    .getByRole("row")
    .filter({ hasText: artikel })
    .getByRole("button", { name: `${richtung} buchen` })
    .click();
  const d = seite.getByRole("dialog", { name: `Buchung: ${artikel}` });
  await d.getByLabel("Menge (Stück)").fill(menge);
  await d.getByRole("button", { name: "Buchen" }).click();
  await d.waitFor({ state: "detached" });
}

function zeileText(seite: Page, artikel: string): Promise<string | null> {
  return seite.getByRole("row").filter({ hasText: artikel }).textContent();
}

interface Bewegung {
  notiz: string;
  delta: number;
}

function wolke(): { movements: Bewegung[]; articles: { name: string; menge: number }[] } {
  return JSON.parse(dienst.kopie(KONTO.email, KONTO.cloudToken)?.daten ?? "null");
}

const ORTSZEIT = new Intl.DateTimeFormat("de-DE", {
  dateStyle: "medium",
  timeStyle: "short",
  timeZone: "Europe/Berlin",
});

describe("cloud sync between two devices", () => {
  let a: Geraet;
  let b: Geraet;

  beforeAll(async () => {
    dienst.zuruecksetzen();
    a = await geraet();
    b = await geraet();
  });

  afterAll(async () => {
    expect(a.fehler).toEqual([]);
    expect(b.fehler).toEqual([]);
    await a?.kontext.close();
    await b?.kontext.close();
  });

  it("a booking on A goes up; B with an empty data set downloads it", async () => {
    await seeden(a.seite, "/artikel", SAAT, DB);
    await expect.poll(() => dienst.zaehlen("sichern"), { timeout: 20_000 }).toBe(1);
    await buchen(a.seite, "PVC-Rohr DN 50", "Entnahme", "3");
    await tickenBis(a.seite, () => dienst.zaehlen("sichern"), 2);
    expect(wolke().movements.map((m) => m.delta)).toEqual([-3]);
    await expect
      .poll(() => logTexte(a.seite))
      .toEqual([
        "cloud: Sicherung in die Cloud hochgeladen",
        "cloud: Sicherung in die Cloud hochgeladen",
      ]);
    expect(
      dienst.anfragen.every((r) => r.email === KONTO.email && r.token === KONTO.cloudToken),
    ).toBe(true);

    await b.seite.goto("/artikel");
    await expect
      .poll(() => zeileText(b.seite, "PVC-Rohr DN 50"), { timeout: 20_000 })
      .toContain("7 Stück");
    await expect
      .poll(() => logTexte(b.seite))
      .toEqual([
        "sync: Neuerer Cloud-Stand automatisch geladen",
        "cloud: Sicherung aus der Cloud geladen",
      ]);
    expect(dienst.zaehlen("sichern")).toBe(2);
  });

  it("both change: the banner with the cloud time; a failing choice stays; each choice resolves", async () => {
    await buchen(b.seite, "Muffe DN 50", "Zugang", "6");
    await tickenBis(b.seite, () => dienst.zaehlen("sichern"), 3);

    await buchen(a.seite, "PVC-Rohr DN 50", "Entnahme", "1");
    const banner = a.seite
      .getByRole("alert")
      .filter({ hasText: "Cloud-Abgleich: Welcher Stand soll gelten?" });
    await tickenBis(a.seite, () => banner.count(), 1);
    const zeit = ORTSZEIT.format(
      new Date(dienst.kopie(KONTO.email, KONTO.cloudToken)?.aktualisiert ?? ""),
    );
    expect(await banner.textContent()).toContain(
      `Auf einem anderen Gerät wurde ${zeit} gespeichert – und auch hier gibt es neue Änderungen. ` +
        "Bitte wählen (der jeweils andere Stand wird überschrieben):",
    );
    await a.seite.screenshot({ path: "test-results/sync-konflikt.png" });

    dienst.modusSetzen("ablehnen");
    await banner.getByRole("button", { name: "Meinen Stand hochladen" }).click();
    await banner.getByText("Fehlgeschlagen: Zugang verweigert.").waitFor();
    expect(await banner.getByRole("button", { name: "Cloud-Stand übernehmen" }).isEnabled()).toBe(
      true,
    );
    await a.seite.screenshot({ path: "test-results/sync-konflikt-fehlgeschlagen.png" });
    dienst.modusSetzen("normal");

    await banner.getByRole("button", { name: "Meinen Stand hochladen" }).click();
    await banner.waitFor({ state: "detached" });
    expect(wolke().articles.map((x) => x.menge)).toEqual([6, 4]);
    await expect
      .poll(async () => (await logTexte(a.seite))[0])
      .toBe("sync: Konflikt: eigener Stand hochgeladen");

    // B changed again meanwhile: its conflict, resolved by taking the cloud copy.
    await buchen(b.seite, "Muffe DN 50", "Entnahme", "1");
    const bannerB = b.seite.getByRole("alert").filter({ hasText: "Cloud-Abgleich" });
    await tickenBis(b.seite, () => bannerB.count(), 1);
    await bannerB.getByRole("button", { name: "Cloud-Stand übernehmen" }).click();
    await bannerB.waitFor({ state: "detached" });
    await expect.poll(() => zeileText(b.seite, "Muffe DN 50")).toContain("4 Stück");
    expect(await zeileText(b.seite, "PVC-Rohr DN 50")).toContain("6 Stück");
    await expect
      .poll(async () => (await logTexte(b.seite))[0])
      .toBe("sync: Konflikt: Cloud-Stand übernommen");
    // Settled: further ticks of both devices transfer nothing.
    const uebertragen = dienst.zaehlen("sichern") + dienst.zaehlen("laden");
    const status = dienst.zaehlen("status");
    await tickenBis(a.seite, () => dienst.zaehlen("status") >= status + 2, true);
    await tickenBis(b.seite, () => dienst.zaehlen("status") >= status + 4, true);
    expect(dienst.zaehlen("sichern") + dienst.zaehlen("laden")).toBe(uebertragen);
  });

  it("a customer's address edited on A while B uploaded a booking: A's next step asks instead of downloading", async () => {
    await a.seite.goto("/kunden");
    await a.seite.getByRole("button", { name: "Ersten Kunden anlegen" }).click();
    const neu = a.seite.getByRole("dialog", { name: "Neuer Kunde" });
    await neu.getByLabel("Name / Firma *").fill("Werft Nord");
    await neu.getByRole("button", { name: "Speichern" }).click();
    await neu.waitFor({ state: "detached" });
    const hoch = dienst.zaehlen("sichern");
    await tickenBis(a.seite, () => dienst.zaehlen("sichern"), hoch + 1);
    const geladen = dienst.zaehlen("laden");
    await tickenBis(b.seite, () => dienst.zaehlen("laden"), geladen + 1);

    await buchen(b.seite, "Muffe DN 50", "Zugang", "2");
    await tickenBis(b.seite, () => dienst.zaehlen("sichern"), hoch + 2);

    const zeile = a.seite.getByRole("row").filter({ hasText: "Werft Nord" });
    await zeile.getByRole("button", { name: "Bearbeiten" }).click();
    const bearbeiten = a.seite.getByRole("dialog", { name: "Kunde bearbeiten" });
    await bearbeiten.getByLabel("Adresse").fill("Kai 1, 24103 Kiel");
    await bearbeiten.getByRole("button", { name: "Speichern" }).click();
    await zeile.getByText("Kai 1, 24103 Kiel").waitFor();

    const banner = a.seite.getByRole("alert").filter({ hasText: "Cloud-Abgleich" });
    await tickenBis(a.seite, () => banner.count(), 1);
    expect(dienst.zaehlen("laden")).toBe(geladen + 1);
    expect((await tabelleLesen<{ adresse: string }>(a.seite, "kunden", DB))[0].adresse).toBe(
      "Kai 1, 24103 Kiel",
    );
    await a.seite.screenshot({ path: "test-results/sync-konflikt-kunde.png" });
    await banner.getByRole("button", { name: "Meinen Stand hochladen" }).click();
    await banner.waitFor({ state: "detached" });
    const kunden = (wolke() as unknown as { kunden: { adresse: string }[] }).kunden;
    expect(kunden.map((k) => k.adresse)).toEqual(["Kai 1, 24103 Kiel"]);
  });
});

describe("the first step after an update from a release without check values", () => {
  const gemerkt = async (seite: Page) =>
    (await tabelleLesen<{ key: string; wert: string }>(seite, "meta", DB)).find(
      (m) => m.key === "syncFingerabdruck",
    )?.wert;

  /** The record of the last sync cut to the eleven numbers, as the release before wrote it. */
  async function alteFormMerken(seite: Page): Promise<string> {
    // Written once the transfer's data are in, after the request the service counted.
    await expect.poll(() => gemerkt(seite), { timeout: 20_000 }).toBeDefined();
    const alt = ((await gemerkt(seite)) ?? "").split(":").slice(0, 11).join(":");
    await roh(seite, "meta", { key: "syncFingerabdruck", wert: alt });
    return alt;
  }

  it("an address edited on A while the cloud was away goes up; B's later booking asks instead of overwriting it", async () => {
    dienst.zuruecksetzen();
    const a = await geraet();
    const b = await geraet();
    await seeden(
      a.seite,
      "/artikel",
      {
        ...SAAT,
        kunden: [{ id: 1, name: "Werft Nord", adresse: "Hafen 2, Kiel", createdAt: "2026-12-01" }],
      },
      DB,
    );
    await expect.poll(() => dienst.zaehlen("sichern"), { timeout: 20_000 }).toBe(1);
    await b.seite.goto("/artikel");
    await expect.poll(() => dienst.zaehlen("laden"), { timeout: 20_000 }).toBe(1);
    await expect
      .poll(async () => (await tabelleLesen(b.seite, "kunden", DB)).length, { timeout: 20_000 })
      .toBe(1);
    const altA = await alteFormMerken(a.seite);
    await alteFormMerken(b.seite);

    // After the update, with the cloud out of reach, A's customer gets a new address.
    await a.kontext.route(/sync\.localhost/, (r) => r.abort());
    await a.seite.goto("/kunden");
    const zeile = a.seite.getByRole("row").filter({ hasText: "Werft Nord" });
    await zeile.getByRole("button", { name: "Bearbeiten" }).click();
    const bearbeiten = a.seite.getByRole("dialog", { name: "Kunde bearbeiten" });
    await bearbeiten.getByLabel("Adresse").fill("Kai 1, 24103 Kiel");
    await bearbeiten.getByRole("button", { name: "Speichern" }).click();
    await zeile.getByText("Kai 1, 24103 Kiel").waitFor();
    await sichtbarWerden(a.seite);
    await sichtbarWerden(a.seite);
    expect(await gemerkt(a.seite)).toBe(altA);

    // The cloud answers again: A uploads its edit rather than only rewriting its record.
    await a.kontext.unroute(/sync\.localhost/);
    await tickenBis(a.seite, () => dienst.zaehlen("sichern"), 2);
    const kunden = () => (wolke() as unknown as { kunden: { adresse: string }[] }).kunden;
    expect(kunden().map((k) => k.adresse)).toEqual(["Kai 1, 24103 Kiel"]);

    // B books: its step asks, and nothing it holds goes up over A's edit.
    await buchen(b.seite, "Muffe DN 50", "Zugang", "2");
    const banner = b.seite.getByRole("alert").filter({ hasText: "Cloud-Abgleich" });
    await tickenBis(b.seite, () => banner.count(), 1);
    expect(dienst.zaehlen("sichern")).toBe(2);
    expect(kunden().map((k) => k.adresse)).toEqual(["Kai 1, 24103 Kiel"]);
    await banner.getByRole("button", { name: "Cloud-Stand übernehmen" }).click();
    await banner.waitFor({ state: "detached" });
    expect((await tabelleLesen<{ adresse: string }>(b.seite, "kunden", DB))[0].adresse).toBe(
      "Kai 1, 24103 Kiel",
    );

    // A keeps its edit: nothing newer to download, nothing asked.
    const geladen = dienst.zaehlen("laden");
    const status = dienst.zaehlen("status");
    await tickenBis(a.seite, () => dienst.zaehlen("status") >= status + 2, true);
    expect(dienst.zaehlen("laden")).toBe(geladen);
    expect((await tabelleLesen<{ adresse: string }>(a.seite, "kunden", DB))[0].adresse).toBe(
      "Kai 1, 24103 Kiel",
    );
    expect(a.fehler).toEqual([]);
    expect(b.fehler).toEqual([]);
    await a.kontext.close();
    await b.kontext.close();
  });
});

describe("sync timer", () => {
  it("ticks when the window shows again and every 45 seconds by the page clock", async () => {
    dienst.zuruecksetzen();
    const g = await geraet(async (k) => {
      await k.clock.install({ time: new Date("2026-12-15T08:00:00.000Z") });
      await k.addInitScript(() => {
        // Dexie recognises stored dates by their constructor; the clock replaces `Date`.
        Date.prototype.constructor = Date;
        const w = window as unknown as { syncs: number; intervallAb: number };
        // Each finished upload announces itself; the step's lock is free right after.
        w.syncs = 0;
        window.addEventListener("norvelta:sync", () => (w.syncs += 1));
        // When the sync interval was set up, by the page clock.
        const setzen = window.setInterval;
        window.setInterval = ((f: TimerHandler, ms?: number, ...r: unknown[]) => {
          if (ms === 45_000) w.intervallAb = Date.now();
          return setzen(f, ms, ...r);
        }) as typeof window.setInterval;
      });
    });
    const seite = g.seite;
    const syncs = () => seite.evaluate(() => (window as unknown as { syncs: number }).syncs);
    const jetzt = () => seite.evaluate(() => Date.now());
    // Each tick below finds one more section, so every tick that runs uploads once.
    let id = 1;
    const aendern = () =>
      roh(seite, "sections", {
        id: ++id,
        name: "Sektion " + id,
        farbe: "#38bdf8",
        createdAt: new Date(),
      });
    await seeden(seite, "/artikel", SAAT, DB);
    await expect.poll(syncs, { timeout: 20_000 }).toBe(1);
    await seite.clock.pauseAt((await jetzt()) + 100);
    // Ticks from here on; the page loads of the seeding had theirs.
    const bisher = dienst.zaehlen("status");
    const ticks = () => dienst.zaehlen("status") - bisher;
    await aendern();
    await sichtbarWerden(seite);
    await expect.poll(syncs, { timeout: 20_000 }).toBe(2);
    expect(ticks()).toBe(1);

    await aendern();
    const faellig =
      (await seite.evaluate(() => (window as unknown as { intervallAb: number }).intervallAb)) +
      45_000;
    await seite.clock.runFor(faellig - (await jetzt()) - 1);
    expect(ticks()).toBe(1);
    await seite.clock.runFor(1);
    await expect.poll(syncs, { timeout: 20_000 }).toBe(3);
    await aendern();
    await seite.clock.runFor(45_000);
    await expect.poll(syncs, { timeout: 20_000 }).toBe(4);
    expect(ticks()).toBe(3);
    expect(g.fehler).toEqual([]);
    await g.kontext.close();
  });

  it("demo mode and a switched-off sync send nothing; the own origin's service is used first", async () => {
    dienst.zuruecksetzen();
    const anfragen: string[] = [];
    const sync = () => anfragen.filter((u) => u.includes("/api/") || u.includes("sync.localhost"));
    const demo = await browser.newContext({ baseURL: basis });
    await demo.addInitScript(() => {
      localStorage.setItem("norvelta.demo", "1");
      localStorage.setItem("norvelta.demoGefuellt", "1");
    });
    const ds = await demo.newPage();
    ds.on("request", (r) => anfragen.push(r.url()));
    await ds.goto("/artikel");
    await ds.getByRole("heading", { name: "Artikel" }).first().waitFor();
    await sichtbarWerden(ds);
    await demo.close();

    const g = await geraet();
    await seeden(g.seite, "/artikel", SAAT, DB);
    // The first tick uploads; with the switch off, nothing may go out any more.
    await expect.poll(() => dienst.zaehlen("sichern"), { timeout: 20_000 }).toBe(1);
    await roh(g.seite, "meta", { key: "syncAn", wert: "0" });
    const bisher = dienst.anfragen.length;
    g.seite.on("request", (r) => anfragen.push(r.url()));
    await g.seite.reload();
    await g.seite.getByRole("row").filter({ hasText: "PVC-Rohr" }).waitFor();
    await buchen(g.seite, "PVC-Rohr DN 50", "Entnahme", "1");
    await sichtbarWerden(g.seite);
    expect(await tabelleLesen(g.seite, "movements", DB)).toHaveLength(1);
    expect(dienst.anfragen.length).toBe(bisher);
    expect(sync()).toEqual([]);

    // Switched on again with a service at the page's own origin: the request stays there.
    await roh(g.seite, "meta", { key: "syncAn", wert: "1" });
    eigenerDienst = true;
    await tickenBis(g.seite, () => dienst.zaehlen("sichern"), 2);
    expect(sync().filter((u) => u.includes("sync.localhost"))).toEqual([]);
    expect(sync().length).toBeGreaterThanOrEqual(2);
    expect(dienst.anfragen.at(-1)?.origin).toBe("");
    expect(g.fehler).toEqual([]);
    await g.kontext.close();
  });
});
