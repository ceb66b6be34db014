// The list pages and the article dialog in the desktop program's smallest window, 1000 × 700,
// on the sample data: the columns a user works by left of the pinned actions, the sideways
// scrollbar of a table in the window, words hyphenated by WebKit's German rules, and the
// dialog's buttons in sight.
import { writeFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten, fensterGroesse, seiteRuhig } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/artikel");
  await fensterGroesse(p, 1000, 700);
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

/** With NORVELTA_BILDER set to a folder, what the window shows is kept there to look at. */
async function bildAblegen(name: string): Promise<void> {
  const ordner = process.env.NORVELTA_BILDER;
  if (ordner) writeFileSync(`${ordner}/${name}.png`, await p.browser.takeScreenshot(), "base64");
}

describe("Ein Arbeitstag bei 1000 × 700 im Desktopprogramm", () => {
  // Page and the columns a user works by.
  it.each([
    ["/artikel", ["Artikelnr.", "Artikel", "Bestand", "Lagerort"]],
    ["/auftraege", ["Nummer", "Kunde", "Status", "Wert"]],
    ["/werkzeuge", ["Werkzeug", "Status", "Verliehen an / Rückgabe"]],
    ["/einkauf", ["Artikel", "Lieferant", "Bestellmenge"]],
  ])("%s zeigt %j ohne seitliches Rollen", async (pfad, spalten) => {
    await p.oeffnen(pfad);
    await seiteRuhig(p);
    await p.bis(
      () => p.browser.execute(() => document.querySelector("tbody tr[data-index]") !== null),
      `die Zeilen von ${pfad}`,
    );
    const lage = await p.browser.execute((namen: string[]) => {
      scrollTo(0, 0);
      const tabelle = document.querySelector("table")!;
      const karte = tabelle.parentElement!;
      const k = karte.getBoundingClientRect();
      const koepfe = Array.from(tabelle.querySelectorAll("thead th"));
      const letzte = koepfe[koepfe.length - 1].getBoundingClientRect();
      const innen = k.left + karte.clientLeft + karte.clientWidth;
      return {
        verdeckt: namen.filter((name) => {
          const i = koepfe.findIndex((th) => th.textContent!.trim() === name);
          if (i < 0) return true;
          const r = koepfe[i].getBoundingClientRect();
          const grenze = i === koepfe.length - 1 ? innen : letzte.left;
          return r.left < k.left || r.right > grenze + 1;
        }),
        leisteImFenster:
          karte.scrollWidth <= karte.clientWidth ||
          k.bottom <= document.documentElement.clientHeight,
      };
    }, spalten);
    await bildAblegen(pfad.slice(1));
    expect(lage).toEqual({ verdeckt: [], leisteImFenster: true });
  });

  it("trennt im Journal Wörter nur zwischen Silben", async () => {
    await p.oeffnen("/bewegungen");
    await seiteRuhig(p);
    await p.zeile("R-1001 · PVC-U Rohr DN 50");
    await bildAblegen("bewegungen");
    expect(
      await p.browser.execute(() => ({
        sprache: document.documentElement.lang,
        trennung: getComputedStyle(document.querySelector("tbody td")!).hyphens,
      })),
    ).toEqual({ sprache: "de", trennung: "auto" });
    // WebKit finds the German rules (Debian's hyphen-de): a long word in a narrow box is
    // hyphenated, so it takes more than one line and no wider box than its longest syllable run.
    const probe = await p.browser.execute(() => {
      const box = document.createElement("div");
      box.lang = "de";
      box.style.cssText = "position:absolute;width:9ch;font-size:16px;hyphens:auto";
      box.textContent = "Speicherfehlermeldung";
      document.body.append(box);
      const ergebnis = {
        zeilen: Math.round(box.scrollHeight / parseFloat(getComputedStyle(box).lineHeight)),
        breiter: box.scrollWidth > box.clientWidth,
      };
      box.remove();
      return ergebnis;
    });
    expect(probe.breiter).toBe(false);
    expect(probe.zeilen).toBeGreaterThan(1);
  });

  it("zeigt im Artikeldialog „Speichern“ im Fenster", async () => {
    await p.oeffnen("/artikel");
    await seiteRuhig(p);
    const zeile = await p.zeile("E-3001");
    await (await p.knopf("Bearbeiten", zeile)).click();
    const d = await p.dialog("Artikel bearbeiten");
    await bildAblegen("artikeldialog");
    const knopf = await p.knopf("Speichern", d);
    expect(
      await p.browser.execute(
        (b: HTMLElement) => {
          const r = b.getBoundingClientRect();
          return (
            r.top >= 0 &&
            r.bottom <= innerHeight &&
            b.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2))
          );
        },
        knopf as unknown as HTMLElement,
      ),
    ).toBe(true);
    await (await p.knopf("Abbrechen", d)).click();
    await p.weg(d);
  });
});
