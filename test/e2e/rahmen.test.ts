import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
// @ts-expect-error plain ES module without types
import { buendeln } from "../../bench/buendeln.mjs";
import { browserFuerDatei, neueSeite } from "./browser";
import { demoSeite, seeden, tabelleLesen } from "./artikel-hilfen";
import { alsKontoAnmelden, demoFuerKontext } from "./rahmen-hilfen";

const browser = browserFuerDatei();

const ANMELDUNG = "/registrieren?modus=anmelden";

const pfadUndSuche = (seite: Page) => {
  const u = new URL(seite.url());
  return u.pathname + u.search;
};

const seitenleiste = (seite: Page) => seite.locator("aside nav a");

async function warteAufPfad(seite: Page, ziel: string) {
  await seite.waitForURL((u) => u.pathname + u.search === ziel);
}

describe("Zugangsschutz", () => {
  it.each(["/dashboard", "/inventur", "/einstellungen", "/admin"])(
    "%s ohne Konto und Demo führt zur Anmeldung und ist per Zurück nicht erreichbar",
    async (pfad) => {
      const { kontext, seite } = await neueSeite(browser());
      await seite.goto("/impressum");
      await seite.goto(pfad);
      await warteAufPfad(seite, ANMELDUNG);
      await seite.goBack();
      await warteAufPfad(seite, "/impressum");
      await kontext.close();
    },
  );

  it.each([
    ["/impressum", "Impressum"],
    ["/datenschutz", "Datenschutz"],
  ])("%s ist ohne Konto offen, mit Navigation", async (pfad, titel) => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto(pfad);
    await expect(seite.getByRole("heading", { name: titel }).isVisible()).resolves.toBe(true);
    await expect(seitenleiste(seite).count()).resolves.toBe(13);
    const marke = seite.locator("aside").getByRole("link", { name: /Norvelta/ });
    await expect(marke.getAttribute("href")).resolves.toBe("/");
    await expect(marke.getAttribute("title")).resolves.toBe("Zurück zur Website");
    expect(pfadUndSuche(seite)).toBe(pfad);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("prüft bei jedem Seitenwechsel erneut: Abmeldung in einem anderen Fenster", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await alsKontoAnmelden(seite);
    await seite.goto("/inventur");
    await seite.getByRole("heading", { name: "Inventur", exact: true }).waitFor();
    await expect(seite.getByText("Angemeldet: Erika Muster").isVisible()).resolves.toBe(true);
    await expect(
      seite
        .locator("aside")
        .getByRole("link", { name: /Norvelta/ })
        .getAttribute("title"),
    ).resolves.toBe("Zum Dashboard");

    await seitenleiste(seite).filter({ hasText: "Kunden" }).click();
    await warteAufPfad(seite, "/kunden");
    await seite.getByRole("heading", { name: "Kunden" }).waitFor();

    // Another window of the origin logs out.
    const zweite = await kontext.newPage();
    await zweite.goto("/impressum");
    await zweite.evaluate(() => localStorage.removeItem("norvelta.aktiv"));

    await seitenleiste(seite).filter({ hasText: "Einkauf" }).click();
    await warteAufPfad(seite, ANMELDUNG);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Navigation", () => {
  it("zeigt die Einträge in fester Reihenfolge und markiert den aktiven", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await demoFuerKontext(kontext);
    await seite.goto("/lagerplan?x=1");
    await seite.getByRole("heading", { name: "Lagerplan" }).waitFor();
    await expect(seitenleiste(seite).allTextContents()).resolves.toEqual([
      "Dashboard",
      "Artikel",
      "Aufträge",
      "Kunden",
      "Auswertung",
      "Inventur",
      "Einkauf",
      "Lieferanten",
      "Werkzeuge",
      "Lagerplan",
      "Bewegungen",
      "KI-Team",
      "Einstellungen",
    ]);
    await expect(
      seite.locator('aside nav a[aria-current="page"]').allTextContents(),
    ).resolves.toEqual(["Lagerplan"]);
    // Demo mode has no account: no name in the footer.
    await expect(seite.getByText(/Angemeldet:/).count()).resolves.toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("hängt „Betreiber“ für den Betreiber zuletzt an; auf /admin ist nur er aktiv", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await alsKontoAnmelden(seite, "betreiber");
    await seite.goto("/admin");
    await seite.getByRole("heading", { name: "Betreiber" }).waitFor();
    const namen = await seitenleiste(seite).allTextContents();
    expect(namen).toHaveLength(14);
    expect(namen.at(-1)).toBe("Betreiber");
    await expect(
      seite.locator('aside nav a[aria-current="page"]').allTextContents(),
    ).resolves.toEqual(["Betreiber"]);
    await kontext.close();
  });

  it("blendet ein abgeschaltetes Modul sofort aus, Kernmodule nicht", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await demoFuerKontext(kontext);
    await seite.goto("/einkauf");
    await seite.getByRole("heading", { name: "Einkauf" }).waitFor();
    // The bundle carries React from the store's hooks, which asks for process.env.
    const skript = await buendeln("../test/e2e/rahmen-modulschalter.ts");
    await seite.addScriptTag({
      content: `var process = { env: { NODE_ENV: "production" } };\n${skript}`,
    });

    const schalten = (key: string, an: boolean) =>
      seite.evaluate(
        ([k, a]) =>
          (
            window as unknown as { modulSchalten(k: string, a: boolean): Promise<void> }
          ).modulSchalten(k, a),
        [key, an] as [string, boolean],
      );
    await schalten("kunden", false);
    await schalten("einkauf", false);
    await schalten("artikel", false);
    // Each switch is its own commit, so the navigation may drop the entries one at a time.
    await seitenleiste(seite).filter({ hasText: "Einkauf" }).waitFor({ state: "detached" });
    await seitenleiste(seite).filter({ hasText: "Kunden" }).waitFor({ state: "detached" });
    const namen = await seitenleiste(seite).allTextContents();
    expect(namen).not.toContain("Einkauf");
    expect(namen).toContain("Artikel");
    expect(namen).toHaveLength(11);
    // The page of a switched-off module stays reachable by its address.
    expect(pfadUndSuche(seite)).toBe("/einkauf");

    await schalten("kunden", true);
    await seitenleiste(seite).filter({ hasText: "Kunden" }).waitFor();
    // Still hidden after a full page load: the switch belongs to the data set.
    await seite.reload();
    await seite.getByRole("heading", { name: "Einkauf" }).waitFor();
    await seitenleiste(seite).filter({ hasText: "Kunden" }).waitFor();
    await expect(seitenleiste(seite).filter({ hasText: "Einkauf" }).count()).resolves.toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("öffnet die Blitzsuche über das Fensterereignis", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await demoFuerKontext(kontext);
    await seite.goto("/kunden");
    await seite.getByRole("heading", { name: "Kunden" }).waitFor();
    await seite.evaluate(() => {
      const w = window as unknown as { suchen: number };
      w.suchen = 0;
      window.addEventListener("norvelta:suche", () => (w.suchen += 1));
    });
    await seite.getByTitle("Blitzsuche öffnen (Strg + K)").click();
    await expect(
      seite.evaluate(() => (window as unknown as { suchen: number }).suchen),
    ).resolves.toBe(1);
    await kontext.close();
  });

  it("schmaler Bildschirm: Menü-Schublade öffnet und schließt", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await demoFuerKontext(kontext);
    await seite.setViewportSize({ width: 390, height: 800 });
    await seite.goto("/kunden");
    await seite.getByRole("heading", { name: "Kunden" }).waitFor();
    await expect(seite.locator("aside").isVisible()).resolves.toBe(false);
    const menue = seite.getByRole("button", { name: "Menü öffnen" });
    const schliessen = seite.getByRole("button", { name: "Menü schließen" });

    await menue.click();
    await seite.getByRole("link", { name: "Werkzeuge" }).click();
    await warteAufPfad(seite, "/werkzeuge");
    await schliessen.waitFor({ state: "detached" });

    await menue.click();
    // A press inside the panel keeps it open; one on the backdrop closes it.
    await seite.getByText("Menü", { exact: true }).click();
    await expect(schliessen.isVisible()).resolves.toBe(true);
    await seite.mouse.click(10, 400);
    await schliessen.waitFor({ state: "detached" });

    await menue.click();
    await schliessen.click();
    await schliessen.waitFor({ state: "detached" });
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

const DATENBANK_WEG =
  "Die Datenbank ist nicht erreichbar. Bitte erneut versuchen; hilft das nicht, das Programm neu starten.";

describe("Fehlergrenze der Seiten", () => {
  // While the session flag is set, every read of the customers table fails in IndexedDB. Set
  // before the page loads, so the first read already fails (nothing is cached yet).
  function kundenLesenScheitert() {
    const kaputt = (store: IDBObjectStore) =>
      store.name === "kunden" && sessionStorage.getItem("kundenKaputt") === "1";
    const arten = ["get", "getAll", "getAllKeys", "count", "openCursor", "openKeyCursor"];
    for (const [proto, store] of [
      [IDBObjectStore.prototype, (x: IDBObjectStore) => x],
      [IDBIndex.prototype, (x: IDBIndex) => x.objectStore],
    ] as const) {
      const p = proto as unknown as Record<string, (...a: unknown[]) => unknown>;
      for (const art of arten) {
        const echt = p[art];
        p[art] = function (this: IDBObjectStore & IDBIndex, ...a: unknown[]) {
          if (kaputt(store(this))) throw new DOMException("Lesefehler", "UnknownError");
          return echt.apply(this, a);
        };
      }
    }
  }

  const kaputtSetzen = (seite: Page, an: boolean) =>
    seite.evaluate((an) => sessionStorage.setItem("kundenKaputt", an ? "1" : "0"), an);

  it("zeigt eine Seite, deren Abfrage scheitert, als Meldung im Rahmen und fängt neu an", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await kontext.addInitScript(kundenLesenScheitert);
    await seeden(seite, "/kunden", { kunden: [{ id: 1, name: "Tischlerei Tiedholm" }] });
    await seite.getByText("Tischlerei Tiedholm").first().waitFor();
    const nav = (name: string) => seite.locator("aside nav").getByRole("link", { name });
    const meldung = seite
      .getByRole("alert")
      .filter({ hasText: "Diese Seite konnte nicht angezeigt werden." });

    await kaputtSetzen(seite, true);
    await seite.goto("/kunden");
    await meldung.waitFor();
    // The engine's failure reads as the database's German text, never as the engine's own.
    await expect(meldung.textContent()).resolves.toContain(DATENBANK_WEG);
    await expect(meldung.textContent()).resolves.not.toContain("Lesefehler");
    // The frame stays: navigation, and the page's path.
    await expect(seite.locator("aside").isVisible()).resolves.toBe(true);
    await expect(seitenleiste(seite).count()).resolves.toBe(13);
    expect(pfadUndSuche(seite)).toBe("/kunden");

    // Another path starts afresh.
    await nav("Artikel").click();
    await seite.getByRole("heading", { name: "Artikel" }).waitFor();
    await expect(meldung.count()).resolves.toBe(0);

    // Once the table reads again, "Erneut versuchen" shows the page.
    await nav("Kunden").click();
    await meldung.waitFor();
    await kaputtSetzen(seite, false);
    await meldung.getByRole("button", { name: "Erneut versuchen" }).click();
    await seite.getByText("Tischlerei Tiedholm").first().waitFor();
    await expect(meldung.count()).resolves.toBe(0);

    await kaputtSetzen(seite, true);
    await seite.goto("/kunden");
    await meldung.getByRole("link", { name: "Zum Dashboard" }).click();
    await warteAufPfad(seite, "/dashboard");
    // The dashboard of a store without articles greets.
    await seite.getByRole("heading", { name: "Willkommen bei Norvelta!" }).waitFor();
    await expect(meldung.count()).resolves.toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Daten einer neueren Programmversion", () => {
  it("öffnet sie auf keiner Seite, nennt den Grund und lässt sie unverändert", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", {
      sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
      artikel: [{ id: 1, artikelnummer: "R-1", name: "Rohr", sectionId: 1, menge: 4 }],
    });
    await seite.getByText("Rohr", { exact: true }).first().waitFor();
    // What the browser holds, read without asking for a version.
    const stand = () =>
      seite.evaluate(
        () =>
          new Promise<{ version: number; artikel: unknown[] }>((ok, fehler) => {
            const r = indexedDB.open("norvelta-demo");
            r.onerror = () => fehler(r.error);
            r.onsuccess = () => {
              const offen = r.result;
              const q = offen.transaction("articles").objectStore("articles").getAll();
              q.onsuccess = () => {
                offen.close();
                ok({ version: offen.version, artikel: q.result });
              };
            };
          }),
      );
    // A newer release raises the version; the page's own connection yields to it.
    await seite.evaluate(
      () =>
        new Promise<void>((ok, fehler) => {
          const r = indexedDB.open("norvelta-demo", 140);
          r.onerror = () => fehler(r.error);
          r.onsuccess = () => {
            r.result.close();
            ok();
          };
        }),
    );
    const vorher = await stand();
    expect(vorher.version).toBe(140);

    const meldung = seite
      .getByRole("alert")
      .filter({ hasText: "Diese Seite konnte nicht angezeigt werden." });
    for (const pfad of ["/artikel", "/dashboard", "/kunden", "/inventur", "/einstellungen"]) {
      await seite.goto(pfad);
      await meldung.waitFor();
      await expect(meldung.textContent()).resolves.toContain(
        "Die Daten stammen aus einer neueren Version von Norvelta. Bitte das Programm aktualisieren.",
      );
      await expect(seite.getByText("Rohr", { exact: true }).count()).resolves.toBe(0);
    }
    await expect(stand()).resolves.toEqual(vorher);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Speicher fällt unter der Seite aus", () => {
  // WebKit's storage process dying, as the page meets it: the requests of the running write fail
  // with UnknownError, the browser closes the connection (its "close" event) and, in this
  // document, refuses every further transaction and open. A new page load reaches the restarted
  // storage. Armed by the session flag, the first movement written after it fails.
  function speicherProzessStirbt() {
    const TEXT = "An internal error was encountered in the Indexed Database server";
    const verbindungen = new Set<IDBDatabase>();
    let weg = false;
    const transaktion = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (
      this: IDBDatabase,
      ...a: Parameters<typeof transaktion>
    ) {
      verbindungen.add(this);
      if (weg) throw new DOMException("The database connection is closing.", "InvalidStateError");
      return transaktion.apply(this, a);
    };
    const hinzufuegen = IDBObjectStore.prototype.add;
    IDBObjectStore.prototype.add = function (
      this: IDBObjectStore,
      ...a: Parameters<typeof hinzufuegen>
    ) {
      if (!weg && this.name === "movements" && sessionStorage.getItem("speicherStirbt") === "1") {
        sessionStorage.removeItem("speicherStirbt");
        weg = true;
        for (const v of verbindungen) {
          v.close();
          setTimeout(() => v.dispatchEvent(new Event("close")));
        }
      }
      if (weg) throw new DOMException(TEXT, "UnknownError");
      return hinzufuegen.apply(this, a);
    };
    const oeffnen = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (this: IDBFactory, ...a: Parameters<typeof oeffnen>) {
      if (weg) throw new DOMException(TEXT, "UnknownError");
      return oeffnen.apply(this, a);
    };
  }

  const SAAT = {
    sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
    artikel: [
      { id: 1, artikelnummer: "ART-1", name: "PVC-Rohr", sectionId: 1, menge: 8 },
      { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 3 },
    ],
    bewegungen: [
      {
        articleId: 1,
        label: "ART-1 · PVC-Rohr",
        delta: -2,
        neuerBestand: 8,
        typ: "entnahme" as const,
        createdAt: "2026-12-14T09:30:00.000Z",
      },
    ],
  };

  it("meldet eine abgebrochene Wiederherstellung deutsch, und „Erneut versuchen“ lädt die Seite mit ganzen Daten", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await kontext.addInitScript(speicherProzessStirbt);
    await seeden(seite, "/einstellungen", SAAT);
    const meldungen: string[] = [];
    seite.on("dialog", (d) => {
      meldungen.push(d.message());
      void d.accept();
    });
    const daten = seite.getByRole("region", { name: "Daten & Sicherung" });
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      daten.getByRole("button", { name: "Sicherung (JSON)" }).click(),
    ]);
    const sicherung = {
      name: "sicherung.json",
      mimeType: "application/json",
      buffer: await readFile(await download.path()),
    };
    const vorher = {
      articles: await tabelleLesen(seite, "articles"),
      movements: await tabelleLesen(seite, "movements"),
    };
    const wiederherstellen = async () => {
      const [wahl] = await Promise.all([
        seite.waitForEvent("filechooser"),
        daten.getByRole("button", { name: "Sicherung wiederherstellen" }).click(),
      ]);
      await wahl.setFiles(sicherung);
    };

    await seite.evaluate(() => sessionStorage.setItem("speicherStirbt", "1"));
    await wiederherstellen();
    await expect.poll(() => meldungen.length).toBe(2);
    expect(meldungen[1]).toBe("Import fehlgeschlagen: " + DATENBANK_WEG);

    // The page gives way to the frame's message; the navigation stays.
    const meldung = seite
      .getByRole("alert")
      .filter({ hasText: "Diese Seite konnte nicht angezeigt werden." });
    await meldung.waitFor();
    await expect(meldung.textContent()).resolves.toContain(DATENBANK_WEG);
    await expect(daten.count()).resolves.toBe(0);
    await expect(seite.locator("aside").isVisible()).resolves.toBe(true);
    // Another page of the same load finds the database gone as well and says so.
    await seite.locator("aside nav").getByRole("link", { name: "Artikel" }).click();
    await warteAufPfad(seite, "/artikel");
    await meldung.waitFor();

    await meldung.getByRole("button", { name: "Erneut versuchen" }).click();
    await seite.getByRole("heading", { name: "Artikel" }).waitFor();
    await seite.getByText("PVC-Rohr").first().waitFor();
    await expect(meldung.count()).resolves.toBe(0);
    // The restore was all or nothing: the data are those before it.
    expect(await tabelleLesen(seite, "articles")).toEqual(vorher.articles);
    expect(await tabelleLesen(seite, "movements")).toEqual(vorher.movements);

    // And the user goes on: the same restore now runs through.
    await seite.locator("aside nav").getByRole("link", { name: "Einstellungen" }).click();
    await wiederherstellen();
    await seite
      .getByRole("status")
      .filter({ hasText: "Sicherung erfolgreich wiederhergestellt. ✓" })
      .waitFor();
    expect(meldungen).toHaveLength(3);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
