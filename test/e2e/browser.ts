// Debian's Chromium driven by playwright-core; never a downloaded browser.
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { inject } from "vitest";

export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
  "--disable-quic",
];

export function chromiumStarten(zusatz: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [...CHROMIUM_ARGS, ...zusatz],
  });
}

export function basisUrl(): string {
  return inject("basisUrl");
}

/** A fresh context (own storage) with a page whose console errors are collected. */
export async function neueSeite(
  browser: Browser,
): Promise<{ kontext: BrowserContext; seite: Page; fehler: string[] }> {
  const kontext = await browser.newContext({
    baseURL: basisUrl(),
    locale: "de-DE",
    timezoneId: "Europe/Berlin",
  });
  const seite = await kontext.newPage();
  const fehler: string[] = [];
  seite.on("pageerror", (e) => fehler.push(String(e)));
  return { kontext, seite, fehler };
}
