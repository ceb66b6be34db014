// Colour theme of the device: dark by default, light when "quandor.theme" says so.
import { SPEICHER } from "@/basis/kennungen";

export type Theme = "dark" | "light";

export const THEME_KEY = SPEICHER.theme;
export const THEME_EVENT = "quandor:theme";

/**
 * The page's ground in each theme. The "theme-color" meta element carries the one in view: browsers
 * tint their bars with it, and the desktop program's menu bar and dialogs follow it.
 */
export const THEME_FARBEN: Record<Theme, string> = { dark: "#0a0e14", light: "#f4f5f7" };

const THEME_FARBE_META = 'meta[name="theme-color"]';

/** Runs before the first paint, so a light page never flashes dark. */
export const THEME_SKRIPT = `try{if(localStorage.getItem("${THEME_KEY}")==="light"){document.documentElement.setAttribute("data-theme","light");document.querySelectorAll('${THEME_FARBE_META}').forEach(function(m){m.setAttribute("content","${THEME_FARBEN.light}")})}}catch(e){}`;

export function aktuellesTheme(): Theme {
  if (typeof document === "undefined") return "dark";
  return document.documentElement.getAttribute("data-theme") === "light" ? "light" : "dark";
}

export function themeSetzen(theme: Theme): void {
  if (theme === "light") document.documentElement.setAttribute("data-theme", "light");
  else document.documentElement.removeAttribute("data-theme");
  for (const meta of document.querySelectorAll(THEME_FARBE_META)) {
    meta.setAttribute("content", THEME_FARBEN[theme]);
  }
  try {
    localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Without storage the switch still holds for this page.
  }
  window.dispatchEvent(new Event(THEME_EVENT));
}
