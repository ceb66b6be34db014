// The route analysis alone, for node: 200 shelves, 20,000 articles, 200,000 movements.
import { artikelJeRegalname, berechneLaufweg } from "@/plan/laufweg";
import { planParsen } from "@/plan/lagerplan";
import { istKritisch } from "@/store/bestand";
import type { Artikel, Bewegung } from "@/basis/typen";
import { planMitRegalen } from "./plan-fixture";

export function laufwegMessen(
  regale: number,
  artikelZahl: number,
  bewegungen: number,
  runden: number,
  /** Whether the shelf mapping is computed once and kept, as the plan page does. */
  zuordnungBehalten = false,
) {
  const jetzt = Date.now();
  const artikel = Array.from(
    { length: artikelZahl },
    (_, i) =>
      ({ id: i + 1, lagerort: `Regal ${i % regale}.`, menge: 10, mindestbestand: 5 }) as Artikel,
  );
  const liste = Array.from(
    { length: bewegungen },
    (_, i) =>
      ({
        articleId: (i % artikelZahl) + 1,
        typ: i % 5 === 3 ? "zugang" : "entnahme",
        createdAt: new Date(jetzt - Math.floor((i / bewegungen) * 400 * 86_400_000)),
      }) as Bewegung,
  );
  const plan = planParsen(planMitRegalen(regale));
  const zuordnung = zuordnungBehalten
    ? artikelJeRegalname(
        artikel,
        plan.regale.map((r) => r.name),
      )
    : undefined;
  const zeiten: number[] = [];
  for (let r = 0; r < runden; r++) {
    const t0 = performance.now();
    berechneLaufweg(plan, artikel, liste, istKritisch, zuordnung);
    zeiten.push(performance.now() - t0);
  }
  return zeiten.sort((a, b) => a - b);
}
