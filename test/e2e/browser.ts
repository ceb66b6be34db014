// Debian's Chromium driven by playwright-core; never a downloaded browser.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, inject } from "vitest";
// @ts-expect-error plain ES module without types
import { chromiumStarten as chromiumStartenMit } from "../../tools/chromium.mjs";

export function chromiumStarten(zusatz: string[] = []): Promise<Browser> {
  return chromiumStartenMit(zusatz);
}

/**
 * One Chromium for all tests of a file: started before the first, closed after the last. Call at
 * the top of the file; the answer gives the running browser inside the tests.
 */
export function browserFuerDatei(zusatz: string[] = []): () => Browser {
  let browser: Browser | undefined;
  beforeAll(async () => {
    browser = await chromiumStarten(zusatz);
  });
  afterAll(async () => {
    await browser?.close();
  });
  return () => {
    if (!browser) throw new Error("Chromium ist noch nicht gestartet.");
    return browser;
  };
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
