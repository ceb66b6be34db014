import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();

interface AuftragZeile {
  id: number;
  nummer: string;
  kunde: string;
  status: string;
  notiz: string;
  positionen: {
    articleId: number;
    label: string;
    einheit: string;
    menge: number;
    vkPreis: number | null;
  }[];
}
interface ArtikelZeile {
  id: number;
  menge: number;
}
interface BewegungZeile {
  articleId: number;
  delta: number;
  typ: string;
  notiz: string;
}

const TAG = "2026-12-01T09:00:00.000Z";
const pos = (articleId: number, label: string, menge: number, vkPreis: number | null) => ({
  articleId,
  label,
  einheit: "Stück",
  menge,
  vkPreis,
});

const ARTIKEL: NonNullable<Saat["artikel"]> = [
  { id: 1, artikelnummer: "CU-15", name: "Kupferrohr 15 mm", sectionId: 1, menge: 3 },
  { id: 2, artikelnummer: "LF-1", name: "Lötfitting", sectionId: 1, menge: 100 },
];

/** The two articles and the given orders, created on the first of December. */
function mitAuftraegen(...auftraege: (Record<string, unknown> & { id: number })[]): Saat {
  return {
    sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
    artikel: ARTIKEL,
    auftraege: auftraege.map((a) => ({ ...a, createdAt: TAG })),
  };
}

/** Answers every dialog (confirms with `ja`) and records its type and text. */
function dialogeBeantworten(seite: Page, ja = true): string[] {
  const meldungen: string[] = [];
  seite.on("dialog", (d) => {
    meldungen.push(`${d.type()}: ${d.message()}`);
    void (d.type() === "confirm" && !ja ? d.dismiss() : d.accept());
  });
  return meldungen;
}

const zeile = (seite: Page, nummer: string) => seite.getByRole("row").filter({ hasText: nummer });

async function auftragLesen(seite: Page, id: number): Promise<AuftragZeile | undefined> {
  return (await tabelleLesen<AuftragZeile>(seite, "auftraege")).find((a) => a.id === id);
}

describe("Auftragsseite", () => {
  it("legt ein Angebot im Dialog an: Suche, Dezimalmenge, Bestandswarnung, Mengenfehler", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/auftraege", {
      sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
      artikel: [
        { ...ARTIKEL[0], vkPreis: 10 },
        { ...ARTIKEL[1], vkPreis: null },
      ],
      kunden: [{ id: 1, name: "Tischlerei Tiedholm" }],
    });
    await seite.getByText("Noch keine Aufträge.").waitFor();
    await seite.getByRole("button", { name: "Neuer Auftrag" }).first().click();
    const d = seite.getByRole("dialog", { name: "Neuer Auftrag" });
    await expect(
      d.getByLabel("Kunde / Auftraggeber").evaluate((e) => e === document.activeElement),
    ).resolves.toBe(true);
    await d.getByLabel("Kunde / Auftraggeber").fill("  Tischlerei Tiedholm ");
    await d.getByLabel("Notiz (optional)").fill(" Werkstatt ");

    const suche = d.getByLabel("Artikel hinzufügen");
    const treffer = d.getByRole("list", { name: "Treffer" });
    await suche.fill("cu-1");
    await treffer.getByRole("button", { name: /Kupferrohr 15 mm.*3 Stück auf Lager/ }).click();
    await expect(suche.inputValue()).resolves.toBe("");
    // An article that is already a position is no longer offered.
    await suche.fill("1");
    await treffer.getByRole("button", { name: /Lötfitting/ }).waitFor();
    await expect(treffer.getByRole("button", { name: /Kupferrohr/ }).count()).resolves.toBe(0);
    await treffer.getByRole("button", { name: /Lötfitting/ }).click();

    const menge = d.getByLabel("Menge für CU-15 · Kupferrohr 15 mm");
    await menge.fill("1,5");
    await d.getByText("Auftragswert: 15,00 € (inkl. USt)").waitFor();
    await menge.fill("5");
    await d.getByText("Nur 3 Stück auf Lager").waitFor();
    await menge.fill("0");
    // The last valid quantity still counts for the sum and the warning.
    await d.getByText("Auftragswert: 50,00 € (inkl. USt)").waitFor();
    await d.getByText("Nur 3 Stück auf Lager").waitFor();
    await d.getByRole("button", { name: "Auftrag anlegen" }).click();
    await d
      .getByText('Bitte eine gültige Menge für „CU-15 · Kupferrohr 15 mm" eingeben.')
      .waitFor();
    expect(await tabelleLesen(seite, "auftraege")).toEqual([]);

    await menge.fill("1,5");
    await d.getByLabel("Menge für LF-1 · Lötfitting").fill("abc");
    await d.getByRole("checkbox").check();
    await d.getByRole("button", { name: "Angebot anlegen" }).click();
    await d.getByText('Bitte eine gültige Menge für „LF-1 · Lötfitting" eingeben.').waitFor();
    await d.getByLabel("Menge für LF-1 · Lötfitting").fill("2");
    await d.getByRole("button", { name: "Angebot anlegen" }).click();
    await d.waitFor({ state: "detached" });

    const jahr = new Date().getFullYear();
    await zeile(seite, `A-${jahr}-001`).getByText("Angebot", { exact: true }).waitFor();
    const [gespeichert] = await tabelleLesen<AuftragZeile>(seite, "auftraege");
    expect(gespeichert).toMatchObject({
      nummer: `A-${jahr}-001`,
      kunde: "Tischlerei Tiedholm",
      status: "angebot",
      notiz: "Werkstatt",
      positionen: [
        {
          articleId: 1,
          label: "CU-15 · Kupferrohr 15 mm",
          einheit: "Stück",
          menge: 1.5,
          vkPreis: 10,
        },
        { articleId: 2, label: "LF-1 · Lötfitting", einheit: "Stück", menge: 2, vkPreis: null },
      ],
    });
    // The trimmed name finds the customer: a link to the customers page.
    await expect(
      zeile(seite, `A-${jahr}-001`)
        .getByRole("link", { name: "Tischlerei Tiedholm" })
        .getAttribute("href"),
    ).resolves.toBe("/kunden?q=Tischlerei%20Tiedholm");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("nimmt an, bucht mit Rückfrage, schließt ab; Storno gibt zurück, was entnommen wurde", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(
      seite,
      "/auftraege",
      mitAuftraegen(
        {
          id: 1,
          nummer: "A-2026-001",
          status: "angebot",
          positionen: [pos(2, "LF-1 · Lötfitting", 4, 2.5)],
        },
        // 5 ordered, only 3 in stock: the booking takes 3.
        {
          id: 2,
          nummer: "A-2026-002",
          status: "offen",
          positionen: [pos(1, "CU-15 · Kupferrohr 15 mm", 5, 10)],
        },
      ),
    );
    const meldungen = dialogeBeantworten(seite);

    await zeile(seite, "A-2026-001").getByRole("button", { name: "Annehmen" }).click();
    await zeile(seite, "A-2026-001").getByText("Offen", { exact: true }).waitFor();
    await zeile(seite, "A-2026-001").getByRole("button", { name: "Buchen" }).click();
    await zeile(seite, "A-2026-001").getByText("Material gebucht").waitFor();
    expect(meldungen).toEqual([
      "confirm: Material für A-2026-001 jetzt aus dem Lager buchen? (1 Position)",
    ]);
    await zeile(seite, "A-2026-001").getByRole("button", { name: "Abschließen" }).click();
    await zeile(seite, "A-2026-001").getByText("Abgeschlossen").waitFor();
    await expect(zeile(seite, "A-2026-001").getByRole("button").count()).resolves.toBe(5);

    await zeile(seite, "A-2026-002").getByRole("button", { name: "Buchen" }).click();
    await zeile(seite, "A-2026-002").getByText("Material gebucht").waitFor();
    expect((await tabelleLesen<ArtikelZeile>(seite, "articles")).map((a) => a.menge)).toEqual([
      0, 96,
    ]);
    await zeile(seite, "A-2026-002")
      .getByRole("button", { name: "Stornieren (Material wird zurückgebucht)" })
      .click();
    await zeile(seite, "A-2026-002").getByText("Storniert").waitFor();
    await expect(zeile(seite, "A-2026-002").getByRole("button").count()).resolves.toBe(0);
    expect(meldungen.at(-1)).toBe(
      "confirm: Auftrag A-2026-002 stornieren? Das gebuchte Material wird zurück ins Lager gebucht.",
    );
    expect((await tabelleLesen<ArtikelZeile>(seite, "articles")).map((a) => a.menge)).toEqual([
      3, 96,
    ]);
    expect(await tabelleLesen<BewegungZeile>(seite, "movements")).toMatchObject([
      { articleId: 2, delta: -4, typ: "entnahme", notiz: "Auftrag A-2026-001" },
      { articleId: 1, delta: -3, typ: "entnahme", notiz: "Auftrag A-2026-002" },
      { articleId: 1, delta: 3, typ: "korrektur", notiz: "Storno Auftrag A-2026-002" },
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("meldet eine Buchung auf einen gelöschten Artikel und ändert nichts", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(
      seite,
      "/auftraege",
      mitAuftraegen({
        id: 1,
        nummer: "A-2026-003",
        status: "offen",
        positionen: [pos(2, "LF-1 · Lötfitting", 1, 2.5), pos(9, "X-9 · Gelöscht", 1, 1)],
      }),
    );
    const meldungen = dialogeBeantworten(seite);
    await zeile(seite, "A-2026-003").getByRole("button", { name: "Buchen" }).click();
    await expect.poll(() => meldungen.length).toBe(2);
    expect(meldungen[1]).toBe("alert: Error: Artikel nicht gefunden");
    expect((await auftragLesen(seite, 1))?.status).toBe("offen");
    expect(await tabelleLesen(seite, "movements")).toEqual([]);
    expect((await tabelleLesen<ArtikelZeile>(seite, "articles")).map((a) => a.menge)).toEqual([
      3, 100,
    ]);
    await kontext.close();
  });

  it("löscht einen in einem zweiten Tab inzwischen gebuchten Auftrag nicht", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(
      seite,
      "/auftraege",
      mitAuftraegen({
        id: 1,
        nummer: "A-2026-004",
        status: "offen",
        positionen: [pos(2, "LF-1 · Lötfitting", 1, 2.5)],
      }),
    );
    const zweite = await kontext.newPage();
    await zweite.goto("/auftraege");
    dialogeBeantworten(zweite);
    const meldungen: string[] = [];
    seite.on("dialog", async (d) => {
      meldungen.push(`${d.type()}: ${d.message()}`);
      if (d.type() === "confirm") {
        // While the question stands, the other tab books the order.
        await zeile(zweite, "A-2026-004").getByRole("button", { name: "Buchen" }).click();
        await zeile(zweite, "A-2026-004").getByText("Material gebucht").waitFor();
      }
      await d.accept();
    });
    await zeile(seite, "A-2026-004")
      .getByRole("button", { name: "Offenen Auftrag löschen" })
      .click();
    await expect.poll(() => meldungen.length).toBe(2);
    expect(meldungen).toEqual([
      "confirm: Auftrag A-2026-004 wirklich löschen?",
      "alert: Nur Angebote und offene Aufträge können gelöscht werden.",
    ]);
    expect((await auftragLesen(seite, 1))?.status).toBe("gebucht");
    await zeile(seite, "A-2026-004").getByText("Material gebucht").waitFor();
    await kontext.close();
  });

  it("filtert nach Status und Suche und summiert die laufenden Aufträge", async () => {
    const { kontext, seite } = await demoSeite(browser());
    const a = (
      id: number,
      nummer: string,
      kunde: string,
      status: string,
      preis: number | null,
      notiz = "",
    ) => ({
      id,
      nummer,
      kunde,
      status,
      notiz,
      positionen: [pos(1, "X", 2, preis)],
      createdAt: `2026-12-0${id}T09:00:00.000Z`,
    });
    await seeden(seite, "/auftraege", {
      auftraege: [
        a(1, "A-2026-001", "Hafenbau", "offen", 10),
        a(2, "A-2026-002", "Tiedholm", "gebucht", 2.5, "hafen"),
        a(3, "A-2026-003", "Tiedholm", "abgeschlossen", 100),
        a(4, "A-2026-004", "", "angebot", 7),
      ],
    });
    await seite.getByText("Laufende Aufträge: 25,00 €").waitFor();
    // Newest first.
    await expect(seite.locator("tbody tr td:first-child").allTextContents()).resolves.toEqual([
      "A-2026-004",
      "A-2026-003",
      "A-2026-002",
      "A-2026-001",
    ]);
    await expect(zeile(seite, "A-2026-004").getByRole("cell").nth(1).textContent()).resolves.toBe(
      "–",
    );

    await seite.getByRole("button", { name: "Abgeschlossen", exact: true }).click();
    await expect
      .poll(() => seite.locator("tbody tr td:first-child").allTextContents())
      .toEqual(["A-2026-003"]);
    // The running sum ignores filter and search.
    await seite.getByText("Laufende Aufträge: 25,00 €").waitFor();
    await seite.getByRole("button", { name: "Offen", exact: true }).click();
    await seite.getByPlaceholder("Nummer oder Kunde …").fill("tied");
    await seite.getByText("Noch keine Aufträge mit diesem Status.").waitFor();
    await seite.getByRole("button", { name: "Alle", exact: true }).click();
    // The note is not searched.
    await seite.getByPlaceholder("Nummer oder Kunde …").fill("HAFEN");
    await expect
      .poll(() => seite.locator("tbody tr td:first-child").allTextContents())
      .toEqual(["A-2026-001"]);
    await seite.getByPlaceholder("Nummer oder Kunde …").fill("zzz");
    await seite.getByText("Noch keine Aufträge.").waitFor();
    await kontext.close();
  });

  it("druckt die Rechnung und schreibt sie als PDF mit Summen aus gerundeten Zeilen", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/auftraege", {
      kunden: [{ id: 1, name: "Tiedholm", adresse: "Am Sägewerk 3\n00222 Probedorf" }],
      auftraege: [
        {
          id: 1,
          nummer: "A-2026-005",
          kunde: " tiedholm ",
          status: "abgeschlossen",
          positionen: [pos(1, "K-1 · Kabelschuh", 0.5, 0.13)],
          createdAt: TAG,
        },
      ],
    });
    await seite.evaluate(async () => {
      const r = indexedDB.open("norvelta-demo");
      await new Promise((ok) => (r.onsuccess = ok));
      const tx = r.result.transaction("meta", "readwrite");
      tx.objectStore("meta").put({ key: "briefkopf", wert: "Muster GmbH\nMusterstraße 1" });
      await new Promise((ok) => (tx.oncomplete = ok));
      r.result.close();
    });
    await seite.reload();

    const [druck] = await Promise.all([
      kontext.waitForEvent("page"),
      zeile(seite, "A-2026-005").getByRole("button", { name: "Rechnung drucken" }).click(),
    ]);
    await druck.waitForLoadState();
    await expect(druck.title()).resolves.toBe("Rechnung A-2026-005");
    await expect(druck.locator(".empf-adr").textContent()).resolves.toBe(
      "Am Sägewerk 3\n00222 Probedorf",
    );
    await expect(druck.locator(".absender").textContent()).resolves.toBe(
      "Muster GmbH\nMusterstraße 1",
    );
    await expect(
      druck
        .locator(".summen")
        .innerText()
        .then((t) => t.replace(/\s+/g, " ")),
    ).resolves.toBe("Nettobetrag 0,06 € zzgl. 19 % USt 0,01 € Gesamtbetrag 0,07 €");
    await druck.close();

    const [fenster] = await Promise.all([
      kontext.waitForEvent("page"),
      zeile(seite, "A-2026-005")
        .getByRole("button", { name: "Rechnung als PDF (öffnen, herunterladen, drucken)" })
        .click(),
    ]);
    expect(fenster.url()).toMatch(/^blob:/);
    const pdf = await seite.evaluate(async (url) => {
      const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
      let s = "";
      for (const b of bytes) s += String.fromCharCode(b);
      return s;
    }, fenster.url());
    expect(pdf.startsWith("%PDF-")).toBe(true);
    for (const text of [
      "Rechnung",
      "Nr. A-2026-005",
      "Muster GmbH",
      " tiedholm ",
      "Am S\xe4gewerk 3",
      "0,06 \x80",
      "0,01 \x80",
      "0,07 \x80",
    ]) {
      expect(pdf).toContain(`(${text}) Tj`);
    }
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("öffnet /auftraege?q=…&neu=1 gefiltert und mit offenem Dialog", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/auftraege", {
      auftraege: [
        { id: 1, nummer: "A-2026-004", status: "offen", createdAt: TAG },
        { id: 2, nummer: "A-2026-005", status: "offen", createdAt: TAG },
      ],
    });
    await seite.goto("/auftraege?q=A-2026-004&neu=1");
    await seite.getByRole("dialog", { name: "Neuer Auftrag" }).waitFor();
    await expect(seite.getByPlaceholder("Nummer oder Kunde …").inputValue()).resolves.toBe(
      "A-2026-004",
    );
    await expect(seite.locator("tbody tr td:first-child").allTextContents()).resolves.toEqual([
      "A-2026-004",
    ]);
    await kontext.close();
  });
});
