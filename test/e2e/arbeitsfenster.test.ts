// A working day in the desktop program's smallest window, 1000 × 700: the columns a user works
// by are in sight on every list, a table that still scrolls sideways keeps its scrollbar in the
// window, words break only between syllables, and dialogs keep their buttons in sight.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, type Saat, seeden } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

// A wheel scrolls at once, not over an animation: what it scrolls is there a frame later.
const browser = browserFuerDatei(["--disable-smooth-scrolling"]);

const TAG = new Date().toISOString();
const VOR_WOCHEN = new Date(Date.now() - 21 * 86_400_000).toISOString();
const NAME = "Edelstahl-Rundrohr geschweißt 1.4301 Ø 42,4 × 2 mm, geschliffen K320, 6 m Stange";
const KUNDE = "Tischlerei Tiedholm & Söhne Innenausbau und Möbelwerkstatt GmbH";

// Forty of each, so every list is taller than the window and its box scrolls on its own.
const VIELE = Array.from({ length: 40 }, (_, i) => i + 1);

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Schrauben & Kleinteile", farbe: "#34d399" }],
  artikel: VIELE.map((i) => ({
    id: i,
    artikelnummer: `ART-1002${String(i).padStart(2, "0")}`,
    name: `${NAME} Nr. ${i}`,
    sectionId: 1,
    menge: 1250.5,
    einheit: "Packung",
    mindestbestand: 2000,
    lagerort: "Halle 3 · Regal K12 · Fach 4",
    ekPreis: 1234.56,
    lieferant: "Normteilkontor Süd-West Handelsgesellschaft",
    notiz: "Nur für Außenanlagen",
  })),
  kunden: [{ id: 1, name: KUNDE, email: "einkauf@tiedholm.example", createdAt: TAG }],
  auftraege: VIELE.map((i) => ({
    id: i,
    nummer: `A-2026-${String(i).padStart(4, "0")}`,
    kunde: KUNDE,
    status: "offen",
    notiz: "Abholung Freitag durch den Fahrer",
    positionen: [
      { articleId: 1, label: "ART-100201", einheit: "Packung", menge: 120, vkPreis: 1999.99 },
    ],
    createdAt: TAG,
    updatedAt: TAG,
  })),
  werkzeuge: VIELE.map((i) => ({
    id: i,
    name: `Akku-Bohrhammer SDS-plus mit Koffer Nr. ${i}`,
    inventarnummer: `WZ-${String(i).padStart(4, "0")}`,
    kategorie: "Elektrowerkzeug",
    status: "verliehen",
    anWen: "Baustelle Lindenallee · Herr Friedemann Oberhollenzer",
    ausgegebenAt: VOR_WOCHEN,
    zurueckErwartetAt: "2026-12-16T09:00:00.000Z",
    notiz: "",
    createdAt: VOR_WOCHEN,
    updatedAt: VOR_WOCHEN,
  })),
};

/**
 * Where the named head cells and the first row's cells under them lie: those not wholly in the
 * table's box, left of its pinned action column; cells whose content is wider than they are;
 * whether the table scrolls sideways and whether the box's bottom edge (where that scrollbar is
 * drawn) lies in the window with the page scrolled to its top.
 */
function spaltenLage(seite: Page, namen: string[]) {
  return seite.evaluate((namen) => {
    window.scrollTo(0, 0);
    const tabelle = document.querySelector("table")!;
    const karte = tabelle.closest(".card") as HTMLElement;
    karte.scrollLeft = 0;
    const k = karte.getBoundingClientRect();
    const koepfe = Array.from(tabelle.querySelectorAll("thead th"));
    const angeheftet = tabelle.classList.contains("tabelle-aktionen")
      ? koepfe[koepfe.length - 1].getBoundingClientRect().left
      : k.right;
    const rechts = Math.min(angeheftet, k.left + karte.clientWidth);
    const zeile = tabelle.querySelector("tbody tr[data-index]")!;
    const verdeckt: string[] = [];
    const zuEng: string[] = [];
    for (const name of namen) {
      const i = koepfe.findIndex((th) => th.textContent!.trim() === name);
      if (i < 0) {
        verdeckt.push(`${name}: fehlt`);
        continue;
      }
      for (const [wo, el] of [
        ["Kopf", koepfe[i]],
        ["Zelle", zeile.children[i]],
      ] as const) {
        const r = el.getBoundingClientRect();
        // The pinned column itself only has to lie inside the box.
        const grenze = i === koepfe.length - 1 ? k.left + karte.clientWidth : rechts;
        if (r.left < k.left - 1 || r.right > grenze + 1)
          verdeckt.push(`${name} (${wo}) ${Math.round(r.left)}–${Math.round(r.right)}`);
        if (el.scrollWidth > el.clientWidth + 1) zuEng.push(`${name} (${wo})`);
      }
    }
    return {
      verdeckt,
      zuEng,
      seitwaerts: karte.scrollWidth > karte.clientWidth,
      unterkanteImFenster: k.bottom <= innerHeight,
    };
  }, namen);
}

describe("Listen bei 1000 × 700", () => {
  // Page, a text its rows share, and the columns a user works by.
  const SEITEN: [string, string, string[]][] = [
    ["/artikel", "ART-1002", ["Artikelnr.", "Artikel", "Lagerort", "Bestand"]],
    ["/auftraege", "A-2026-00", ["Nummer", "Kunde", "Status", "Wert"]],
    ["/werkzeuge", "WZ-00", ["Werkzeug", "Status", "Verliehen an / Rückgabe"]],
    ["/einkauf", "ART-1002", ["Artikel", "Lieferant", "Bestellmenge"]],
  ];

  it("zeigt auf jeder Liste die Arbeitsspalten ohne seitliches Rollen; eine Bildlaufleiste liegt im Fenster", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 700 });
    await seeden(seite, "/artikel", SAAT);
    const gesehen = [];
    for (const [pfad, text, spalten] of SEITEN) {
      await seite.goto(pfad);
      await seite.getByRole("row").filter({ hasText: text }).first().waitFor();
      gesehen.push({ pfad, ...(await spaltenLage(seite, spalten)) });
    }
    expect(gesehen).toEqual(
      gesehen.map(({ pfad, seitwaerts }) => ({
        pfad,
        verdeckt: [],
        zuEng: [],
        seitwaerts,
        unterkanteImFenster: true,
      })),
    );
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Dialoge bei 1000 × 700", () => {
  // Page, the button that opens the dialog (the first of its name), the dialog, its primary button.
  const DIALOGE: [string, string, string, string][] = [
    ["/artikel", "Bearbeiten", "Artikel bearbeiten", "Speichern"],
    ["/artikel", "Neuer Artikel", "Neuer Artikel", "Anlegen"],
    ["/auftraege", "Neuer Auftrag", "Neuer Auftrag", "Auftrag anlegen"],
    ["/werkzeuge", "Neues Werkzeug", "Neues Werkzeug", "Speichern"],
  ];

  it.each(DIALOGE)(
    "%s, „%s“ öffnet „%s“: „%s“ liegt im Fenster, das Rad rollt nur den Dialog",
    async (pfad, oeffnen, name, knopf) => {
      const { kontext, seite, fehler } = await demoSeite(browser());
      await seite.setViewportSize({ width: 1000, height: 700 });
      await seeden(seite, pfad, SAAT);
      await seite.locator("tbody tr[data-index]").first().waitFor();
      expect(await seite.evaluate(() => document.documentElement.scrollHeight)).toBeGreaterThan(
        700,
      );
      await seite.getByRole("button", { name: oeffnen, exact: true }).first().click();
      const dialog = seite.getByRole("dialog", { name });
      await dialog.waitFor();

      // The primary button is in the window and is what a click there hits.
      const imFenster = await dialog
        .getByRole("button", { name: knopf, exact: true })
        .evaluate((b) => {
          const r = b.getBoundingClientRect();
          const mitte = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return r.top >= 0 && r.bottom <= innerHeight && b.contains(mitte);
        });
      expect(imFenster).toBe(true);

      // The wheel over the backdrop and over the dialog leaves the page where it was.
      await seite.mouse.move(990, 690);
      await seite.mouse.wheel(0, 800);
      const box = (await dialog.boundingBox())!;
      await seite.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await seite.mouse.wheel(0, 800);
      // Without smooth scrolling a wheel moves what it moves within the next frames.
      await seite.evaluate(
        () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))),
      );
      expect(await seite.evaluate(() => window.scrollY)).toBe(0);

      // Closed, the page scrolls again.
      await dialog.getByRole("button", { name: "Schließen" }).click();
      await dialog.waitFor({ state: "detached" });
      await seite.mouse.move(600, 150);
      await seite.mouse.wheel(0, 400);
      await expect.poll(() => seite.evaluate(() => window.scrollY)).toBeGreaterThan(0);
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );
});

describe("Wortumbruch im Journal", () => {
  it("bricht Wörter bei 1000 × 700 nur an Leerzeichen (oder zwischen Silben), Nummern und Adressen überall", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 700 });
    const zeile = {
      articleId: 1,
      label: `ART-100201 · ${NAME}`,
      delta: -1247.5,
      neuerBestand: 2.5,
      einheit: "Packung",
      typ: "korrektur",
      createdAt: TAG,
    };
    await seeden(seite, "/bewegungen", {
      ...SAAT,
      bewegungen: [
        {
          ...zeile,
          notiz: "Speicherfehler beim Sichern der Werkstattdaten",
          von: "Werkstatt Probe",
        },
        {
          ...zeile,
          notiz: "Lieferschein-LS-2026-0047113-Kunststoff-Nord",
          von: "werkstatt.nord@tiedholm-metallbau.example",
        },
      ],
    });
    await seite.getByRole("row").filter({ hasText: "Speicherfehler" }).waitFor();
    // Every word of the article, note and booker cells, with the lines its letters lie on.
    // Chromium here has no German hyphenation, so a word on two lines was cut inside.
    const geteilt = await seite.evaluate(() => {
      const koepfe = Array.from(document.querySelectorAll("thead th")).map((th) => th.textContent);
      const spalten = ["Artikel", "Notiz", "Wer"].map((n) => koepfe.indexOf(n));
      const woerter: { wort: string; zeilen: number }[] = [];
      for (const tr of Array.from(document.querySelectorAll("tbody tr"))) {
        for (const i of spalten) {
          const gang = document.createTreeWalker(tr.children[i], NodeFilter.SHOW_TEXT);
          for (let n = gang.nextNode(); n; n = gang.nextNode()) {
            for (const m of n.textContent!.matchAll(/\S+/g)) {
              // A token (with a digit or an @) as a whole; a line may end after a hyphen of a
              // word, so its parts count as words.
              const teile = /[\d@]/.test(m[0]) ? [m] : m[0].matchAll(/[^-]+-?/g);
              for (const t of teile) {
                const r = document.createRange();
                r.setStart(n, m.index + (t === m ? 0 : t.index));
                r.setEnd(n, m.index + (t === m ? 0 : t.index) + t[0].length);
                const oben = new Set(Array.from(r.getClientRects()).map((b) => Math.round(b.top)));
                woerter.push({ wort: t[0], zeilen: oben.size });
              }
            }
          }
        }
      }
      return {
        // Words of letters only; tokens with digits or an @ may break anywhere.
        woerter: woerter.filter((w) => !/[\d@]/.test(w.wort) && w.zeilen > 1).map((w) => w.wort),
        gezaehlt: woerter.length,
        tokenGeteilt: woerter.some((w) => /[\d@]/.test(w.wort) && w.zeilen > 1),
      };
    });
    expect(geteilt.gezaehlt).toBeGreaterThan(20);
    expect(geteilt.woerter).toEqual([]);
    // The e-mail and the delivery note number, squeezed into their columns, do break.
    expect(geteilt.tokenGeteilt).toBe(true);
    await kontext.close();
  });
});

describe("Tastenhinweis der Blitzsuche", () => {
  it.each([
    ["Linux x86_64", "Linux", "Strg+K", "Strg + K"],
    ["MacIntel", "macOS", "⌘K", "⌘ + K"],
  ])("nennt auf %s (%s) %s", async (plattform, uaPlattform, kurz, lang) => {
    const { kontext, seite } = await demoSeite(browser());
    await kontext.addInitScript(
      ([p, u]) => {
        Object.defineProperty(Navigator.prototype, "platform", { get: () => p });
        Object.defineProperty(Navigator.prototype, "userAgentData", {
          get: () => ({ platform: u }),
        });
      },
      [plattform, uaPlattform],
    );
    await seite.goto("/dashboard");
    const knopf = seite.getByRole("button", { name: /^Suchen/ }).first();
    await expect.poll(() => knopf.locator("kbd").textContent()).toBe(kurz);
    expect(await knopf.getAttribute("title")).toBe(`Blitzsuche öffnen (${lang})`);
    await kontext.close();
  });
});
