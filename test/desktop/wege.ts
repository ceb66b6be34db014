// Small shared steps of the desktop roads.
import type { Programm } from "./programm";

/** The page shown has loaded, drawn its content and gone idle without moving on: the moment a
 * user's first click comes. Live queries that it started while mounting have had their turn. */
export async function seiteRuhig(p: Programm): Promise<void> {
  await p.bis(async () => {
    const vorher = await p.browser.getUrl();
    if (!vorher.startsWith("norvelta://")) return false;
    const ruhig = await p.browser
      .execute(
        () =>
          new Promise<boolean>((fertig) => {
            if (
              document.readyState !== "complete" ||
              document.documentElement.dataset.bereit === "nein" ||
              !document.body.innerText.trim()
            ) {
              fertig(false);
              return;
            }
            const danach = () => fertig(true);
            if (typeof requestIdleCallback === "function")
              requestIdleCallback(danach, { timeout: 2000 });
            else setTimeout(danach, 100);
          }),
      )
      // A page load in between ends the script: not idle yet.
      .catch(() => false);
    return ruhig && (await p.browser.getUrl()) === vorher;
  }, "eine fertig geladene, ruhige Seite");
}

/** Demo mode on this device: the frame fills the sample data (14 articles with their history)
 * once; this waits until it is complete, so that no page load cuts it short. */
export async function demoStarten(p: Programm, pfad: string): Promise<void> {
  await seiteRuhig(p);
  await p.browser.execute(() => localStorage.setItem("norvelta.demo", "1"));
  await p.oeffnen(pfad);
  await p.bis(() => p.speicher("norvelta.demoGefuellt"), "den Beginn der Beispieldaten");
  await p.bis(async () => {
    const bewegungen = (await p.tabelle("norvelta-demo", "movements")).length;
    return (await p.tabelle("norvelta-demo", "articles")).length === 14 && bewegungen > 14;
  }, "die vollständigen Beispieldaten");
}

/** Sets the program window's outer size and waits until the page has taken it. */
export async function fensterGroesse(p: Programm, breite: number, hoehe: number): Promise<void> {
  await p.browser.setWindowSize(breite, hoehe);
  await p.bis(
    async () => (await p.browser.execute(() => innerWidth)) === breite,
    `eine Seite von ${breite} px Breite`,
  );
}

/**
 * The names of the buttons in the first table row holding `text` that can be clicked where they
 * are once the row has been brought up or down into view (never sideways): inside the window and
 * not hidden by the table's scrolling or anything above them.
 */
export function knoepfeInSicht(p: Programm, text: string): Promise<string[]> {
  return p.browser.execute((text) => {
    const zeile = Array.from(document.querySelectorAll("tbody tr")).find((tr) =>
      (tr.textContent ?? "").includes(text),
    );
    if (!zeile) return [];
    zeile.scrollIntoView({ block: "center", inline: "start" });
    return Array.from(zeile.querySelectorAll("button"))
      .filter((b) => {
        const r = b.getBoundingClientRect();
        const x = r.left + r.width / 2;
        const y = r.top + r.height / 2;
        if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return false;
        return b.contains(document.elementFromPoint(x, y));
      })
      .map((b) => (b.getAttribute("aria-label") ?? b.textContent ?? "").trim());
  }, text);
}

/** How far the page and every scrolled box on it are scrolled sideways, added up. */
export function seitwaertsGerollt(p: Programm): Promise<number> {
  return p.browser.execute(
    () =>
      scrollX + Array.from(document.querySelectorAll("*")).reduce((s, el) => s + el.scrollLeft, 0),
  );
}

/** The height the sideways scrollbar of the scrolled box around the first table takes. */
export function tabellenLeiste(p: Programm): Promise<number> {
  return p.browser.execute(() => {
    const rahmen = document.querySelector("table")!.parentElement!;
    const rand = parseFloat(getComputedStyle(rahmen).borderTopWidth) * 2;
    return rahmen.offsetHeight - rahmen.clientHeight - rand;
  });
}
