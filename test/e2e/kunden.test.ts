import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Kunde } from "@/basis/typen";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

const pos = (menge: number, vkPreis: number) => ({
  articleId: 1,
  label: "X",
  einheit: "Stück",
  menge,
  vkPreis,
});
const auftrag = (id: number, kunde: string, status: string, wert: number, tag: number) => ({
  id,
  nummer: `A-2026-00${id}`,
  kunde,
  status,
  positionen: [pos(1, wert)],
  createdAt: `2026-12-0${tag}T09:00:00.000Z`,
});

const SAAT: Saat = {
  kunden: [
    {
      id: 1,
      name: "Tischlerei Tiedholm",
      ansprechpartner: "Wiebke Tiedholm",
      telefon: "0000 202020",
      email: " info+bau@tiedholm.example",
      adresse: "Am Sägewerk 3",
    },
    { id: 2, name: "Kelbring Sanitär", adresse: "Hafenstraße 12, 00111 Beispielstadt" },
    { id: 3, name: "Bauhof Nord", telefon: "0421 777" },
  ],
  auftraege: [
    auftrag(1, "Tischlerei Tiedholm", "abgeschlossen", 100, 1),
    auftrag(2, "tischlerei tiedholm", "offen", 20, 3),
    auftrag(3, "Tischlerei Tiedholm", "storniert", 50, 2),
    // Counts in the history only: the trailing blank keeps it out of the figures.
    auftrag(4, "Tischlerei Tiedholm ", "abgeschlossen", 7, 4),
  ],
};

const zeile = (seite: Page, name: string) => seite.getByRole("row").filter({ hasText: name });

describe("Kundenseite", () => {
  it("zeigt Zahlen, Verlauf, die Suche und den kodierten E-Mail-Link", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/kunden", SAAT);
    // Ordered by name.
    await expect(
      seite.locator("tbody tr td:first-child .font-medium").allTextContents(),
    ).resolves.toEqual(["Bauhof Nord", "Kelbring Sanitär", "Tischlerei Tiedholm"]);
    const t = zeile(seite, "Tischlerei Tiedholm");
    await expect(t.getByRole("cell").nth(3).textContent()).resolves.toBe("100,00\u00a0€");
    await expect(zeile(seite, "Bauhof Nord").getByRole("cell").nth(2).textContent()).resolves.toBe(
      "0",
    );
    await expect(zeile(seite, "Bauhof Nord").getByRole("cell").nth(3).textContent()).resolves.toBe(
      "0,00\u00a0€",
    );
    const link = t.getByRole("link", { name: "info+bau@tiedholm.example" });
    await expect(link.getAttribute("href")).resolves.toBe("mailto:info%2Bbau%40tiedholm.example");
    await expect(link.textContent()).resolves.toBe(" info+bau@tiedholm.example");

    await t.getByRole("button", { name: "2", exact: true }).click();
    const v = seite.getByRole("dialog", { name: "Vorgänge: Tischlerei Tiedholm" });
    await expect(v.locator("li .font-mono").allTextContents()).resolves.toEqual([
      "A-2026-004",
      "A-2026-002",
      "A-2026-003",
      "A-2026-001",
    ]);
    await v
      .getByRole("listitem")
      .filter({ hasText: "A-2026-003" })
      .getByText("Storniert")
      .waitFor();
    await v.getByRole("link", { name: "Zu den Aufträgen" }).click();
    await seite.getByRole("heading", { name: "Aufträge" }).waitFor();
    await expect(v.count()).resolves.toBe(0);

    await seite.goto("/kunden?q=hafen");
    await expect
      .poll(() => seite.locator("tbody tr td:first-child .font-medium").allTextContents())
      .toEqual(["Kelbring Sanitär"]);
    await seite.getByPlaceholder("Name, Ansprechpartner, Ort suchen …").fill("0421");
    await seite.getByText("Noch keine Kunden gefunden.").waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("legt an, lehnt leere Namen und ungültige E-Mails ab, bearbeitet und löscht ohne die Aufträge", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/kunden", { auftraege: SAAT.auftraege });
    await seite.getByText("Noch keine Kunden.").waitFor();
    await expect(seite.getByRole("button", { name: "Liste als PDF" }).count()).resolves.toBe(0);
    await seite.getByRole("button", { name: "Ersten Kunden anlegen" }).click();
    const d = seite.getByRole("dialog", { name: "Neuer Kunde" });
    await d.getByLabel("Name / Firma *").fill("   ");
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.getByText("Bitte einen Namen eingeben.").waitFor();

    await d.getByLabel("Name / Firma *").fill(" Tischlerei Tiedholm ");
    await d.getByLabel("E-Mail").fill("keine-adresse");
    await d.getByRole("button", { name: "Speichern" }).click();
    // The browser's own check stops the form; nothing is written.
    await expect(
      d.getByLabel("E-Mail").evaluate((e) => (e as HTMLInputElement).validity.valid),
    ).resolves.toBe(false);
    await expect(d.isVisible()).resolves.toBe(true);
    expect(await tabelleLesen(seite, "kunden")).toEqual([]);

    await d.getByLabel("E-Mail").fill(" info@tiedholm.example ");
    await d.getByLabel("Telefon").fill(" 0000 1 ");
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.waitFor({ state: "detached" });
    expect(await tabelleLesen<Kunde>(seite, "kunden")).toMatchObject([
      {
        name: "Tischlerei Tiedholm",
        ansprechpartner: "",
        telefon: "0000 1",
        email: "info@tiedholm.example",
        adresse: "",
        notiz: "",
      },
    ]);
    await zeile(seite, "Tischlerei Tiedholm")
      .getByRole("button", { name: "2", exact: true })
      .waitFor();

    await zeile(seite, "Tischlerei Tiedholm").getByRole("button", { name: "Bearbeiten" }).click();
    const b = seite.getByRole("dialog", { name: "Kunde bearbeiten" });
    await expect(b.getByLabel("Telefon").inputValue()).resolves.toBe("0000 1");
    await b.getByLabel("Adresse").fill("Am Sägewerk 3");
    await b.getByRole("button", { name: "Speichern" }).click();
    await zeile(seite, "Tischlerei Tiedholm").getByText("Am Sägewerk 3").waitFor();

    const meldungen: string[] = [];
    seite.on("dialog", (frage) => {
      meldungen.push(frage.message());
      void frage.accept();
    });
    await zeile(seite, "Tischlerei Tiedholm")
      .getByRole("button", { name: "Kunden löschen (Aufträge bleiben erhalten)" })
      .click();
    await seite.getByText("Noch keine Kunden.").waitFor();
    expect(meldungen).toEqual([
      'Kunde „Tischlerei Tiedholm" löschen? Vorhandene Aufträge bleiben erhalten.',
    ]);
    expect(await tabelleLesen(seite, "auftraege")).toHaveLength(4);
    await kontext.close();
  });

  it("schreibt die Kundenliste aller Kunden als PDF unter dem UTC-Datum, auch während einer Suche", async () => {
    const { kontext, seite } = await demoSeite(browser());
    // 00:30 in Berlin is still the previous day in UTC.
    await seite.clock.setFixedTime(new Date("2026-12-14T23:30:00Z"));
    await kontext.addInitScript(() => {
      Date.prototype.constructor = Date;
      // A blocked window: the PDF is saved as a file instead.
      window.open = () => null;
    });
    await seeden(seite, "/kunden", SAAT);
    await seite.getByPlaceholder("Name, Ansprechpartner, Ort suchen …").fill("hafen");
    await expect.poll(() => seite.locator("tbody tr").count()).toBe(1);
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      seite.getByRole("button", { name: "Liste als PDF" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("Kundenliste-2026-12-14.pdf");
    const pdf = (await readFile(await download.path())).toString("latin1");
    for (const text of [
      "Kundenliste",
      "Norvelta · Stand 15. Dezember 2026",
      "Bauhof Nord",
      "Kelbring Sanit\xe4r",
      "Tischlerei Tiedholm",
      "0421 777",
      "100,00 \x80",
    ]) {
      expect(pdf).toContain(`(${text.replace("·", "\xb7")}) Tj`);
    }
    await kontext.close();
  });
});
