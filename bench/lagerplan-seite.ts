// Runs inside the served plan page: a large data set with a plan, a booking elsewhere and the
// way to the repainted analysis.
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";
import { bestandFuellen, type Bestandsumfang } from "./bestand-fixture";
import { planMitRegalen } from "./plan-fixture";

export interface Umfang extends Bestandsumfang {
  regale: number;
}

async function fuellen(z: Umfang): Promise<{ imFenster: number }> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const imFenster = await bestandFuellen(d, z);
  await d.meta.put({ key: "lagerplan", wert: planMitRegalen(z.regale) });
  d.close();
  return { imFenster };
}

async function planSetzen(regale: number): Promise<void> {
  const d = datenbankErstellen(DB_DEMO);
  await d.meta.put({ key: "lagerplan", wert: planMitRegalen(regale) });
  d.close();
}

/**
 * Books one withdrawal on an article of shelf "Regal 0." through a database object of its own,
 * as another page would, and waits until the page shows the shelf's new access count.
 */
async function buchenBisAnalyse(): Promise<{ dom: number; bild: number }> {
  datenbankVerwenden(datenbankErstellen(DB_DEMO));
  const regal = () => document.querySelector('[title^="Regal 0. · "]')?.getAttribute("title");
  const vorher = regal();
  await bucheBestand(1, -1, "entnahme", "bench");
  const t0 = performance.now();
  let dom = 0;
  await new Promise<void>((ok) => {
    const beobachter = new MutationObserver(() => {
      if (regal() !== vorher) {
        dom = performance.now() - t0;
        beobachter.disconnect();
        ok();
      }
    });
    beobachter.observe(document.body, { subtree: true, attributes: true, childList: true });
  });
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  return { dom, bild: performance.now() - t0 };
}

Object.assign(window, { benchPlan: { fuellen, planSetzen, buchenBisAnalyse } });
