// Colour theme of the device: dark by default, light when "quandor.theme" says so.
import { SPEICHER } from "@/store/kennungen";

export type Theme = "dark" | "light";

export const THEME_KEY = SPEICHER.theme;
export const THEME_EVENT = "quandor:theme";

/** Runs before the first paint, so a light page never flashes dark. */
export const THEME_SKRIPT = `try{if(localStorage.getItem("${THEME_KEY}")==="light")document.documentElement.setAttribute("data-theme","light")}catch(e){}`;

export function aktuellesTheme(): Theme {
  if (typeof document === "undefined") return "dark";
  return document.documentElement.getAttribute("data-theme") === "light" ? "light" : "dark";
}

export function themeSetzen(theme: Theme): void {
  if (theme === "light") document.documentElement.setAttribute("data-theme", "light");
  else document.documentElement.removeAttribute("data-theme");
  try {
    localStorage.setItem(THEME_KEY, theme);
  } catch {
    // Without storage the switch still holds for this page.
  }
  window.dispatchEvent(new Event(THEME_EVENT));
}
