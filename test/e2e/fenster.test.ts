// The pages in a narrow window and in the light theme: tables scroll sideways inside their card
// with readable columns, badges stay on one line, selects match the text fields, and the
// accent texts keep their contrast on white.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, type Saat, seeden } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

const browser = browserFuerDatei();

const LANG = "Edelstahl-Rundrohr geschweißt 1.4301 Ø 42,4 × 2 mm, geschliffen K320, 6 m Stange";

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Schrauben & Kleinteile", farbe: "#34d399" }],
  artikel: [
    {
      id: 1,
      artikelnummer: "ART-100245",
      name: LANG,
      sectionId: 1,
      menge: 1250,
      lagerort: "Halle 3 · Regal K12 · Fach 4",
    },
  ],
  bewegungen: [
    {
      articleId: 1,
      label: "ART-100245 · " + LANG,
      delta: 1250,
      neuerBestand: 1250,
      typ: "neu",
      notiz: "Artikel angelegt",
      von: "Werkstatt Nord",
      createdAt: new Date().toISOString(),
    },
  ],
};

/** Per header: its text fits its cell, and the card that holds the table can scroll to it. */
function tabellePruefen(seite: Page) {
  return seite.evaluate(() => {
    const tabelle = document.querySelector("table")!;
    const karte = tabelle.closest(".card") as HTMLElement;
    const scrollt = ["auto", "scroll"].includes(getComputedStyle(karte).overflowX);
    const kartenRechts = karte.getBoundingClientRect().left + karte.scrollWidth;
    const koepfe = Array.from(tabelle.querySelectorAll("th"))
      .filter((th) => th.textContent!.trim() !== "" && th.offsetParent !== null)
      .map((th) => ({
        text: th.textContent!.trim(),
        passt: th.scrollWidth <= th.clientWidth + 1,
        erreichbar: th.getBoundingClientRect().right <= kartenRechts + 1,
      }));
    // A text that wraps inside itself has more than one line box.
    const zeilenVon = (el: Element) => {
      const gang = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      let meiste = 0;
      for (let n = gang.nextNode(); n; n = gang.nextNode()) {
        const r = document.createRange();
        r.selectNodeContents(n);
        meiste = Math.max(
          meiste,
          new Set(Array.from(r.getClientRects()).map((b) => Math.round(b.top))).size,
        );
      }
      return meiste;
    };
    const badges = Array.from(document.querySelectorAll("td span[title], td span.rounded-md"))
      .filter((b) => b.textContent!.trim() !== "")
      .map((b) => ({ text: b.textContent, zeilen: zeilenVon(b) }));
    return { scrollt, koepfe, badges };
  });
}

describe("Schmale Fenster", () => {
  it.each([
    [900, 600],
    [1280, 820],
  ])(
    "Artikel und Bewegungen bei %i × %i: Köpfe lesbar, Tabelle scrollt in der Karte",
    async (b, h) => {
      const { kontext, seite } = await demoSeite(browser());
      await seite.setViewportSize({ width: b, height: h });
      await seeden(seite, "/artikel", SAAT);
      for (const pfad of ["/artikel", "/bewegungen"]) {
        await seite.goto(pfad);
        await seite.getByRole("row").filter({ hasText: "ART-100245" }).first().waitFor();
        const { scrollt, koepfe, badges } = await tabellePruefen(seite);
        expect(scrollt).toBe(true);
        expect(koepfe.filter((k) => !k.passt || !k.erreichbar)).toEqual([]);
        expect(badges.length).toBeGreaterThan(0);
        expect(badges.filter((x) => x.zeilen !== 1)).toEqual([]);
      }
      // The long name shows whole (wrapped in its cell), never cut.
      await seite.goto("/artikel");
      const name = seite.getByText(LANG, { exact: true });
      await name.waitFor();
      const ganz = await name.evaluate(
        (el) => el.scrollWidth <= el.clientWidth + 1 && el.clientWidth > 120,
      );
      expect(ganz).toBe(true);
      await kontext.close();
    },
  );
});

/** WCAG contrast of two colours given as any CSS colour, composited over white by a canvas. */
function kontrast(seite: Page, selektor: string) {
  return seite
    .locator(selektor)
    .first()
    .evaluate((el) => {
      const rgb = (farbe: string, unter = "#fff") => {
        const c = document.createElement("canvas").getContext("2d", { willReadFrequently: true })!;
        c.fillStyle = unter;
        c.fillRect(0, 0, 1, 1);
        c.fillStyle = farbe;
        c.fillRect(0, 0, 1, 1);
        return Array.from(c.getImageData(0, 0, 1, 1).data.slice(0, 3));
      };
      const hell = (f: number[]) =>
        f
          .map((v) => v / 255)
          .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
          .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
      let hinten: Element | null = el;
      while (hinten && getComputedStyle(hinten).backgroundColor === "rgba(0, 0, 0, 0)")
        hinten = hinten.parentElement;
      const unterlage = rgb(getComputedStyle(hinten ?? document.body).backgroundColor);
      const eigene = getComputedStyle(el).backgroundColor;
      const flaeche = rgb(eigene, `rgb(${unterlage.join(",")})`);
      const text = rgb(getComputedStyle(el).color, `rgb(${flaeche.join(",")})`);
      const [a, b] = [hell(text), hell(flaeche)].sort((x, y) => y - x);
      return (a + 0.05) / (b + 0.05);
    });
}

describe("Helles Farbschema und Formularfelder", () => {
  it("hält 4,5:1 für Textlinks und die gewählte Buchungsrichtung, Auswahlfelder so hoch wie Textfelder", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await kontext.addInitScript(() => localStorage.setItem("quandor.theme", "light"));
    await seeden(seite, "/artikel", SAAT);

    const hoehen = await seite.evaluate(() =>
      [document.querySelector("input.input"), document.querySelector("select.input")].map(
        (el) => (el as HTMLElement).getBoundingClientRect().height,
      ),
    );
    expect(hoehen[1]).toBe(hoehen[0]);

    await seite
      .getByRole("row")
      .filter({ hasText: "ART-100245" })
      .getByRole("button", { name: "Entnahme buchen" })
      .click();
    expect(await kontrast(seite, ".wahl-bad")).toBeGreaterThanOrEqual(4.5);
    await seite.getByRole("button", { name: "+ Zugang" }).click();
    expect(await kontrast(seite, ".wahl-ok")).toBeGreaterThanOrEqual(4.5);

    await seite.goto("/dashboard");
    await seite.locator(".link-acc").first().waitFor();
    const links = (await seite.locator(".link-acc").allTextContents()).map((t) => t.trim());
    expect(links.length).toBeGreaterThan(0);
    for (const name of links) {
      expect(await kontrast(seite, `.link-acc:text-is("${name}")`), name).toBeGreaterThanOrEqual(
        4.5,
      );
    }
    await kontext.close();
  });
});
