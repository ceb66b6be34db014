// The served export and a Chromium for the benchmarks, the way the browser tests get them.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromiumMitProfil, chromiumStarten } from "../tools/chromium.mjs";
import { serverStarten } from "../tools/serve.mjs";

/** Serves `.next-export` on a free loopback port; `beenden` closes the browser and the server. */
export async function exportImBrowser() {
  const server = await serverStarten(".next-export", 0);
  const url = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromiumStarten();
  const beenden = async () => {
    await browser.close();
    server.close();
  };
  return { browser, url, beenden };
}

/**
 * Like `exportImBrowser`, but one browser context with an on-disk profile, so that IndexedDB and
 * its Blobs are held as on a real device (for whole-data-set measurements and their memory).
 */
export async function exportMitProfil() {
  const server = await serverStarten(".next-export", 0);
  const url = `http://127.0.0.1:${server.address().port}`;
  const profil = mkdtempSync(join(tmpdir(), "norvelta-bench-"));
  const kontext = await chromiumMitProfil(profil);
  const beenden = async () => {
    await kontext.close();
    rmSync(profil, { recursive: true, force: true });
    server.close();
  };
  return { kontext, url, beenden };
}

/**
 * An init script for page measurements: `window.__bench.da(sel)` and `.anders(sel)` resolve with
 * the time of the first frame painted after `sel` appears or its text changes; `.t0` holds the
 * time of the last key press or click. Times are the page's `performance.now()`.
 */
export function messHelfer() {
  /* global requestAnimationFrame, setTimeout, performance, MutationObserver */
  const nachMalen = (ok) => requestAnimationFrame(() => setTimeout(() => ok(performance.now()), 0));
  const warte = (pruefen) =>
    new Promise((ok) => {
      if (pruefen()) return nachMalen(ok);
      const mo = new MutationObserver(() => {
        if (pruefen()) {
          mo.disconnect();
          nachMalen(ok);
        }
      });
      mo.observe(document, { subtree: true, childList: true, characterData: true });
    });
  window.__bench = {
    warte,
    da: (sel) => warte(() => document.querySelector(sel) !== null),
    anders: (sel) => {
      const vorher = document.querySelector(sel)?.textContent;
      return warte(() => document.querySelector(sel)?.textContent !== vorher);
    },
    t0: 0,
  };
  for (const art of ["keydown", "click"]) {
    document.addEventListener(art, (e) => (window.__bench.t0 = e.timeStamp), true);
  }
}

/**
 * A context for page measurements on the demo database: German locale and Berlin time, a desktop
 * window, the measuring script, and demo mode without the sample data.
 */
export async function messKontext(browser, baseURL) {
  const kontext = await browser.newContext({
    baseURL,
    locale: "de-DE",
    timezoneId: "Europe/Berlin",
    viewport: { width: 1280, height: 900 },
  });
  await kontext.addInitScript(messHelfer);
  await kontext.addInitScript(() => {
    localStorage.setItem("norvelta.demo", "1");
    localStorage.setItem("norvelta.demoGefuellt", "1");
  });
  return kontext;
}
