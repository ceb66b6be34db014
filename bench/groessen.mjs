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
 * Keeps a figure of a benchmark that sizes its data set by BENCH_ARTIKEL and the like: as one of
 * the normal size unless those were set.
 */
export function festhaltenNormal(schluessel, wert) {
  if (process.env.BENCH_ARTIKEL || process.env.BENCH_BEWEGUNGEN) return;
  festhalten("normal", schluessel, wert);
}

/** Keeps one figure for the summary table, when the Makefile names a file for them. */
export function festhalten(name, schluessel, wert) {
  const datei = process.env.BENCH_ERGEBNIS;
  if (!datei) return;
  appendFileSync(datei, JSON.stringify({ groesse: name, schluessel, wert }) + "\n");
}
