import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";
import { demoSeite, seeden } from "./artikel-hilfen";

const browser = browserFuerDatei();

const ohneNbsp = (t: string | null) => (t ?? "").replace(/\u00a0/g, " ");

/** Label, value and sub line of one figure card, as one text. */
async function karte(seite: Page, label: string): Promise<string> {
  const k = seite.locator(".card").filter({ has: seite.getByText(label, { exact: true }) });
  return ohneNbsp(await k.textContent());
}

async function zeilen(seite: Page, karteName: string): Promise<string[]> {
  const texte = await seite
    .getByRole("region", { name: karteName })
    .locator("li")
    .evaluateAll((li) => li.map((e) => e.textContent ?? ""));
  return texte.map(ohneNbsp);
}

interface Saeule {
  titel: string;
  wert: string;
  hoehe: number;
  label: string;
  fett: boolean;
}

/** The twelve columns of the chart, oldest first. */
function saeulen(seite: Page): Promise<Saeule[]> {
  return seite
    .getByRole("region", { name: "Umsatz je Monat" })
    .locator("[title]")
    .evaluateAll((els) =>
      els.map((e) => {
        const [wert, , label] = [...e.children] as HTMLElement[];
        return {
          titel: e.getAttribute("title") ?? "",
          wert: wert.textContent ?? "",
          hoehe: (e.querySelector("[data-balken]") as HTMLElement).getBoundingClientRect().height,
          label: label.textContent ?? "",
          fett: getComputedStyle(label).fontWeight === "700",
        };
      }),
    );
}

/** The value of a tooltip "<Monat> 1.234,56 €" as a number. */
const euroAus = (titel: string) =>
  Number(
    titel
      .replace(/^\S+ /, "")
      .replace(/[^\d,]/g, "")
      .replace(",", "."),
  );

describe("Auswertung", () => {
  it("zeigt die Zahlen des Demo-Datenbestands, verlinkt sie und speichert den Bericht", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    // Demo mode without the sample-data marker: the banner fills the demo data set.
    await kontext.addInitScript(() => {
      localStorage.setItem("norvelta.demo", "1");
      // No window for the PDF: the report is saved as a download under its name.
      window.open = () => null;
    });
    await seite.goto("/auswertung");
    await seite.getByText("1.784,48").waitFor({ timeout: 30_000 });

    expect(await karte(seite, "Umsatz (12 Monate)")).toBe(
      "Umsatz (12 Monate)1.784,48 €6 abgeschlossene Aufträge",
    );
    expect(await karte(seite, "Angebots-Pipeline")).toBe(
      "Angebots-Pipeline270,70 €1 offenes Angebot",
    );
    expect(await karte(seite, "Laufende Aufträge")).toBe("Laufende Aufträge406,92 €1 in Arbeit");
    expect(await karte(seite, "Ø Auftragswert")).toBe(
      "Ø Auftragswert297,41 €je abgeschlossenem Auftrag",
    );
    expect(await zeilen(seite, "Top-Kunden")).toEqual([
      "1. Tischlerei Tiedholm1.027,22 €2 Aufträge",
      "2. Kelbring Sanitär GmbH757,26 €4 Aufträge",
    ]);
    expect(await zeilen(seite, "Top-Artikel")).toEqual([
      "1. PE-HD Platte 10 mm (2×1 m)1.285,20 €14 Platten verkauft",
      "2. PVC-U Rohr DN 50377,34 €57 m verkauft",
      "3. Schrauben M8×40 VA (Pack à 100)121,94 €7 Pakete verkauft",
    ]);
    const [angebot] = await zeilen(seite, "Offene Angebote");
    expect(angebot).toMatch(
      /^A-\d{4}-008Kelbring Sanitär GmbHseit 5 Tagen · \d\d\.\d\d\.\d{4}270,70 €$/,
    );

    // The chart: the months of the window hold the whole revenue, each bar and compact label
    // follows from its value, computed with this browser's Intl.
    const s = await saeulen(seite);
    expect(s).toHaveLength(12);
    expect(s.map((x) => x.fett)).toEqual([...Array<boolean>(11).fill(false), true]);
    const werte = s.map((x) => euroAus(x.titel));
    expect(werte.reduce((a, b) => a + b, 0)).toBeCloseTo(1784.48, 2);
    const top = Math.max(1, ...werte);
    expect(s.map((x) => x.hoehe)).toEqual(
      werte.map((w) => (w > 0 ? Math.max(Math.round((w / top) * 128), 6) : 3)),
    );
    const kompakt = await seite.evaluate(
      (ws) =>
        ws.map((w) =>
          w === 0
            ? ""
            : new Intl.NumberFormat("de-DE", {
                notation: "compact",
                maximumFractionDigits: 1,
              }).format(w),
        ),
      werte,
    );
    expect(s.map((x) => x.wert)).toEqual(kompakt);
    const monate = await seite.evaluate(() => {
      const j = new Date();
      return Array.from({ length: 12 }, (_, i) =>
        new Intl.DateTimeFormat("de-DE", { month: "short" }).format(
          new Date(j.getFullYear(), j.getMonth() - 11 + i, 1),
        ),
      );
    });
    expect(s.map((x) => x.label)).toEqual(monate);

    const pdf = seite.waitForEvent("download");
    await seite.getByRole("button", { name: "Bericht als PDF" }).click();
    const heute = await seite.evaluate(() => new Date().toISOString().slice(0, 10));
    expect((await pdf).suggestedFilename()).toBe(`Auswertung-${heute}.pdf`);

    await seite.getByRole("link", { name: "1. Tischlerei Tiedholm" }).click();
    await seite.waitForURL("**/kunden?q=Tischlerei%20Tiedholm");
    await expect
      .poll(() => seite.getByPlaceholder("Name, Ansprechpartner, Ort suchen …").inputValue())
      .toBe("Tischlerei Tiedholm");
    await seite.goBack();
    await seite.getByRole("link", { name: "1. PE-HD Platte 10 mm (2×1 m)" }).click();
    await seite.waitForURL("**/artikel?q=P-2001");
    await seite.goBack();
    await seite.getByTitle("Zum Angebot").click();
    await seite.waitForURL(/\/auftraege\?q=A-\d{4}-008$/);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt ohne Aufträge den Hinweis und mit nur stornierten Aufträgen leere Zahlen", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.goto("/auswertung");
    await seite.getByText("Noch keine Zahlen da.").waitFor();
    expect(await seite.getByRole("button", { name: "Bericht als PDF" }).count()).toBe(0);
    expect(await seite.getByRole("link", { name: "Zu den Aufträgen" }).getAttribute("href")).toBe(
      "/auftraege",
    );

    await seeden(seite, "/auswertung", {
      auftraege: [1, 2].map((id) => ({
        id,
        nummer: `A-2026-00${id}`,
        kunde: "Tiedholm",
        status: "storniert",
        positionen: [
          { articleId: 1, label: "P-1 · Platte", einheit: "Stück", menge: 2, vkPreis: 50 },
        ],
        createdAt: new Date().toISOString(),
        abgeschlossenAt: new Date().toISOString(),
      })),
    });
    await seite.getByRole("button", { name: "Bericht als PDF" }).waitFor();
    expect(await karte(seite, "Umsatz (12 Monate)")).toBe(
      "Umsatz (12 Monate)0,00 €0 abgeschlossene Aufträge",
    );
    expect(await karte(seite, "Angebots-Pipeline")).toBe(
      "Angebots-Pipeline0,00 €0 offene Angebote",
    );
    expect(await karte(seite, "Laufende Aufträge")).toBe("Laufende Aufträge0,00 €0 in Arbeit");
    expect(await karte(seite, "Ø Auftragswert")).toBe("Ø Auftragswert–je abgeschlossenem Auftrag");
    const s = await saeulen(seite);
    expect(s.map((x) => [x.hoehe, x.wert])).toEqual(Array(12).fill([3, ""]));
    expect(await seite.getByText("Noch keine abgeschlossenen Aufträge.").count()).toBe(2);
    expect(
      await seite
        .getByRole("region", { name: "Offene Angebote" })
        .locator("p")
        .last()
        .textContent(),
    ).toBe(
      "Gerade keine offenen Angebote. Neue Angebote legen Sie unter „Aufträge" +
        '"' +
        " an – Häkchen „Erst als Angebot anlegen" +
        '"' +
        " setzen.",
    );
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt Aufträge mit ungültigem Datum ohne Zeitfenster und meldet einen gescheiterten Bericht", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    const meldungen: string[] = [];
    seite.on("dialog", (d) => {
      meldungen.push(d.message());
      void d.accept();
    });
    const pos = (vkPreis: number) => [
      { articleId: 1, label: "Ohne Trenner", einheit: "Stück", menge: 1, vkPreis },
    ];
    const jetzt = new Date().toISOString();
    await seeden(seite, "/auswertung", {
      auftraege: [
        {
          id: 1,
          nummer: "A-1",
          kunde: "  ",
          status: "abgeschlossen",
          positionen: pos(40),
          createdAt: jetzt,
          abgeschlossenAt: jetzt,
        },
        {
          id: 2,
          nummer: "A-2",
          kunde: "Hafen",
          status: "abgeschlossen",
          positionen: pos(900),
          createdAt: jetzt,
          abgeschlossenAt: "kaputt",
        },
        {
          id: 3,
          nummer: "A-3",
          kunde: "",
          status: "angebot",
          positionen: pos(5),
          createdAt: "kaputt",
        },
      ],
    });
    await seite.getByText("1 abgeschlossener Auftrag").waitFor();
    expect(await karte(seite, "Umsatz (12 Monate)")).toBe(
      "Umsatz (12 Monate)40,00 €1 abgeschlossener Auftrag",
    );
    expect(await zeilen(seite, "Top-Kunden")).toEqual(["1. Ohne Kunde40,00 €1 Auftrag"]);
    expect(await seite.getByRole("link", { name: "1. Ohne Kunde" }).getAttribute("href")).toBe(
      "/kunden?q=Ohne%20Kunde",
    );
    expect(await seite.getByRole("link", { name: "1. Ohne Trenner" }).getAttribute("href")).toBe(
      "/artikel?q=Ohne%20Trenner",
    );
    expect(await zeilen(seite, "Offene Angebote")).toEqual(["A-3––5,00 €"]);

    // Every later script load fails, as when the connection is gone.
    await seite.route("**/_next/static/**", (r) => r.abort());
    await seite.getByRole("button", { name: "Bericht als PDF" }).click();
    await expect.poll(() => meldungen.length).toBe(1);
    expect(meldungen[0]).toMatch(/^Der Bericht konnte nicht erstellt werden: \S/);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
