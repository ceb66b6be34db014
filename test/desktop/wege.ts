// Small shared steps of the desktop roads.
import type { Programm } from "./programm";

/** Demo mode on this device: the frame fills the sample data (14 articles with their history)
 * once; this waits until it is complete, so that no page load cuts it short. */
export async function demoStarten(p: Programm, pfad: string): Promise<void> {
  await p.bis(async () => (await p.browser.getUrl()).startsWith("norvelta://"), "die erste Seite");
  await p.browser.execute(() => localStorage.setItem("norvelta.demo", "1"));
  await p.oeffnen(pfad);
  await p.bis(() => p.speicher("norvelta.demoGefuellt"), "den Beginn der Beispieldaten");
  await p.bis(async () => {
    const bewegungen = (await p.tabelle("norvelta-demo", "movements")).length;
    return (await p.tabelle("norvelta-demo", "articles")).length === 14 && bewegungen > 14;
  }, "die vollständigen Beispieldaten");
}
