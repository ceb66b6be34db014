import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

const leer = { email: "", telefon: "", ansprechpartner: "", notiz: "" };

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Lager", farbe: "#fbbf24" }],
  artikel: [
    {
      id: 1,
      artikelnummer: "S-1",
      name: "Schraube",
      sectionId: 1,
      menge: 10,
      ekPreis: 2.5,
      lieferant: "Bauer",
    },
    { id: 2, artikelnummer: "S-2", name: "Mutter", sectionId: 1, menge: 4, lieferant: "  Bauer " },
    {
      id: 3,
      artikelnummer: "S-3",
      name: "Scheibe",
      sectionId: 1,
      menge: 1,
      ekPreis: 1,
      lieferant: "bauer",
    },
    {
      id: 4,
      artikelnummer: "R-1",
      name: "Rohr",
      sectionId: 1,
      menge: 2,
      ekPreis: 3,
      lieferant: "Zander",
    },
    {
      id: 5,
      artikelnummer: "K-1",
      name: "Kabel",
      sectionId: 1,
      menge: 1,
      ekPreis: 1,
      lieferant: "Kowalczyk & Söhne",
    },
    {
      id: 6,
      artikelnummer: "O-1",
      name: "Ohne",
      sectionId: 1,
      menge: 9,
      ekPreis: 9,
      lieferant: "   ",
    },
  ],
  meta: {
    lieferantKontakte: JSON.stringify({
      Bauer: { ...leer, telefon: "0421 555", ansprechpartner: "Frau Kowalski", notiz: "Mo–Fr" },
    }),
    lieferantEmails: JSON.stringify({
      Bauer: "alt@bauer.example",
      Zander: "x?cc=fremd@example.org",
    }),
  },
};

/** Per shown row: the supplier cell, the contact cell, the count and the value. */
function zeilenLesen(seite: Page) {
  return seite
    .locator("tbody tr")
    .evaluateAll((trs) =>
      trs.map((tr) => [...tr.querySelectorAll("td")].slice(0, 4).map((td) => td.innerText.trim())),
    );
}

function zeile(seite: Page, name: string) {
  return seite.locator("tbody tr").filter({ has: seite.getByText(name, { exact: true }) });
}

const suche = (seite: Page) => seite.getByPlaceholder("Lieferant, Ansprechpartner, E-Mail …");
const pdfKnopf = (seite: Page) => seite.getByRole("button", { name: "Liste als PDF" });

describe("Lieferantenseite", () => {
  it("gruppiert und ordnet die Lieferanten, zeigt die Ersatzadresse und sucht darin", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/lieferanten", SAAT);
    await expect
      .poll(() => zeilenLesen(seite))
      .toEqual([
        ["bauer", "– noch kein Kontakt –", "1", "1,00\u00a0€"],
        ["Bauer\nFrau Kowalski", "0421 555\nalt@bauer.example", "2", "25,00\u00a0€"],
        ["Kowalczyk & Söhne", "– noch kein Kontakt –", "1", "1,00\u00a0€"],
        ["Zander", "x?cc=fremd@example.org", "1", "6,00\u00a0€"],
      ]);
    // The address stays data: one recipient, no copy field.
    await expect(zeile(seite, "Zander").getByRole("link").getAttribute("href")).resolves.toBe(
      "mailto:x%3Fcc%3Dfremd%40example.org",
    );
    await expect(
      zeile(seite, "Bauer").getByRole("link", { name: "alt@bauer.example" }).getAttribute("href"),
    ).resolves.toBe("mailto:alt%40bauer.example");

    const namen = () => seite.locator("tbody tr td:first-child .font-medium").allInnerTexts();
    for (const [text, erwartet] of [
      ["alt@BAUER", ["Bauer"]],
      ["kowal", ["Bauer", "Kowalczyk & Söhne"]],
      ["  kowalski ", ["Bauer"]],
      ["fremd@", ["Zander"]],
    ] as const) {
      await suche(seite).fill(text);
      await expect.poll(namen).toEqual(erwartet);
    }
    // Phone numbers and notes are not searched.
    for (const text of ["0421", "Mo–Fr"]) {
      await suche(seite).fill(text);
      await seite.getByText("Keine Treffer.").waitFor();
    }

    await seite.goto("/lieferanten?q=zand");
    await expect.poll(namen).toEqual(["Zander"]);
    await expect(suche(seite).inputValue()).resolves.toBe("zand");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("füllt den Dialog vor, speichert ohne Prüfung und getrimmt, Enter speichert, Abbrechen nicht", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/lieferanten", SAAT);

    // A supplier with a stored contact: every field from it, its own empty address included.
    await zeile(seite, "Bauer").getByRole("button", { name: "Kontaktdaten bearbeiten" }).click();
    let d = seite.getByRole("dialog", { name: "Lieferant: Bauer" });
    const email = d.getByLabel("E-Mail (für Bestellungen)");
    await expect(email.evaluate((el) => el === document.activeElement)).resolves.toBe(true);
    expect(
      await Promise.all(
        ["E-Mail (für Bestellungen)", "Ansprechpartner", "Telefon", "Notiz"].map((l) =>
          d.getByLabel(l).inputValue(),
        ),
      ),
    ).toEqual(["", "Frau Kowalski", "0421 555", "Mo–Fr"]);
    await d.getByLabel("Telefon").fill("999");
    await d.getByRole("button", { name: "Abbrechen" }).click();
    await d.waitFor({ state: "detached" });

    // Without a contact: only the address shown in the row.
    await zeile(seite, "Zander").getByRole("button", { name: "Kontaktdaten bearbeiten" }).click();
    d = seite.getByRole("dialog", { name: "Lieferant: Zander" });
    await expect(d.getByLabel("E-Mail (für Bestellungen)").inputValue()).resolves.toBe(
      "x?cc=fremd@example.org",
    );
    await expect(d.getByLabel("Ansprechpartner").inputValue()).resolves.toBe("");
    await d.getByLabel("E-Mail (für Bestellungen)").fill("  keine adresse ");
    await d.getByLabel("Ansprechpartner").fill("  Herr Zander ");
    await d.getByLabel("Notiz").press("Enter");
    await d.waitFor({ state: "detached" });

    const [meta] = await tabelleLesen<{ key: string; wert: string }>(seite, "meta").then((m) =>
      m.filter((e) => e.key === "lieferantKontakte"),
    );
    expect(JSON.parse(meta.wert)).toEqual({
      Bauer: { ...leer, telefon: "0421 555", ansprechpartner: "Frau Kowalski", notiz: "Mo–Fr" },
      Zander: { ...leer, email: "keine adresse", ansprechpartner: "Herr Zander" },
    });
    await expect
      .poll(() => zeile(seite, "Zander").innerText())
      .toMatch(/Herr Zander[\s\S]*keine adresse/);
    await expect(zeile(seite, "Zander").getByRole("link").getAttribute("href")).resolves.toBe(
      "mailto:keine%20adresse",
    );
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt ohne Lieferanten und ohne Treffer die leeren Texte und liest kaputte Kontakte als keine", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/lieferanten", {
      sektionen: SAAT.sektionen,
      artikel: [
        { id: 1, artikelnummer: "O-1", name: "Ohne", sectionId: 1, menge: 1, lieferant: " " },
      ],
      meta: { lieferantKontakte: "{", lieferantEmails: "[]" },
    });
    await seite.getByText("Noch keine Lieferanten hinterlegt.").waitFor();
    await seite
      .getByText("Tragen Sie bei Ihren Artikeln einen Lieferanten ein – dann erscheint er hier")
      .waitFor();
    await expect(pdfKnopf(seite).count()).resolves.toBe(0);

    await seeden(seite, "/lieferanten", {
      artikel: [
        { id: 2, artikelnummer: "Z-1", name: "Rohr", sectionId: 1, menge: 1, lieferant: "Zander" },
      ],
    });
    await expect(zeile(seite, "Zander").innerText()).resolves.toContain("– noch kein Kontakt –");
    await suche(seite).fill("nichts davon");
    await seite.getByText("Keine Treffer.").waitFor();
    await expect(seite.getByText("Noch keine Lieferanten hinterlegt.").count()).resolves.toBe(0);
    await expect(pdfKnopf(seite).count()).resolves.toBe(0);

    // Saving over the unreadable value writes an object of the one supplier.
    await suche(seite).fill("");
    await zeile(seite, "Zander").getByRole("button", { name: "Kontaktdaten bearbeiten" }).click();
    const d = seite.getByRole("dialog", { name: "Lieferant: Zander" });
    await d.getByLabel("Telefon").fill("0421 1");
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.waitFor({ state: "detached" });
    const meta = await tabelleLesen<{ key: string; wert: string }>(seite, "meta");
    expect(JSON.parse(meta.find((e) => e.key === "lieferantKontakte")?.wert ?? "")).toEqual({
      Zander: { ...leer, telefon: "0421 1" },
    });
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("schreibt die gezeigten Zeilen in gezeigter Folge als PDF unter dem UTC-Datum", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    // 00:30 in Berlin is still the previous day in UTC.
    await seite.clock.setFixedTime(new Date("2026-12-14T23:30:00Z"));
    await kontext.addInitScript(() => {
      Date.prototype.constructor = Date;
      // A blocked window: the PDF is saved as a file instead.
      window.open = () => null;
    });
    await seeden(seite, "/lieferanten", SAAT);
    await suche(seite).fill("bauer");
    await expect.poll(() => seite.locator("tbody tr").count()).toBe(2);
    const [download] = await Promise.all([seite.waitForEvent("download"), pdfKnopf(seite).click()]);
    expect(download.suggestedFilename()).toBe("Lieferantenliste-2026-12-14.pdf");
    const pdf = (await readFile(await download.path())).toString("latin1");
    const stelle = (text: string) => pdf.indexOf(`(${text}) Tj`);
    for (const text of [
      "Lieferantenliste",
      "Norvelta \xb7 Stand 15. Dezember 2026",
      "Frau Kowalski",
      "0421 555",
      "alt@bauer.example",
      "25,00 \x80",
    ]) {
      expect(stelle(text), text).toBeGreaterThan(-1);
    }
    expect(stelle("bauer")).toBeGreaterThan(-1);
    expect(stelle("bauer")).toBeLessThan(stelle("Bauer"));
    for (const text of ["Zander", "Kowalczyk & S\xf6hne"]) expect(stelle(text), text).toBe(-1);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
