import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";
import { reiheMerken } from "./knopf-boxen";

// Dexie's own browser build, so that the second tab commits the way the pages do and the
// dashboard hears of it through Dexie's cross-tab signal.
const dexieSkript = readFileSync(
  createRequire(import.meta.url).resolve("dexie/dist/dexie.js"),
  "utf8",
);

const browser = browserFuerDatei();

function kpi(seite: Page, label: string) {
  return seite
    .locator("a.card")
    .filter({ has: seite.getByText(label, { exact: true }) })
    .first();
}

async function kpiText(seite: Page, label: string): Promise<string> {
  return ((await kpi(seite, label).textContent()) ?? "").replace(/[ \t\n]+/g, " ");
}

async function warteAufKpi(seite: Page, label: string, wert: string) {
  await expect.poll(() => kpiText(seite, label), { timeout: 15_000 }).toContain(label + wert);
}

describe("Dashboard", () => {
  it("zeigt die Zahlen der Beispieldaten und folgt einer Buchung in einem anderen Tab", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    // Demo mode without the banner's own fill: the welcome card's button fills the database.
    await kontext.addInitScript(() => {
      localStorage.setItem("norvelta.demo", "1");
      localStorage.setItem("norvelta.demoGefuellt", "1");
    });
    await seite.goto("/dashboard");
    await expect
      .poll(() => seite.getByRole("heading", { name: "Willkommen bei Norvelta!" }).count())
      .toBe(1);
    await seite.getByRole("button", { name: "Beispieldaten laden" }).click();

    await warteAufKpi(seite, "Artikel", "14in 4 Sektionen");
    await warteAufKpi(seite, "Bewegungen heute", "18Zu- & Abgänge");
    expect(await kpiText(seite, "Lagerwert")).toContain("4.111,00\u00a0€");
    expect(await kpiText(seite, "Unter Mindestbestand")).toContain("4Nachschub prüfen");

    const blick = seite.locator("section", { hasText: "Heute im Blick" });
    await expect.poll(() => blick.textContent()).toContain("1 Werkzeug überfällig");
    const blickText = (await blick.textContent()) ?? "";
    expect(blickText).toContain("4 unter Mindestbestand");
    expect(blickText).toContain("1 offenes Angebot");

    const empfehlungen = seite.locator("section", { hasText: "Ihr KI-Lagerleiter empfiehlt" });
    await expect.poll(() => empfehlungen.locator("li").count(), { timeout: 15_000 }).toBe(3);
    expect(await empfehlungen.locator("li .chip").allTextContents()).toEqual([
      "Werkzeug überfällig",
      "Unter Mindestbestand",
      "Angebote nachfassen",
    ]);
    // Demo mode never shows the checklist.
    expect(await seite.getByRole("button", { name: "Leitfaden ausblenden" }).count()).toBe(0);
    const kritisch = seite.locator("section", { hasText: "Kritischer Bestand" });
    expect(await kritisch.locator("li").count()).toBe(4);

    // Another tab of the same origin books 6 packs of K-4002 (stock 11, minimum 5).
    const zweite = await kontext.newPage();
    await zweite.goto("/impressum");
    await zweite.addScriptTag({ content: dexieSkript });
    await zweite.evaluate(async () => {
      interface Tabelle {
        where(i: string): {
          equals(v: string): {
            first(): Promise<{
              id: number;
              menge: number;
              artikelnummer: string;
              name: string;
              einheit: string;
            }>;
          };
        };
        update(id: number, f: object): Promise<number>;
        add(r: object): Promise<number>;
      }
      interface Db {
        open(): Promise<unknown>;
        close(): void;
        table(n: string): Tabelle;
        transaction(m: string, t: string[], f: () => Promise<void>): Promise<void>;
      }
      const D = (window as unknown as { Dexie: new (n: string) => Db }).Dexie;
      const d = new D("norvelta-demo");
      await d.open();
      await d.transaction("rw", ["articles", "movements"], async () => {
        const a = await d.table("articles").where("artikelnummer").equals("K-4002").first();
        const jetzt = new Date();
        await d.table("articles").update(a.id, { menge: a.menge - 6, updatedAt: jetzt });
        await d.table("movements").add({
          articleId: a.id,
          label: a.artikelnummer + " · " + a.name,
          einheit: a.einheit,
          delta: -6,
          neuerBestand: a.menge - 6,
          typ: "entnahme",
          notiz: "",
          von: "",
          createdAt: jetzt,
        });
      });
      d.close();
    });

    await warteAufKpi(seite, "Bewegungen heute", "19Zu- & Abgänge");
    await warteAufKpi(seite, "Unter Mindestbestand", "5Nachschub prüfen");
    expect(await kpiText(seite, "Lagerwert")).toContain("4.066,60\u00a0€");
    const letzte = seite.locator("section", { hasText: "Letzte Bewegungen" }).locator("li").first();
    expect((await letzte.textContent()) ?? "").toContain("K-4002 · Muttern M8 VA (Pack à 100)");
    expect((await letzte.textContent()) ?? "").toContain("-6 Pakete");
    await expect.poll(() => blick.textContent()).toContain("5 unter Mindestbestand");

    await seite.screenshot({ path: "test-results/dashboard.png", fullPage: true });
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt außerhalb des Demomodus den Leitfaden und blendet ihn dauerhaft aus", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    // An active local account: its own, empty database.
    await kontext.addInitScript(() => {
      const konto = { id: "a1b2c3d4e5f6", name: "Greta Holm", email: "greta@beispiel.example" };
      localStorage.setItem("norvelta.konten", JSON.stringify([konto]));
      localStorage.setItem("norvelta.aktiv", konto.id);
    });
    await seite.goto("/dashboard");
    await seite.getByRole("button", { name: "Beispieldaten laden" }).click();
    await warteAufKpi(seite, "Artikel", "14in 4 Sektionen");
    // The plan was read on mounting (none then): its step stays open until the next mount.
    await expect
      .poll(() => seite.getByText(/startklar$/).textContent())
      .toBe("In 2 Schritten startklar");
    await seite.reload();
    await warteAufKpi(seite, "Artikel", "14in 4 Sektionen");
    await expect
      .poll(() => seite.getByText(/startklar$/).textContent())
      .toBe("In 1 Schritt startklar");
    await seite.getByRole("button", { name: "Leitfaden ausblenden" }).click();
    await expect.poll(() => seite.getByText(/startklar$/).count()).toBe(0);
    await seite.reload();
    await warteAufKpi(seite, "Artikel", "14in 4 Sektionen");
    expect(await seite.getByText(/startklar$/).count()).toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt „Beispieldaten laden“ am selben Platz arbeitend, startet beim zweiten Klick nichts und meldet ein Scheitern", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 700 });
    await kontext.addInitScript(() => {
      localStorage.setItem("norvelta.demo", "1");
      localStorage.setItem("norvelta.demoGefuellt", "1");
    });
    await seite.goto("/dashboard");
    const knopf = seite.getByRole("button", { name: "Beispieldaten laden" });
    await knopf.waitFor();

    // Another window holds the fill lock, so this fill waits: the button stays disabled.
    const andere = await kontext.newPage();
    await andere.goto("/impressum");
    await andere.evaluate(() => {
      const w = window as unknown as { freigeben?: () => void };
      void navigator.locks.request(
        "norvelta.demoFuellen",
        () => new Promise<void>((ok) => (w.freigeben = ok)),
      );
    });
    await expect.poll(() => andere.evaluate(() => "freigeben" in window)).toBe(true);
    // Every write of this page now fails, as on a full disk.
    await seite.evaluate(() => {
      IDBObjectStore.prototype.add = () => {
        throw new DOMException("Der Speicher ist voll.", "QuotaExceededError");
      };
      IDBObjectStore.prototype.put = IDBObjectStore.prototype.add;
    });
    const reihe = await reiheMerken(knopf);
    const vorher = await reihe();
    await knopf.dblclick();
    const arbeitend = seite.getByRole("button", { name: "Beispieldaten werden geladen …" });
    await arbeitend.waitFor();
    expect(await arbeitend.isDisabled()).toBe(true);
    expect(await arbeitend.getAttribute("aria-busy")).toBe("true");
    expect(await reihe()).toEqual(vorher);
    // One fill waits for the lock, not two.
    const wartend = () =>
      seite.evaluate(
        async () =>
          (await navigator.locks.query()).pending?.filter((l) => l.name === "norvelta.demoFuellen")
            .length,
      );
    expect(await wartend()).toBe(1);
    await andere.evaluate(() => (window as unknown as { freigeben: () => void }).freigeben());

    const meldung = seite.getByRole("alert").filter({ hasText: "Die Beispieldaten" });
    await expect
      .poll(() => meldung.textContent())
      .toMatch(
        /^Die Beispieldaten konnten nicht vollständig geladen werden: .*Der Speicher ist voll\./,
      );
    expect(await knopf.isDisabled()).toBe(false);
    await kontext.close();
  });
});
