// Runs inside the served plan page: a large data set with a plan, a booking elsewhere and the
// way to the repainted analysis.
import { bucheBestand } from "@/store/bestand";
import { datenbankErstellen, datenbankVerwenden, DB_DEMO } from "@/store/db";
import { planMitRegalen } from "./plan-fixture";

const TAG = 86_400_000;

export interface Umfang {
  artikel: number;
  orte: number;
  bewegungen: number;
  /** Days over which the movements are spread, the newest a minute old. */
  tage: number;
  regale: number;
}

async function fuellen(z: Umfang): Promise<{ imFenster: number }> {
  const d = datenbankErstellen(DB_DEMO);
  await d.open();
  const jetzt = Date.now();
  await d.sections.bulkAdd(
    ["Rohre", "Platten", "Eisen & Stahl", "Schrauben"].map((name, i) => ({
      name,
      farbe: ["#fbbf24", "#38bdf8", "#a78bfa", "#34d399"][i],
      createdAt: new Date(jetzt - 400 * TAG),
    })),
  );
  await d.articles.bulkAdd(
    Array.from({ length: z.artikel }, (_, i) => ({
      artikelnummer: `B-${i}`,
      name: `Artikel ${i}`,
      sectionId: (i % 4) + 1,
      menge: i % 50 === 0 ? 2 : 100,
      einheit: "Stück",
      mindestbestand: 5,
      lagerort: `Regal ${i % z.orte}.`,
      ekPreis: 3.5,
      vkPreis: 4.73,
      lieferant: "Lieferant " + (i % 30),
      gewicht: null,
      masse: "",
      bild: null,
      notiz: "",
      createdAt: new Date(jetzt - 400 * TAG),
      updatedAt: new Date(jetzt - 400 * TAG),
    })),
  );
  const typen = ["entnahme", "entnahme", "entnahme", "zugang", "korrektur"] as const;
  let imFenster = 0;
  for (let start = 0; start < z.bewegungen; start += 20_000) {
    const teil = Array.from({ length: Math.min(20_000, z.bewegungen - start) }, (_, k) => {
      const i = start + k;
      const alter = 60_000 + Math.floor((i / z.bewegungen) * z.tage * TAG);
      if (alter < 60 * TAG) imFenster += 1;
      return {
        articleId: (i % z.artikel) + 1,
        label: `B-${i % z.artikel} · Artikel ${i % z.artikel}`,
        einheit: "Stück",
        delta: i % 5 === 3 ? 5 : -1,
        neuerBestand: 100,
        typ: typen[i % 5],
        notiz: "",
        von: "",
        createdAt: new Date(jetzt - alter),
      };
    });
    await d.movements.bulkAdd(teil);
  }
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
