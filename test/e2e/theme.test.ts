import { describe, expect, it } from "vitest";
import { browserFuerDatei, neueSeite } from "./browser";
import { themeBeimErstenInhalt } from "./rahmen-hilfen";

const browser = browserFuerDatei();

describe("Farbschema", () => {
  it("startet dunkel, schaltet um und ist nach dem Neuladen vor dem ersten Bild hell", async () => {
    const { kontext, seite, fehler } = await neueSeite(browser());
    await seite.goto("/impressum");
    const html = seite.locator("html");
    await expect(html.getAttribute("data-theme")).resolves.toBeNull();

    await seite.getByRole("button", { name: "Zum hellen Modus wechseln" }).click();
    await expect(html.getAttribute("data-theme")).resolves.toBe("light");
    expect(await seite.evaluate(() => localStorage.getItem("quandor.theme"))).toBe("light");

    await themeBeimErstenInhalt(seite);
    await seite.reload();
    expect(
      await seite.evaluate(() => (window as unknown as { erstesTheme: string | null }).erstesTheme),
    ).toBe("light");
    const hintergrund = await seite.evaluate(() => getComputedStyle(document.body).backgroundColor);
    expect(hintergrund).toBe("rgb(244, 245, 247)");
    // The theme colour (browser bars, the desktop program's menu bar) names the light ground. The
    // first such element counts; the framework adds a second one of its own after hydration.
    const themeFarbe = seite.locator('meta[name="theme-color"]').first();
    await expect(themeFarbe.getAttribute("content")).resolves.toBe("#f4f5f7");

    await seite.getByRole("button", { name: "Zum dunklen Modus wechseln" }).click();
    await expect(html.getAttribute("data-theme")).resolves.toBeNull();
    await expect(themeFarbe.getAttribute("content")).resolves.toBe("#0a0e14");
    // Dark is stored, not removed.
    expect(await seite.evaluate(() => localStorage.getItem("quandor.theme"))).toBe("dark");
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
