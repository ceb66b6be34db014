import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

const MINUTE = 60_000;
const TAG = 86_400_000;

function saat(): Saat {
  const vor = (ms: number) => new Date(Date.now() - ms).toISOString();
  return {
    sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
    artikel: [
      { id: 1, artikelnummer: "ART-1", name: "Rohr", sectionId: 1, menge: 10 },
      { id: 2, artikelnummer: "ART-2", name: "Kabel", sectionId: 1, menge: 5, einheit: "m" },
    ],
    bewegungen: [
      {
        articleId: 1,
        label: "ART-1 · Rohr",
        delta: 12,
        neuerBestand: 12,
        typ: "neu",
        notiz: "Artikel angelegt",
        createdAt: vor(40 * TAG),
      },
      {
        articleId: 2,
        label: "ART-2 · Kabel",
        delta: 5,
        neuerBestand: 5,
        typ: "zugang",
        einheit: "m",
        von: "Jana",
        createdAt: vor(3 * TAG),
      },
      {
        articleId: 9,
        label: "ART-9 · Gelöscht",
        delta: -1,
        neuerBestand: 0,
        typ: "entnahme",
        createdAt: vor(2 * MINUTE),
      },
      {
        articleId: 1,
        label: "ART-1 · Rohr",
        delta: -2,
        neuerBestand: 10,
        typ: "entnahme",
        notiz: "A-7",
        createdAt: vor(MINUTE),
      },
    ],
  };
}

async function artikelSpalte(seite: Page): Promise<string[]> {
  const zellen = await seite.locator("tbody tr td:nth-child(2)").allTextContents();
  return zellen.map((z) => z.trim());
}

describe("Bewegungsjournal", () => {
  it("filtert nach Typ, Zeitraum und Text", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/bewegungen?q=kabel", saat());
    const suche = seite.getByPlaceholder("Artikel oder Notiz suchen …");
    await expect(suche.inputValue()).resolves.toBe("kabel");
    await expect.poll(() => artikelSpalte(seite)).toEqual(["ART-2 · Kabel"]);
    await expect(seite.locator("tbody tr").first().textContent()).resolves.toContain("Jana");

    await suche.fill("");
    await expect
      .poll(() => artikelSpalte(seite))
      .toEqual(["ART-1 · Rohr", "ART-9 · Gelöscht", "ART-2 · Kabel", "ART-1 · Rohr"]);
    await seite.getByText("4 Bewegung(en) · es werden die letzten 300 angezeigt").waitFor();

    const typ = seite.getByLabel("Typ");
    const zeitraum = seite.getByLabel("Zeitraum");
    await typ.selectOption({ label: "Entnahme" });
    await expect.poll(() => artikelSpalte(seite)).toEqual(["ART-1 · Rohr", "ART-9 · Gelöscht"]);
    await typ.selectOption({ label: "Alle Typen" });
    await zeitraum.selectOption({ label: "Letzte 7 Tage" });
    await expect.poll(() => artikelSpalte(seite)).toHaveLength(3);
    await zeitraum.selectOption({ label: "Heute" });
    await suche.fill("a-7");
    await expect.poll(() => artikelSpalte(seite)).toEqual(["ART-1 · Rohr"]);
    await typ.selectOption({ label: "Zugang" });
    await seite.getByText("Keine Bewegungen gefunden.").waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("storniert eine Entnahme mit einer Korrektur und bietet für „neu“ keinen Storno", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/bewegungen", saat());
    const zeilen = seite.locator("tbody tr");
    await expect(
      zeilen
        .nth(3)
        .getByRole("button", { name: "Buchung stornieren (Gegenbuchung erstellen)" })
        .count(),
    ).resolves.toBe(0);

    const fragen: string[] = [];
    seite.on("dialog", (frage) => {
      fragen.push(frage.message());
      void frage.accept();
    });
    await zeilen
      .first()
      .getByRole("button", { name: "Buchung stornieren (Gegenbuchung erstellen)" })
      .click();
    await expect.poll(() => zeilen.count()).toBe(5);
    expect(fragen).toEqual([
      "Buchung stornieren?\nART-1 · Rohr: -2 Stück\n\nEs wird eine Gegenbuchung (Korrektur) erstellt.",
    ]);
    const neu = zeilen.first();
    await expect(neu.textContent()).resolves.toMatch(
      /ART-1 · RohrKorrekturStorno der Buchung vom \d\d\.\d\d\.\d{4}, \d\d:\d\d.*\+2 Stück12 Stück/,
    );
    const rohr = (await tabelleLesen<{ id: number; menge: number }>(seite, "articles")).find(
      (a) => a.id === 1,
    );
    expect(rohr?.menge).toBe(12);

    // The article of this movement no longer exists: an alert, nothing booked.
    fragen.length = 0;
    await seite
      .locator("tbody tr", { hasText: "ART-9 · Gelöscht" })
      .getByRole("button", { name: "Buchung stornieren (Gegenbuchung erstellen)" })
      .click();
    await expect
      .poll(() => fragen)
      .toEqual(["Der Artikel existiert nicht mehr – Storno nicht möglich."]);
    expect(await tabelleLesen(seite, "movements")).toHaveLength(5);
    await kontext.close();
  });

  it("exportiert das ganze Journal als CSV", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/bewegungen", saat());
    await seite.getByLabel("Typ").selectOption({ label: "Zugang" });
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      seite.getByRole("button", { name: "CSV exportieren" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe(
      `quandor-bewegungen-${new Date().toISOString().slice(0, 10)}.csv`,
    );
    const pfad = await download.path();
    const { readFile } = await import("node:fs/promises");
    const text = await readFile(pfad, "utf8");
    const zeilen = text.split("\r\n");
    expect(zeilen[0]).toBe("\uFEFFDatum;Artikel;Typ;Menge;Einheit;Neuer Bestand;Wer;Notiz");
    // Every movement, not only the filtered rows; newest first.
    expect(zeilen).toHaveLength(5);
    expect(zeilen[1]).toMatch(/;ART-1 · Rohr;Entnahme;-2;Stück;10;;A-7$/);
    await kontext.close();
  });
});
