// Debian's Chromium for the browser tests and the benchmarks; never a downloaded browser.
import { chromium } from "playwright-core";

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

export function chromiumStarten(zusatz = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [...CHROMIUM_ARGS, ...zusatz],
  });
}

/** A browser with an on-disk profile in `verzeichnis`, so IndexedDB and Blobs live on disk as in use. */
export function chromiumMitProfil(verzeichnis, zusatz = []) {
  return chromium.launchPersistentContext(verzeichnis, {
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [...CHROMIUM_ARGS, ...zusatz],
  });
}
