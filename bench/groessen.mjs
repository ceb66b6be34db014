// The data-set sizes of the page benchmarks, and the figures they keep for the summary table.
// `make bench` measures the normal size; with BENCH_GROSS=1 it measures the stretch size as
// well, so the growth of each cost shows beside it.
import { appendFileSync } from "node:fs";

export const GROESSEN = {
  normal: { artikel: 20_000, bewegungen: 200_000, auftraege: 5_000, werkzeuge: 500, regale: 200 },
  gross: { artikel: 50_000, bewegungen: 1_000_000, auftraege: 5_000, werkzeuge: 500, regale: 200 },
};

/** The size this run measures: BENCH_GROESSE names it ("normal" unless set). */
export function groesse() {
  const name = process.env.BENCH_GROESSE || "normal";
  if (!(name in GROESSEN)) throw new Error(`BENCH_GROESSE: unbekannte Größe ${name}`);
  return { name, ...GROESSEN[name] };
}

/**
 * The articles and movements of a benchmark that also takes BENCH_ARTIKEL and BENCH_BEWEGUNGEN:
 * those when set, else the ones of the size this run measures.
 */
export function seitenGroesse() {
  const g = groesse();
  return {
    ...g,
    artikel: Number(process.env.BENCH_ARTIKEL ?? g.artikel),
    bewegungen: Number(process.env.BENCH_BEWEGUNGEN ?? g.bewegungen),
  };
}

/**
 * Keeps a page figure of a benchmark sized by `seitenGroesse`: as one of this run's size, unless
 * BENCH_ARTIKEL or BENCH_BEWEGUNGEN chose a size of their own.
 */
export function festhaltenSeite(schluessel, wert) {
  if (process.env.BENCH_ARTIKEL || process.env.BENCH_BEWEGUNGEN) return;
  festhalten(groesse().name, schluessel, wert);
}

/**
 * Keeps one figure for the summary table, when the Makefile names a file for them. A run at
 * another size than `name` keeps nothing: its figures would stand in the wrong column.
 */
export function festhalten(name, schluessel, wert) {
  const datei = process.env.BENCH_ERGEBNIS;
  if (!datei || name !== groesse().name) return;
  appendFileSync(datei, JSON.stringify({ groesse: name, schluessel, wert }) + "\n");
}
