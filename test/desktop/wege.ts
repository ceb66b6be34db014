// Small shared steps of the desktop roads.
import type { Programm } from "./programm";

/** Demo mode on this device: the frame fills the sample data once, then shows `pfad`. */
export async function demoStarten(p: Programm, pfad: string): Promise<void> {
  await p.bis(async () => (await p.browser.getUrl()).startsWith("norvelta://"), "die erste Seite");
  await p.browser.execute(() => localStorage.setItem("norvelta.demo", "1"));
  await p.oeffnen(pfad);
  await p.bis(() => p.speicher("norvelta.demoGefuellt"), "die Beispieldaten");
}
