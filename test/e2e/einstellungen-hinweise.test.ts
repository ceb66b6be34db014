// The notice after a long job on the settings page, in a window of 1000 × 700: the user has
// scrolled down to the button, so the notice must come up where they look, and neither its
// coming nor its going may move the page under them.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, seeden, type Saat } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

const browser = browserFuerDatei();

// No sections: the sections card reads the same before and after the deletion, so any move of
// the page can only come from the notice.
const SAAT: Saat = {
  artikel: [
    { id: 1, artikelnummer: "ART-1", name: "PVC-Rohr", sectionId: 1, menge: 8 },
    { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 3 },
  ],
};

const karte = (seite: Page, name: string) => seite.getByRole("region", { name });

/** A backup of the seeded data set, taken through the page's own download. */
async function sicherungsText(seite: Page): Promise<string> {
  const [download] = await Promise.all([
    seite.waitForEvent("download"),
    karte(seite, "Daten & Sicherung").getByRole("button", { name: "Sicherung (JSON)" }).click(),
  ]);
  const strom = await download.createReadStream();
  const teile: Buffer[] = [];
  for await (const t of strom) teile.push(t as Buffer);
  return Buffer.concat(teile).toString("utf8");
}

describe("Hinweise nach Aufträgen der Einstellungsseite", () => {
  it.each([
    [
      "Daten & Sicherung",
      "Sicherung wiederherstellen",
      "Sicherung erfolgreich wiederhergestellt. ✓",
    ],
    ["Gefahrenzone", "Alle Daten löschen", "Alle Daten wurden gelöscht."],
  ])(
    "„%s“ › „%s“: „%s“ steht im Fenster, die Seite bleibt, wo sie war",
    async (kartenName, knopfName, text) => {
      const { kontext, seite, fehler } = await demoSeite(browser());
      await seite.setViewportSize({ width: 1000, height: 700 });
      seite.on("dialog", (d) => void d.accept());
      await seeden(seite, "/einstellungen", SAAT);
      const sicherung = await sicherungsText(seite);

      const knopf = karte(seite, kartenName).getByRole("button", { name: knopfName });
      await knopf.scrollIntoViewIfNeeded();
      const oben = () => knopf.evaluate((k) => k.getBoundingClientRect().top);
      const vorher = { oben: await oben(), y: await seite.evaluate(() => scrollY) };
      // Far enough down that the page's heading is out of sight.
      expect(vorher.y).toBeGreaterThan(700);

      if (knopfName === "Sicherung wiederherstellen") {
        const [wahl] = await Promise.all([seite.waitForEvent("filechooser"), knopf.click()]);
        await wahl.setFiles({
          name: "sicherung.json",
          mimeType: "application/json",
          buffer: Buffer.from(sicherung),
        });
      } else {
        await knopf.click();
      }
      const hinweis = seite.getByRole("status").filter({ hasText: text });
      await hinweis.waitFor();
      expect(await hinweis.textContent()).toBe(text);
      // Wholly inside the window and on top where it stands.
      const lage = await hinweis.evaluate((h) => {
        const r = h.getBoundingClientRect();
        const mitte = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return {
          drin:
            r.left >= 0 &&
            r.top >= 0 &&
            r.right <= document.documentElement.clientWidth &&
            r.bottom <= innerHeight,
          oben: h.contains(mitte),
        };
      });
      expect(lage).toEqual({ drin: true, oben: true });
      expect({ oben: await oben(), y: await seite.evaluate(() => scrollY) }).toEqual(vorher);

      await hinweis.waitFor({ state: "detached" });
      expect({ oben: await oben(), y: await seite.evaluate(() => scrollY) }).toEqual(vorher);
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );
});
