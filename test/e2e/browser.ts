// Debian's Chromium driven by playwright-core; never a downloaded browser.
import type { Browser, BrowserContext, BrowserContextOptions, Page } from "playwright-core";
import { afterAll, beforeAll, inject } from "vitest";
// @ts-expect-error plain ES module without types
import { chromiumStarten as chromiumStartenMit } from "../../tools/chromium.mjs";

/** Limit for a page to become ready, sized for a loaded machine. */
const BEREIT_MS = 60_000;

/**
 * Waits until the page shown can take input: hydrated and past its access check (`data-bereit`
 * on <html>, frame/bereit.ts). Keys typed before that reach a page React does not yet listen to.
 * A document that is none of the app's pages, or whose scripts never ran, has nothing to wait for;
 * nor has a page that moves on to another address first (a hand-over such as /demo).
 */
export async function bereitAbwarten(seite: Page): Promise<void> {
  await seite.waitForFunction(
    (adresse) =>
      document.documentElement.dataset.bereit !== "nein" ||
      (document.readyState === "complete" && !("next" in window)) ||
      location.href !== adresse,
    seite.url(),
    { timeout: BEREIT_MS },
  );
}

// Back and forward are left alone: tests use them to catch a page on its way elsewhere.
const NAVIGATIONEN = ["goto", "reload", "waitForURL"] as const;
const gewartet = new WeakSet<Page>();

// Every navigation a test starts, or waits for, ends once the new page is ready; tests then type
// into it at once, as a quick user would, without a wait of their own. A test that asks for
// `waitUntil: "commit"` wants the page before it has loaded and gets it then.
function nachNavigationBereit(seite: Page): Page {
  if (gewartet.has(seite)) return seite;
  gewartet.add(seite);
  for (const name of NAVIGATIONEN) {
    const original = (seite[name] as (...a: unknown[]) => Promise<unknown>).bind(seite);
    Object.assign(seite, {
      [name]: async (...argumente: unknown[]) => {
        const antwort = await original(...argumente);
        const optionen = argumente.find(
          (a) => typeof a === "object" && a !== null && "waitUntil" in a,
        );
        if ((optionen as { waitUntil?: string } | undefined)?.waitUntil !== "commit") {
          await bereitAbwarten(seite);
        }
        return antwort;
      },
    });
  }
  return seite;
}

function kontextBereit(kontext: BrowserContext, optionen?: BrowserContextOptions): BrowserContext {
  // Without scripts no page ever hydrates.
  if (optionen?.javaScriptEnabled === false) return kontext;
  kontext.on("page", nachNavigationBereit);
  const neueSeiteOriginal = kontext.newPage.bind(kontext);
  kontext.newPage = async () => nachNavigationBereit(await neueSeiteOriginal());
  return kontext;
}

export async function chromiumStarten(zusatz: string[] = []): Promise<Browser> {
  const browser: Browser = await chromiumStartenMit(zusatz);
  const kontextOriginal = browser.newContext.bind(browser);
  browser.newContext = async (optionen) => kontextBereit(await kontextOriginal(optionen), optionen);
  const seiteOriginal = browser.newPage.bind(browser);
  browser.newPage = async (optionen) => {
    const seite = await seiteOriginal(optionen);
    if (optionen?.javaScriptEnabled === false) return seite;
    kontextBereit(seite.context());
    return nachNavigationBereit(seite);
  };
  return browser;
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
