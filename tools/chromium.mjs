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

function startOptionen(zusatz) {
  return {
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [...CHROMIUM_ARGS, ...zusatz],
  };
}

export function chromiumStarten(zusatz = []) {
  return chromium.launch(startOptionen(zusatz));
}

/** A browser with an on-disk profile in `verzeichnis`, so IndexedDB and Blobs live on disk as in use. */
export function chromiumMitProfil(verzeichnis, zusatz = []) {
  return chromium.launchPersistentContext(verzeichnis, startOptionen(zusatz));
}
