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

/**
 * Runs before the first paint, so a light page never flashes dark. The framework writes its own
 * theme colour into the head again on every navigation; the observer puts the colour of the theme
 * in force back, so the theme colour never names another theme than the page shows.
 */
export const THEME_SKRIPT = `(function(){var d=document.documentElement;try{if(localStorage.getItem("${THEME_KEY}")==="light")d.setAttribute("data-theme","light")}catch(e){}function f(){var c=d.getAttribute("data-theme")==="light"?"${THEME_FARBEN.light}":"${THEME_FARBEN.dark}";document.querySelectorAll('${THEME_FARBE_META}').forEach(function(m){if(m.getAttribute("content")!==c)m.setAttribute("content",c)})}f();try{new MutationObserver(f).observe(document.head,{childList:true,subtree:true,attributes:true,attributeFilter:["content"]})}catch(e){}})()`;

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
