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

/**
 * The row holding `text` brought into view up or down (never sideways): the names of its buttons
 * that can be clicked where they are, before and after its table is scrolled to either end, and
 * how far the table scrolls sideways. (Headless Chromium hides scrollbars; the desktop roads
 * check that the bar is drawn.)
 */
function zeilenKnoepfe(seite: Page, text: string) {
  return seite.evaluate((text) => {
    const zeile = Array.from(document.querySelectorAll("tbody tr")).find((tr) =>
      (tr.textContent ?? "").includes(text),
    )!;
    const rahmen = zeile.closest(".card") as HTMLElement;
    zeile.scrollIntoView({ block: "center", inline: "start" });
    const inSicht = () =>
      Array.from(zeile.querySelectorAll("button"))
        .filter((b) => {
          const r = b.getBoundingClientRect();
          const x = r.left + r.width / 2;
          const y = r.top + r.height / 2;
          return x < innerWidth && y < innerHeight && b.contains(document.elementFromPoint(x, y));
        })
        .map((b) => (b.getAttribute("aria-label") ?? b.textContent ?? "").trim());
    const links = inSicht();
    rahmen.scrollLeft = rahmen.scrollWidth;
    const rechts = inSicht();
    const weite = rahmen.scrollLeft;
    rahmen.scrollLeft = 0;
    return { alle: Array.from(zeile.querySelectorAll("button")).length, links, rechts, weite };
  }, text);
}

describe("Zeilenaktionen in kleinen Fenstern", () => {
  const TAG = new Date().toISOString();
  // Page, a row's text, and its buttons by name where the list is written out.
  const SEITEN: [string, string, string[]][] = [
    ["/artikel", "ART-100245", ["Entnahme buchen", "Zugang buchen", "Bearbeiten", "Löschen"]],
    ["/bewegungen", "Auftrag 26-121", ["Buchung stornieren (Gegenbuchung erstellen)"]],
    [
      "/auftraege",
      "A-2026-001",
      [
        "Buchen",
        "Offenen Auftrag löschen",
        "Lieferschein drucken",
        "Lieferschein als PDF (öffnen, herunterladen, drucken)",
        "Rechnung drucken",
        "Rechnung als PDF (öffnen, herunterladen, drucken)",
        "Per E-Mail an den Kunden senden",
      ],
    ],
    ["/kunden", "Tischlerei Tiedholm", []],
    ["/werkzeuge", "Akkuschrauber", []],
  ];

  // 900 × 600 is the smallest window the desktop program allows; its menu bar takes 25 px.
  it.each([
    [900, 575],
    [1000, 675],
  ])(
    "bleiben bei %i × %i am rechten Rand klickbar, während die Tabelle seitwärts rollt",
    async (b, h) => {
      const { kontext, seite, fehler } = await demoSeite(browser());
      await seite.setViewportSize({ width: b, height: h });
      await seeden(seite, "/artikel", {
        ...SAAT,
        bewegungen: [
          ...SAAT.bewegungen!,
          {
            ...SAAT.bewegungen![0],
            delta: -2,
            neuerBestand: 1248,
            typ: "entnahme",
            notiz: "Auftrag 26-121",
          },
        ],
        kunden: [
          { id: 1, name: "Tischlerei Tiedholm", email: "t@tiedholm.example", createdAt: TAG },
        ],
        auftraege: [
          {
            id: 1,
            nummer: "A-2026-001",
            kunde: "Tischlerei Tiedholm",
            status: "offen",
            notiz: "Abholung Freitag",
            positionen: [
              { articleId: 1, label: "ART-100245", einheit: "Stk", menge: 2, vkPreis: 12 },
            ],
            createdAt: TAG,
            updatedAt: TAG,
          },
        ],
        werkzeuge: [
          {
            id: 1,
            name: "Akkuschrauber",
            inventarnummer: "WZ-0001",
            kategorie: "Elektro",
            status: "verfuegbar",
            anWen: "",
            notiz: "",
            createdAt: TAG,
            updatedAt: TAG,
          },
        ],
      });
      for (const [pfad, text, knoepfe] of SEITEN) {
        await seite.goto(pfad);
        await seite.getByRole("row").filter({ hasText: text }).first().waitFor();
        const z = await zeilenKnoepfe(seite, text);
        expect(z.alle, pfad).toBeGreaterThan(0);
        if (knoepfe.length > 0) expect(z.links, pfad).toEqual(knoepfe);
        expect(z.links.length, pfad).toBe(z.alle);
        expect(z.rechts.length, pfad).toBe(z.alle);
        // From 1000 px on the journal and the tools fit beside the sidebar; every other table
        // still scrolls.
        if (["/bewegungen", "/werkzeuge"].includes(pfad) && b >= 1000)
          expect(z.weite, pfad).toBe(0);
        else expect(z.weite, pfad).toBeGreaterThan(0);
      }
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );

  it("zeigt bei 1000 × 700 jede Spalte des Journals, ohne seitwärts zu rollen", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 700 });
    // The widest cells the journal meets: the longest type label, a large amount with a long
    // unit, an e-mail address as the booker and a note without a blank.
    const zeile = SAAT.bewegungen![0];
    await seeden(seite, "/bewegungen", {
      ...SAAT,
      bewegungen: [
        { ...zeile, typ: "neu", delta: 1250, neuerBestand: 1250, einheit: "Packung" },
        {
          ...zeile,
          typ: "korrektur",
          delta: -1247.5,
          neuerBestand: 2.5,
          einheit: "Packung",
          notiz: "Lieferschein-LS-2026-0047113-Kunststoff-Nord",
          von: "werkstatt.nord@tiedholm-metallbau.example",
        },
      ],
    });
    await seite.getByRole("row").filter({ hasText: "Lieferschein-LS" }).waitFor();
    const lage = await seite.evaluate(() => {
      const rahmen = document.querySelector("table")!.closest(".card") as HTMLElement;
      const breite = document.documentElement.clientWidth;
      return {
        rollt: rahmen.scrollWidth > rahmen.clientWidth,
        ausserhalb: Array.from(document.querySelectorAll("thead th"))
          .map((th) => ({ text: th.textContent, r: th.getBoundingClientRect() }))
          .filter(({ r }) => r.left < 0 || r.right > breite)
          .map(({ text }) => text),
      };
    });
    expect(lage).toEqual({ rollt: false, ausserhalb: [] });
    await kontext.close();
  });

  // Where a table still scrolls sideways, its box ends within the window: the sideways
  // scrollbar at its bottom edge is in reach without scrolling down through all rows.
  it.each(["/bewegungen", "/artikel"])(
    "%s bei 900 × 600: die seitliche Bildlaufleiste liegt im Fenster",
    async (pfad) => {
      const { kontext, seite } = await demoSeite(browser());
      await seite.setViewportSize({ width: 900, height: 600 });
      await seeden(seite, "/artikel", {
        ...SAAT,
        artikel: Array.from({ length: 60 }, (_, i) => ({
          ...SAAT.artikel![0],
          id: i + 1,
          artikelnummer: `ART-${1000 + i}`,
        })),
        bewegungen: Array.from({ length: 160 }, (_, i) => ({
          ...SAAT.bewegungen![0],
          articleId: (i % 60) + 1,
          label: `ART-${1000 + (i % 60)} · ${LANG}`,
        })),
      });
      await seite.goto(pfad);
      await seite.getByRole("row").filter({ hasText: "ART-1000" }).first().waitFor();
      const rahmen = await seite.evaluate(() => {
        const box = document.querySelector("table")!.closest(".card") as HTMLElement;
        box.scrollIntoView({ block: "start" });
        const r = box.getBoundingClientRect();
        return {
          seitwaerts: box.scrollWidth > box.clientWidth,
          zeilenRollenDrin: box.scrollHeight > box.clientHeight,
          unterkanteImFenster: r.top >= 0 && r.bottom <= innerHeight,
        };
      });
      expect(rahmen).toEqual({
        seitwaerts: true,
        zeilenRollenDrin: true,
        unterkanteImFenster: true,
      });
      await kontext.close();
    },
  );

  // The count list scrolls with the page, not in a box of its own: a sideways scrollbar would
  // sit below its last row. In the smallest desktop window it needs none.
  it("zeigt die Zählliste bei 900 × 600, ohne seitwärts zu rollen", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seite.setViewportSize({ width: 900, height: 600 });
    await seeden(seite, "/inventur", SAAT);
    seite.on("dialog", (d) => void d.accept());
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    const liste = seite.getByRole("table", { name: "Zählliste" });
    await liste.getByText(LANG).waitFor();
    const rahmen = await liste.evaluate((t) => {
      const box = t.parentElement!;
      return { seitwaerts: box.scrollWidth > box.clientWidth, breite: box.clientWidth };
    });
    expect(rahmen.seitwaerts, `Breite ${rahmen.breite}`).toBe(false);
    await kontext.close();
  });

  it("gibt im Journal dem Artikelnamen Platz statt ihn auf viele Zeilen zu brechen", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 675 });
    const label = "K-4001 · Schrauben M8×40 VA (Pack à 100)";
    await seeden(seite, "/bewegungen", {
      ...SAAT,
      bewegungen: [{ ...SAAT.bewegungen![0], label, notiz: "Lieferung Kunststoff-Nord" }],
    });
    const name = seite.getByRole("cell", { name: label });
    await name.waitFor();
    // The lines of the name's text (the arrow icon beside it is no line).
    const zeilen = await name.evaluate((td) => {
      const gang = document.createTreeWalker(td, NodeFilter.SHOW_TEXT);
      const oben = new Set<number>();
      for (let n = gang.nextNode(); n; n = gang.nextNode()) {
        const r = document.createRange();
        r.selectNodeContents(n);
        for (const b of Array.from(r.getClientRects())) oben.add(Math.round(b.top));
      }
      return oben.size;
    });
    expect(zeilen).toBeLessThanOrEqual(2);
    await kontext.close();
  });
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
