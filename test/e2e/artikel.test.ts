import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

interface ArtikelZeile {
  id: number;
  artikelnummer: string;
  name: string;
  sectionId: number;
  menge: number;
}
interface BewegungZeile {
  articleId: number;
  delta: number;
  neuerBestand: number;
  typ: string;
  notiz: string;
}

const SAAT: Saat = {
  sektionen: [
    { id: 1, name: "Rohre", farbe: "#fbbf24" },
    { id: 2, name: "Elektro", farbe: "#38bdf8" },
  ],
  artikel: [
    {
      id: 1,
      artikelnummer: "ART-1001",
      name: "PVC-Rohr DN 50",
      sectionId: 1,
      menge: 3,
      lagerort: "Regal A1",
    },
    {
      id: 2,
      artikelnummer: "ART-1002",
      name: "Kabel NYM 3x1,5",
      sectionId: 2,
      menge: 0,
      einheit: "m",
    },
    {
      id: 3,
      artikelnummer: "ART-1003",
      name: "Muffe DN 50",
      sectionId: 1,
      menge: 12,
      mindestbestand: 20,
    },
  ],
};

function zeile(seite: Page, name: string) {
  return seite.getByRole("row").filter({ hasText: name });
}

function dialog(seite: Page, titel: string) {
  return seite.getByRole("dialog", { name: titel });
}

describe("Artikelseite", () => {
  it("legt einen Artikel mit neuer Sektion an und lehnt einen negativen Anfangsbestand ab", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.goto("/artikel");
    await seite.getByText("Noch keine Artikel – leg den ersten an!").waitFor();

    await seite.getByRole("button", { name: "Neuer Artikel" }).click();
    const d = dialog(seite, "Neuer Artikel");
    await expect(d.getByLabel("Sektion *").inputValue()).resolves.toBe("");
    seite.once("dialog", (frage) => {
      expect(frage.type()).toBe("prompt");
      expect(frage.message()).toBe("Name der neuen Sektion:");
      void frage.accept("  Sanitär ");
    });
    await d.getByRole("button", { name: "Neu", exact: true }).click();
    await expect
      .poll(() => d.getByLabel("Sektion *").locator("option:checked").textContent())
      .toBe("Sanitär");

    await d.getByLabel("Artikelnummer").fill("SAN-7");
    await d.getByLabel("Name *").fill('Eckventil ½"');
    await d.getByLabel("Anfangsbestand").fill("-5");
    await d.getByRole("button", { name: "Anlegen" }).click();
    await d.getByText("Bitte einen Anfangsbestand von 0 oder mehr eingeben.").waitFor();
    expect(await tabelleLesen(seite, "articles")).toEqual([]);

    await d.getByLabel("Anfangsbestand").fill("4,5");
    await d.getByLabel("Einheit", { exact: true }).selectOption("Paket");
    await d.getByRole("button", { name: "Anlegen" }).click();
    await d.waitFor({ state: "detached" });
    await zeile(seite, "Eckventil").waitFor();
    await expect(zeile(seite, "Eckventil").textContent()).resolves.toContain("4,5 Pakete");
    await expect(seite.getByRole("button", { name: "Sanitär" }).isVisible()).resolves.toBe(true);

    const [artikel] = await tabelleLesen<ArtikelZeile>(seite, "articles");
    const [sektion] = await tabelleLesen<{ id: number; name: string }>(seite, "sections");
    expect(sektion.name).toBe("Sanitär");
    expect(artikel).toMatchObject({ artikelnummer: "SAN-7", menge: 4.5, sectionId: sektion.id });
    expect(await tabelleLesen<BewegungZeile>(seite, "movements")).toMatchObject([
      { typ: "neu", delta: 4.5, notiz: "Artikel angelegt" },
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bucht mehr als den Bestand aus: Bestand 0, eine Bewegung mit der wirklichen Menge", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    await zeile(seite, "PVC-Rohr").getByRole("button", { name: "Entnahme buchen" }).click();
    const d = dialog(seite, "Buchung: PVC-Rohr DN 50");
    await expect(d.getByText("ART-1001 · Aktueller Bestand:").textContent()).resolves.toContain(
      "3 Stück",
    );
    const menge = d.getByLabel("Menge (Stück)");
    await expect(menge.evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    await menge.fill("5");
    await expect(d.getByText("Neuer Bestand:").textContent()).resolves.toBe(
      "Neuer Bestand: 0 Stück",
    );
    await d.getByLabel("Notiz (z. B. Auftragsnummer)").fill("  A-2026-001 ");
    await d.getByRole("button", { name: "Buchen" }).click();
    await d.waitFor({ state: "detached" });
    await expect.poll(() => zeile(seite, "PVC-Rohr").textContent()).toContain("0 Stück");
    expect(await tabelleLesen<BewegungZeile>(seite, "movements")).toMatchObject([
      { articleId: 1, typ: "entnahme", delta: -3, neuerBestand: 0, notiz: "A-2026-001" },
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("folgt einer Buchung und einer Löschung in einem anderen Tab", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    await zeile(seite, "Muffe DN 50").waitFor();
    const andere = await kontext.newPage();
    await andere.goto("/artikel");

    await zeile(andere, "Muffe DN 50").getByRole("button", { name: "Zugang buchen" }).click();
    const d = dialog(andere, "Buchung: Muffe DN 50");
    await d.getByLabel("Menge (Stück)").fill("2");
    await d.getByRole("button", { name: "Buchen" }).click();
    await d.waitFor({ state: "detached" });
    await expect.poll(() => zeile(seite, "Muffe DN 50").textContent()).toContain("14 Stück");

    andere.once("dialog", (frage) => void frage.accept());
    await zeile(andere, "Kabel").getByRole("button", { name: "Löschen" }).click();
    await expect.poll(() => zeile(seite, "Kabel").count()).toBe(0);
    expect(await zeile(seite, "PVC-Rohr").textContent()).toContain("3 Stück");
    expect(await zeile(seite, "Muffe DN 50").textContent()).toContain("14 Stück");
    await seite.screenshot({ path: "test-results/artikel-anderer-tab.png" });
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bucht 0,1 und 0,2 zu genau 0,3 und lehnt 0, -1 und Text ab", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    for (const menge of ["0,1", "0,2"]) {
      await zeile(seite, "Kabel").getByRole("button", { name: "Zugang buchen" }).click();
      const d = dialog(seite, "Buchung: Kabel NYM 3x1,5");
      await d.getByLabel("Menge (m)").fill(menge);
      await d.getByRole("button", { name: "Buchen" }).click();
      await d.waitFor({ state: "detached" });
    }
    await expect.poll(() => zeile(seite, "Kabel").textContent()).toContain("0,3 m");
    const kabel = (await tabelleLesen<ArtikelZeile>(seite, "articles")).find((a) => a.id === 2);
    expect(kabel?.menge).toBe(0.3);

    await zeile(seite, "Kabel").getByRole("button", { name: "Entnahme buchen" }).click();
    const d = dialog(seite, "Buchung: Kabel NYM 3x1,5");
    for (const falsch of ["0", "-1", "abc"]) {
      await d.getByLabel("Menge (m)").fill(falsch);
      await expect(d.getByRole("button", { name: "Buchen" }).isDisabled()).resolves.toBe(true);
      await d.getByLabel("Menge (m)").press("Enter");
      await d.getByText("Bitte eine Menge größer 0 eingeben.").waitFor();
    }
    await d.getByRole("button", { name: "Abbrechen" }).click();
    expect(await tabelleLesen(seite, "movements")).toHaveLength(2);
    await kontext.close();
  });

  it("Enter im Suchfeld öffnet die Entnahme für die genaue Nummer, auch hinter einem Filter", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel?s=2", SAAT);
    const suche = seite.getByPlaceholder("Suchen oder Barcode scannen, Enter bucht …");
    await expect(suche.evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    await expect(zeile(seite, "PVC-Rohr").count()).resolves.toBe(0);

    await suche.fill("art-1001");
    await suche.press("Enter");
    const d = dialog(seite, "Buchung: PVC-Rohr DN 50");
    await expect(
      d.getByRole("button", { name: "− Entnahme" }).getAttribute("aria-pressed"),
    ).resolves.toBe("true");
    await d.getByRole("button", { name: "Abbrechen" }).click();

    // No exact number, but the filters leave one row.
    await seite.getByRole("button", { name: "Alle", exact: true }).click();
    await suche.fill("muffe");
    await suche.press("Enter");
    await dialog(seite, "Buchung: Muffe DN 50").getByRole("button", { name: "Abbrechen" }).click();

    // Several rows: nothing opens, and the search text stays.
    await suche.fill("DN 50");
    await suche.press("Enter");
    await expect(seite.getByRole("dialog").count()).resolves.toBe(0);
    await expect(suche.inputValue()).resolves.toBe("DN 50");
    await seite.getByText(/^2 von 3 Artikeln · Tipp/).waitFor();
    await kontext.close();
  });

  it("schließt einen Dialog nur bei einem Mausdruck auf dem Hintergrund", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seite.goto("/artikel?neu=1");
    const d = dialog(seite, "Neuer Artikel");
    await d.waitFor();
    const feld = await d.getByLabel("Name *").boundingBox();
    if (!feld) throw new Error("Namensfeld ohne Fläche");
    // Press inside the dialog, release on the backdrop.
    await seite.mouse.move(feld.x + 5, feld.y + 5);
    await seite.mouse.down();
    await seite.mouse.move(3, 3, { steps: 4 });
    await seite.mouse.up();
    // Still there and usable (a render that closed it would have run by now).
    await d.getByLabel("Name *").fill("bleibt");
    await expect(d.getByLabel("Name *").inputValue()).resolves.toBe("bleibt");
    // Press on the backdrop itself.
    await seite.mouse.click(3, 3);
    await d.waitFor({ state: "detached" });
    await kontext.close();
  });

  it("öffnet den Etikettenbogen der gezeigten Zeilen mit maskierten Namen", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/artikel", {
      sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
      artikel: [
        {
          id: 1,
          artikelnummer: "E-1",
          name: '<b>fett</b> & "zitat"',
          sectionId: 1,
          menge: 1,
          lagerort: "<i>A1</i>",
        },
        { id: 2, artikelnummer: "E-2", name: "Schelle", sectionId: 1, menge: 1 },
        { id: 3, artikelnummer: "X-9", name: "Anderes", sectionId: 1, menge: 1 },
      ],
    });
    await seite.getByPlaceholder("Suchen oder Barcode scannen, Enter bucht …").fill("E-");
    const [fenster] = await Promise.all([
      kontext.waitForEvent("page"),
      seite.getByRole("button", { name: "Etiketten (2)" }).click(),
    ]);
    await fenster.waitForLoadState();
    await expect(fenster.title()).resolves.toBe("Etiketten (2)");
    await expect(fenster.locator(".etikett.bogen").count()).resolves.toBe(2);
    await expect(fenster.locator(".etikett.bogen b, .etikett.bogen i").count()).resolves.toBe(0);
    await expect(fenster.locator(".name").allTextContents()).resolves.toEqual([
      '<b>fett</b> & "zitat"',
      "Schelle",
    ]);
    await expect(fenster.locator(".ort").allTextContents()).resolves.toEqual(["<i>A1</i>"]);

    await seite.getByPlaceholder("Suchen oder Barcode scannen, Enter bucht …").fill("nichts");
    await seite.getByText("Keine Treffer für diese Suche/Filter.").waitFor();
    await expect(seite.getByRole("button", { name: /^Etiketten/ }).count()).resolves.toBe(0);
    await kontext.close();
  });
});
