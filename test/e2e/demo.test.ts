import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";
import { alsKontoAnmelden, KONTO_ID, speicherSetzen, zaehlen } from "./rahmen-hilfen";

const browser = browserFuerDatei();

const BEISPIELDATEN = {
  sections: 4,
  articles: 14,
  movements: 156,
  kunden: 2,
  auftraege: 8,
  werkzeuge: 7,
  verleihe: 3,
  inventuren: 0,
  dokumente: 0,
};

const speicher = (seite: Page, key: string) => seite.evaluate((k) => localStorage.getItem(k), key);

/** Waits until the demo database holds the whole sample set, or fails with what it holds. */
async function aufBeispieldatenWarten(seite: Page) {
  let stand: Record<string, number> = {};
  for (let i = 0; i < 100; i++) {
    stand = await zaehlen(seite, "norvelta-demo");
    if (stand.verleihe === BEISPIELDATEN.verleihe) break;
    await seite.waitForTimeout(100);
  }
  return stand;
}

const datenbanken = (seite: Page) =>
  seite.evaluate(async () => (await indexedDB.databases()).map((d) => d.name).sort());

const ohneMeta = ({ meta: _meta, ...rest }: Record<string, number>) => rest;

describe("Demo-Einstieg", () => {
  it("schaltet den Demo-Modus ein, füllt die Beispieldaten einmal und bleibt dabei", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/demo");
    await seite.waitForURL("**/dashboard");
    await seite.getByText("Demo-Modus", { exact: true }).waitFor();
    expect(await speicher(seite, "norvelta.demo")).toBe("1");
    expect(await speicher(seite, "norvelta.demoGefuellt")).toBe("1");

    expect(ohneMeta(await aufBeispieldatenWarten(seite))).toEqual(BEISPIELDATEN);
    const plan = await seite.evaluate(
      () =>
        new Promise<string | undefined>((ok) => {
          const a = indexedDB.open("norvelta-demo");
          a.onsuccess = () => {
            const g = a.result.transaction("meta").objectStore("meta").get("lagerplan");
            g.onsuccess = () => {
              a.result.close();
              ok(g.result?.wert);
            };
          };
        }),
    );
    expect(JSON.parse(plan ?? "{}").regale).toHaveLength(13);

    // Reload and enter again: the set is not filled a second time.
    await seite.reload();
    await seite.getByText("Demo-Modus", { exact: true }).waitFor();
    await seite.goto("/demo");
    await seite.waitForURL("**/dashboard");
    await seite.getByText("Demo-Modus", { exact: true }).waitFor();
    await seite.waitForTimeout(500);
    expect(ohneMeta(await zaehlen(seite, "norvelta-demo"))).toEqual(BEISPIELDATEN);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("lässt ein angemeldetes Konto aus dem Demo-Modus heraus", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await alsKontoAnmelden(seite);
    await seite.goto("/demo");
    await seite.waitForURL("**/dashboard");
    // The account's own database is empty: the dashboard shows its welcome card.
    await seite.getByRole("heading", { name: "Willkommen bei Norvelta!" }).waitFor();
    expect(await speicher(seite, "norvelta.demo")).toBeNull();
    await expect(seite.getByText("Demo-Modus", { exact: true }).count()).resolves.toBe(0);
    const namen = await datenbanken(seite);
    expect(namen).toContain(`norvelta-k${KONTO_ID}`);
    expect(namen).not.toContain("norvelta-demo");
    await kontext.close();
  });

  it("räumt eine aktive Kennung ohne Konto weg und startet im Demo-Bestand", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await speicherSetzen(seite, { "norvelta.konten": "[]", "norvelta.aktiv": "veraltet0000" });
    await seite.goto("/demo");
    await seite.waitForURL("**/dashboard");
    await seite.getByText("Demo-Modus", { exact: true }).waitFor();
    expect(await speicher(seite, "norvelta.aktiv")).toBeNull();
    expect(await speicher(seite, "norvelta.demo")).toBe("1");
    // The banner's fill opens the demo database; the set-up page may have opened the database
    // of no identity, but no account's was opened.
    let namen = await datenbanken(seite);
    for (let i = 0; i < 100 && !namen.includes("norvelta-demo"); i++) {
      await seite.waitForTimeout(100);
      namen = await datenbanken(seite);
    }
    expect(namen).toContain("norvelta-demo");
    expect(namen.filter((n) => n?.startsWith("norvelta-k"))).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("übergibt nach Zurück erneut an das Dashboard", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await seite.goto("/");
    await seite.goto("/demo");
    await seite.waitForURL("**/dashboard");
    await seite.goBack();
    // Back lands on "/demo" (not on the home page), which hands over once more.
    await seite.waitForURL((u) => u.pathname === "/demo");
    await seite.waitForURL("**/dashboard");
    await seite.getByText("Demo-Modus", { exact: true }).waitFor();
    await kontext.close();
  });

  it("übergibt auch, wenn der Speicher des Browsers gesperrt ist", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await kontext.addInitScript(() => {
      if (location.pathname !== "/demo") return;
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("Zugriff verweigert", "SecurityError");
        },
      });
    });
    const ziele: string[] = [];
    seite.on("framenavigated", (f) => {
      if (f === seite.mainFrame()) ziele.push(new URL(f.url()).pathname);
    });
    await seite.goto("/demo");
    // Without an identity the dashboard's guard leads on to the login.
    await seite.waitForURL((u) => u.pathname + u.search === "/registrieren?modus=anmelden");
    expect(ziele).toContain("/dashboard");
    expect(await speicher(seite, "norvelta.demo")).toBeNull();
    expect(await datenbanken(seite)).not.toContain("norvelta-demo");
    await kontext.close();
  });

  it("zeigt beim Laden nur die Startzeile", async () => {
    const { kontext, seite } = await neueSeite(browser());
    // Without scripts the prerendered line is all there is.
    await kontext.route("**/*.js", (r) => r.abort());
    await seite.goto("/demo");
    await expect(seite.locator("body").innerText()).resolves.toContain("Demo wird gestartet …");
    expect(new URL(seite.url()).pathname).toBe("/demo");
    await kontext.close();
  });
});

describe("Demo-Banner", () => {
  async function imDemo() {
    const neu = await neueSeite(browser());
    await neu.seite.goto("/demo");
    await neu.seite.waitForURL("**/dashboard");
    await neu.seite.getByText("Demo-Modus", { exact: true }).waitFor();
    return neu;
  }

  it("„Demo verlassen“ beendet den Demo-Modus und lädt die Startseite", async () => {
    const { kontext, seite } = await imDemo();
    await seite.getByTitle("Demo verlassen (zurück zur Startseite)").click();
    await seite.waitForURL((u) => u.pathname === "/");
    expect(await speicher(seite, "norvelta.demo")).toBeNull();
    // Back into the working pages now leads to the login.
    await seite.goto("/dashboard");
    await seite.waitForURL((u) => u.pathname + u.search === "/registrieren?modus=anmelden");
    await kontext.close();
  });

  it("„Kostenlos registrieren“ beendet den Demo-Modus vor der Registrierung", async () => {
    const { kontext, seite } = await imDemo();
    await seite.getByRole("link", { name: "Kostenlos registrieren" }).click();
    await seite.waitForURL((u) => u.pathname === "/registrieren");
    expect(await speicher(seite, "norvelta.demo")).toBeNull();
    await kontext.close();
  });

  it("erscheint mit aktivem Konto nicht und füllt nichts", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await alsKontoAnmelden(seite);
    await seite.evaluate(() => localStorage.setItem("norvelta.demo", "1"));
    await seite.goto("/inventur");
    await seite.getByRole("heading", { name: "Inventur", exact: true }).waitFor();
    await seite.waitForTimeout(300);
    await expect(seite.getByText("Demo-Modus", { exact: true }).count()).resolves.toBe(0);
    expect(await speicher(seite, "norvelta.demoGefuellt")).toBeNull();
    await kontext.close();
  });
});
