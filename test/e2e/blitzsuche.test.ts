import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  // Six matches for "r-100": the sixth is not listed.
  artikel: [1, 2, 3, 4, 5, 6].map((i) => ({
    id: i,
    artikelnummer: `R-100${i}`,
    name: `Rohr ${i}`,
    sectionId: 1,
    menge: 10 * i,
    mindestbestand: i === 1 ? 20 : null,
  })),
  kunden: [{ id: 1, name: "Tischlerei Tiedholm", ansprechpartner: "Frau Roth" }],
  auftraege: [
    {
      id: 1,
      nummer: "A-2026-001",
      kunde: "Tischlerei Tiedholm",
      status: "abgeschlossen",
      createdAt: "2026-12-01T09:00:00.000Z",
      abgeschlossenAt: "2026-12-02T09:00:00.000Z",
    },
  ],
};

const palette = (seite: Page) => seite.getByRole("dialog", { name: "Blitzsuche" });
const eingabe = (seite: Page) => palette(seite).getByRole("textbox", { name: "Blitzsuche" });

/** Titles of the rows and the index of the selected one. */
async function liste(seite: Page): Promise<{ titel: string[]; gewaehlt: number }> {
  return palette(seite)
    .getByRole("option")
    .evaluateAll((els) => ({
      titel: els.map((e) => e.querySelector("span span")?.textContent ?? ""),
      gewaehlt: els.findIndex((e) => e.getAttribute("aria-selected") === "true"),
    }));
}

async function oeffnen(seite: Page): Promise<void> {
  await seite.keyboard.press("Control+k");
  await palette(seite).waitFor();
  await expect.poll(() => eingabe(seite).evaluate((e) => e === document.activeElement)).toBe(true);
}

describe("Blitzsuche", () => {
  it("öffnet und schließt mit Strg+K auch aus einem Textfeld und wählt mit Pfeilen, Maus und Enter", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    const suche = seite.getByRole("searchbox", { name: "Suchen", exact: true });
    await suche.fill("Rohr");
    await suche.focus();

    await seite.keyboard.press("Control+k");
    await palette(seite).waitFor();
    expect(await suche.inputValue()).toBe("Rohr");
    expect((await liste(seite)).titel).toHaveLength(18);
    await seite.keyboard.press("Control+K");
    await expect.poll(() => palette(seite).count()).toBe(0);
    expect(await suche.inputValue()).toBe("Rohr");

    // The navigation's search button opens it too.
    await seite.getByTitle("Blitzsuche öffnen (Strg + K)").click();
    await palette(seite).waitFor();
    await expect
      .poll(() => eingabe(seite).evaluate((e) => e === document.activeElement))
      .toBe(true);
    await seite.keyboard.type("r-10");
    await expect
      .poll(async () => (await liste(seite)).titel)
      .toEqual(["Rohr 1", "Rohr 2", "Rohr 3", "Rohr 4", "Rohr 5"]);
    await seite.keyboard.press("ArrowDown");
    await seite.keyboard.press("ArrowDown");
    expect((await liste(seite)).gewaehlt).toBe(2);
    await seite.keyboard.press("ArrowUp");
    expect((await liste(seite)).gewaehlt).toBe(1);
    // Typing starts again at the first row.
    await seite.keyboard.type("0");
    expect((await liste(seite)).gewaehlt).toBe(0);
    for (let i = 0; i < 7; i++) await seite.keyboard.press("ArrowDown");
    expect((await liste(seite)).gewaehlt).toBe(4);
    await palette(seite)
      .getByRole("option", { name: /Rohr 3/ })
      .hover();
    expect((await liste(seite)).gewaehlt).toBe(2);
    for (let i = 0; i < 4; i++) await seite.keyboard.press("ArrowUp");
    expect((await liste(seite)).gewaehlt).toBe(0);

    // A mouse-down on the backdrop closes; one inside the palette does not.
    await eingabe(seite).click();
    await palette(seite).waitFor();
    await seite.mouse.click(5, 5);
    await expect.poll(() => palette(seite).count()).toBe(0);

    // Enter on a record of another page moves there with its search text.
    await oeffnen(seite);
    await seite.keyboard.type("tiedholm");
    await expect
      .poll(async () => (await liste(seite)).titel)
      .toEqual(["A-2026-001 · Tischlerei Tiedholm", "Tischlerei Tiedholm"]);
    await seite.keyboard.press("ArrowDown");
    await seite.keyboard.press("Enter");
    await seite.waitForURL("**/kunden?q=Tischlerei%20Tiedholm");
    await expect(palette(seite).count()).resolves.toBe(0);
    await expect
      .poll(() => seite.getByPlaceholder("Name, Ansprechpartner, Ort suchen …").inputValue())
      .toBe("Tischlerei Tiedholm");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("wendet einen Treffer für die offene Seite an und schließt mit Escape nur sich selbst", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    await seite.getByRole("button", { name: "Nur kritische" }).click();
    await expect.poll(() => seite.getByRole("row").filter({ hasText: "R-100" }).count()).toBe(1);

    await oeffnen(seite);
    await seite.keyboard.type("rohr 3");
    await palette(seite)
      .getByRole("option", { name: /Rohr 3/ })
      .click();
    await seite.waitForURL("**/artikel?q=R-1003");
    const suche = seite.getByRole("searchbox", { name: "Suchen", exact: true });
    await expect.poll(() => suche.inputValue()).toBe("R-1003");
    // The chips give way so that the chosen article shows.
    expect(
      await seite.getByRole("button", { name: "Nur kritische" }).getAttribute("aria-pressed"),
    ).toBe("false");
    await expect.poll(() => seite.getByRole("row").filter({ hasText: "R-100" }).count()).toBe(1);
    await seite.getByRole("row").filter({ hasText: "R-1003" }).waitFor();

    const neu = seite.getByRole("dialog", { name: "Neuer Artikel" });
    for (let mal = 0; mal < 2; mal++) {
      // Chosen a second time on the same address, it opens the dialog again.
      await oeffnen(seite);
      await seite.keyboard.type("neu artikel");
      expect((await liste(seite)).titel).toEqual([
        "Neuer Artikel",
        "Neuer Auftrag / Angebot",
        "Neuer Kunde",
        "Neues Werkzeug",
      ]);
      await seite.keyboard.press("Enter");
      await neu.waitFor();
      await seite.waitForURL("**/artikel?neu=1");
      if (mal === 0) await neu.getByRole("button", { name: "Schließen" }).click();
    }

    // Escape over the open dialog closes the palette only.
    await oeffnen(seite);
    await seite.keyboard.press("Escape");
    await expect.poll(() => palette(seite).count()).toBe(0);
    expect(await neu.count()).toBe(1);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("übergibt Suche, Neuanlage und Scan an die offene Werkzeugseite", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/werkzeuge", {
      werkzeuge: [
        { id: 1, name: "Bohrhammer", inventarnummer: "W-01", status: "verliehen", anWen: "Max" },
        { id: 2, name: "Leiter", inventarnummer: "", status: "verfuegbar" },
      ],
    });
    await seite.getByRole("button", { name: "Verfügbar", exact: true }).click();
    const suche = seite.getByPlaceholder("Name, Nummer, Ausleiher …");

    await oeffnen(seite);
    await seite.keyboard.type("bohr");
    await palette(seite)
      .getByRole("option", { name: /Bohrhammer/ })
      .click();
    await seite.waitForURL("**/werkzeuge?q=W-01");
    await expect.poll(() => suche.inputValue()).toBe("W-01");
    expect(
      await seite.getByRole("button", { name: "Alle", exact: true }).getAttribute("aria-pressed"),
    ).toBe("true");
    await seite.getByRole("row").filter({ hasText: "Bohrhammer" }).waitFor();

    await oeffnen(seite);
    await seite.keyboard.type("werkzeug");
    await palette(seite)
      .getByRole("option", { name: /Neues Werkzeug/ })
      .click();
    const neu = seite.getByRole("dialog", { name: "Neues Werkzeug" });
    await neu.waitFor();
    await neu.getByRole("button", { name: "Abbrechen" }).click();

    await oeffnen(seite);
    await seite.keyboard.type("qr");
    expect((await liste(seite)).titel).toEqual(["Werkzeug scannen"]);
    await seite.keyboard.press("Enter");
    await seite.getByRole("dialog", { name: "Barcode scannen" }).waitFor();
    await seite.waitForURL("**/werkzeuge?scan=1");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("lässt die Seite weiterlaufen, wenn die Suche scheitert", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/kunden", SAAT);
    await seite.getByText("Tischlerei Tiedholm").first().waitFor();
    await seite.evaluate(() => {
      const w = window as unknown as { getAllEcht: unknown };
      w.getAllEcht = IDBObjectStore.prototype.getAll;
      IDBObjectStore.prototype.getAll = () => {
        throw new DOMException("Lesefehler", "UnknownError");
      };
    });
    await seite.keyboard.press("Control+k");
    await expect.poll(() => palette(seite).count()).toBe(0);
    await seite.getByRole("heading", { name: "Kunden" }).waitFor();
    await seite.evaluate(() => {
      const w = window as unknown as { getAllEcht: typeof IDBObjectStore.prototype.getAll };
      IDBObjectStore.prototype.getAll = w.getAllEcht;
    });
    // Closed by its failure, it opens afresh with the next Ctrl+K.
    await oeffnen(seite);
    await seite.keyboard.type("tisch");
    await expect.poll(async () => (await liste(seite)).titel).toContain("Tischlerei Tiedholm");
    await kontext.close();
  });
});
