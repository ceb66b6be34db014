// CSV figures: import of 5,000 article rows into a fresh store, export of 200,000 movements.
// Run: npx vitest bench --run --config vitest.config.ts bench/csv.bench.ts
import { bench, describe } from "vitest";
import { artikelCsvImport, artikelCsvLesen, bewegungenCsvText } from "@/documents/csv";
import type { Bewegung } from "@/basis/typen";
import { frischeDb } from "../test/unit/hilfen";

const ZEILEN = 5_000;
const BEWEGUNGEN = 200_000;

function importText(): string {
  const zeilen = [
    "Artikelnummer;Name;Sektion;Menge;Einheit;Mindestbestand;Lagerort;EK-Preis;VK-Preis;Notiz",
  ];
  for (let i = 0; i < ZEILEN; i++) {
    zeilen.push(
      `B-${i};"Artikel ${i}; Variante";Sektion ${i % 12};${i % 50},5;Stück;5;R${i % 40};1,25;2,5;Notiz ${i}`,
    );
  }
  return "\uFEFF" + zeilen.join("\r\n");
}

function bewegungen(): Bewegung[] {
  const t0 = Date.UTC(2026, 0, 1);
  return Array.from({ length: BEWEGUNGEN }, (_, i) => ({
    id: BEWEGUNGEN - i,
    articleId: i % 20_000,
    label: `A-${i % 20_000} · Artikel ${i % 20_000}`,
    einheit: "Stück",
    delta: i % 3 === 0 ? -2.5 : 4,
    neuerBestand: 100 + (i % 17),
    typ: i % 3 === 0 ? "entnahme" : "zugang",
    notiz: i % 5 === 0 ? "Auftrag; A-7" : "",
    von: "Eva",
    createdAt: new Date(t0 - i * 60_000),
  }));
}

const text = importText();
const liste = bewegungen();

function zeigen(was: string, ms: number, groesse: string) {
  console.log(`${was}: ${ms.toFixed(0)} ms (${groesse})`);
}

describe("CSV", () => {
  bench(
    `read ${ZEILEN} article rows (parse only)`,
    () => {
      const t = performance.now();
      artikelCsvLesen(text);
      zeigen(
        "Lesen",
        performance.now() - t,
        `${ZEILEN} Zeilen, ${(text.length / 1024).toFixed(0)} KiB`,
      );
    },
    { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 },
  );

  bench(
    `import ${ZEILEN} article rows into an empty store (fake-indexeddb)`,
    async () => {
      frischeDb();
      const t = performance.now();
      const e = await artikelCsvImport(text);
      zeigen("Import", performance.now() - t, `${e.angelegt} Artikel angelegt`);
    },
    { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 },
  );

  bench(
    `export ${BEWEGUNGEN} movements`,
    () => {
      const t = performance.now();
      const csv = bewegungenCsvText(liste);
      zeigen(
        "Export",
        performance.now() - t,
        `${BEWEGUNGEN} Bewegungen, ${(csv.length / 1024 / 1024).toFixed(1)} MiB Text`,
      );
    },
    { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 },
  );
});
