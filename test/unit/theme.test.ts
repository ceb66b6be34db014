// @vitest-environment jsdom
import { readFileSync } from "node:fs";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { THEME_FARBEN, THEME_KEY, THEME_SKRIPT, themeSetzen, type Theme } from "@/frame/theme";

const themeFarbe = () =>
  document.querySelector('meta[name="theme-color"]')?.getAttribute("content");

describe("theme colour of the page", () => {
  beforeEach(() => {
    document.head.innerHTML = `<meta name="theme-color" content="${THEME_FARBEN.dark}">`;
    document.documentElement.removeAttribute("data-theme");
  });
  afterEach(() => localStorage.clear());

  it.each<[string, string | null, Theme]>([
    ["a stored light theme", "light", "light"],
    ["a stored dark theme", "dark", "dark"],
    ["no stored theme", null, "dark"],
  ])("the start script shows %s in the theme colour", (_fall, gespeichert, theme) => {
    if (gespeichert) localStorage.setItem(THEME_KEY, gespeichert);
    new Function(THEME_SKRIPT)();
    expect(themeFarbe()).toBe(THEME_FARBEN[theme]);
    expect(document.documentElement.getAttribute("data-theme")).toBe(
      theme === "light" ? "light" : null,
    );
  });

  // What the framework does to the head on a navigation: a new element of its own colour, or its
  // colour written into the element there.
  const rahmenSchreibt: Record<string, (farbe: string) => void> = {
    "adds a new element": (farbe) => {
      document.querySelector('meta[name="theme-color"]')?.remove();
      document.head.insertAdjacentHTML("beforeend", `<meta name="theme-color" content="${farbe}">`);
    },
    "rewrites the element": (farbe) =>
      document.querySelector('meta[name="theme-color"]')?.setAttribute("content", farbe),
  };

  it.each<[Theme, Theme, string]>([
    ["light", "dark", "adds a new element"],
    ["light", "dark", "rewrites the element"],
    ["dark", "light", "adds a new element"],
    ["dark", "light", "rewrites the element"],
  ])(
    "after a switch to %s the theme colour stays when the framework's %s colour %s",
    async (theme, fremd, wie) => {
      new Function(THEME_SKRIPT)();
      themeSetzen(theme);
      rahmenSchreibt[wie](THEME_FARBEN[fremd]);
      await Promise.resolve();
      expect(themeFarbe()).toBe(THEME_FARBEN[theme]);
    },
  );

  it("switching the theme changes the theme colour both ways", () => {
    themeSetzen("light");
    expect(themeFarbe()).toBe(THEME_FARBEN.light);
    themeSetzen("dark");
    expect(themeFarbe()).toBe(THEME_FARBEN.dark);
  });

  it("names the ground colours the stylesheet paints", () => {
    const css = readFileSync("styles/globals.css", "utf8");
    const dunkel = /@theme\s*{[^}]*--color-bg0:\s*(#[0-9a-f]+)/i.exec(css)?.[1];
    const hell = /html\[data-theme="light"\]\s*{[^}]*--color-bg0:\s*(#[0-9a-f]+)/i.exec(css)?.[1];
    expect({ dark: dunkel, light: hell }).toEqual(THEME_FARBEN);
  });
});
