// Shared set-up of the frame's browser tests: identities in local storage and raw database reads.
import type { BrowserContext, Page } from "playwright-core";

export const KONTO_ID = "abc123def456";

export function konto(rolle: "nutzer" | "betreiber" = "nutzer", name = "Erika Muster") {
  return {
    id: KONTO_ID,
    name,
    email: "erika@beispiel.example",
    pwHash: "",
    salz: "",
    seit: "2026-01-02T10:00:00.000Z",
    rolle,
  };
}

/** Writes local storage once, on a page of the origin that the guard leaves alone. */
export async function speicherSetzen(seite: Page, werte: Record<string, string>): Promise<void> {
  await seite.goto("/impressum");
  await seite.evaluate((w) => {
    for (const [k, v] of Object.entries(w)) localStorage.setItem(k, v);
  }, werte);
}

export async function alsKontoAnmelden(seite: Page, rolle: "nutzer" | "betreiber" = "nutzer") {
  await speicherSetzen(seite, {
    "norvelta.konten": JSON.stringify([konto(rolle)]),
    "norvelta.aktiv": KONTO_ID,
  });
}

/** Demo mode for every page load of the context, as the route guard's shortcut. */
export async function demoFuerKontext(kontext: BrowserContext): Promise<void> {
  await kontext.addInitScript(() => localStorage.setItem("norvelta.demo", "1"));
}

/** Record counts of a database, read with plain IndexedDB beside the page's own connection. */
export function zaehlen(seite: Page, name: string): Promise<Record<string, number>> {
  return seite.evaluate(
    (dbName) =>
      new Promise<Record<string, number>>((ok, fehler) => {
        const anfrage = indexedDB.open(dbName);
        anfrage.onerror = () => fehler(anfrage.error);
        anfrage.onsuccess = () => {
          const d = anfrage.result;
          const tabellen = [...d.objectStoreNames];
          const tx = d.transaction(tabellen, "readonly");
          const ergebnis: Record<string, number> = {};
          for (const t of tabellen) {
            const c = tx.objectStore(t).count();
            c.onsuccess = () => (ergebnis[t] = c.result);
          }
          tx.oncomplete = () => {
            d.close();
            ok(ergebnis);
          };
        };
      }),
    name,
  );
}

/**
 * Records `data-theme` in `window.erstesTheme` when the first content after the inline theme
 * script is parsed: before any paint, hydration or other script.
 */
export async function themeBeimErstenInhalt(seite: Page): Promise<void> {
  await seite.addInitScript(() => {
    const w = window as unknown as { erstesTheme?: string | null };
    new MutationObserver((_m, beobachter) => {
      if (document.querySelector("body > script")?.nextElementSibling) {
        w.erstesTheme = document.documentElement.getAttribute("data-theme");
        beobachter.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  });
}
