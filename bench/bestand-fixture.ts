// A large stock for the page benchmarks: four sections, articles spread over numbered storage
// places ("Regal i."), and movements spread evenly back in time, the newest a minute old.
import type { NorveltaDB } from "@/store/db";

const TAG = 86_400_000;

export interface Bestandsumfang {
  artikel: number;
  /** Article i lies at "Regal (i mod orte).". */
  orte: number;
  bewegungen: number;
  /** Days over which the movements are spread. */
  tage: number;
}

/** Fills the open database; answers how many movements lie within the last 60 days. */
export async function bestandFuellen(d: NorveltaDB, z: Bestandsumfang): Promise<number> {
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
      preisHistorie: [{ datum: new Date(jetzt - 300 * TAG).toISOString(), ekPreis: 3.5 }],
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
  return imFenster;
}

/** Adds `anzahl` withdrawals over the first `artikel` articles, one a minute back from `jetzt`. */
export async function entnahmenFuellen(
  d: NorveltaDB,
  anzahl: number,
  artikel: number,
  jetzt: number,
): Promise<void> {
  for (let start = 0; start < anzahl; start += 20_000) {
    await d.movements.bulkAdd(
      Array.from({ length: Math.min(20_000, anzahl - start) }, (_, k) => {
        const i = start + k;
        return {
          articleId: (i % artikel) + 1,
          label: "x",
          einheit: "Stück",
          delta: -1,
          neuerBestand: 10,
          typ: "entnahme" as const,
          notiz: "",
          von: "",
          createdAt: new Date(jetzt - (anzahl - i) * 60_000),
        };
      }),
    );
  }
}
