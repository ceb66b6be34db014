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
            if (document.readyState !== "complete" || !document.body.innerText.trim()) {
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
