// Walking routes over the plan: minutes a month spent walking from the gate to the shelves
// (from the real withdrawals of 60 days) and the search for the shelf of an article.
import type { Artikel, Bewegung } from "@/basis/typen";
import { zeitMs } from "@/basis/zeit";
import { artikelImRegal, ortSchluessel, type Lagerplan, type Regal } from "./lagerplan";

export interface RegalStatistik {
  regal: Regal;
  artikelAnzahl: number;
  kritisch: number;
  zugriffe60Tage: number;
  distanzMeter: number;
  minutenProMonat: number;
}

export interface TauschVorschlag {
  /** The busier shelf, whose contents should move nearer to the gate. */
  von: Regal;
  nach: Regal;
  ersparnisMinutenProMonat: number;
}

export interface LaufwegAnalyse {
  stats: RegalStatistik[];
  minutenProMonat: number;
  vorschlag: TauschVorschlag | null;
}

export interface PlanPunkt {
  x: number;
  y: number;
}

export interface PlanTreffer {
  regal: Regal;
  gefunden: string;
  distanzMeter: number | null;
  weg: [PlanPunkt, PlanPunkt, PlanPunkt] | null;
}

const FENSTER_MS = 60 * 86_400_000;
const METER_PRO_MINUTE = 66;
const MIN_ERSPARNIS = 5;

/** One decimal; an exact half goes up (Math.round rounds halves towards +∞). */
export function runde1(v: number): number {
  return Math.round(10 * v) / 10;
}

/** Minutes a month for a accesses a month at d metres, there and back. */
function gehzeit(a: number, d: number): number {
  return (2 * a * d) / METER_PRO_MINUTE;
}

type ArtikelTeil = Pick<Artikel, "id" | "lagerort" | "menge" | "mindestbestand">;
type BewegungTeil = Pick<Bewegung, "articleId" | "typ" | "createdAt">;

/**
 * For every shelf name, the positions in `artikel` of the articles that lie on a shelf of that
 * name (`artikelImRegal`), in article order. Depends only on the articles and the names, so a
 * page can keep it while shelves are moved.
 */
export function artikelJeRegalname(
  artikel: readonly Pick<Artikel, "lagerort">[],
  namen: readonly string[],
): Map<string, number[]> {
  if (namen.length === 0) return new Map();
  const eigene = [...new Set(namen)];
  const normal = eigene.map((n) => ortSchluessel(n));
  const ergebnis = new Map<string, number[]>(eigene.map((n) => [n, []]));
  const listen = eigene.map((n) => ergebnis.get(n) as number[]);
  // Each distinct place is tested against the names once: many articles share a place, so a
  // large stock costs places × names tests rather than articles × names.
  const namenJeOrt = new Map<string, number[]>();
  for (let i = 0; i < artikel.length; i++) {
    const ort = ortSchluessel(artikel[i].lagerort);
    if (ort === "") continue;
    let treffer = namenJeOrt.get(ort);
    if (!treffer) {
      treffer = [];
      for (let k = 0; k < normal.length; k++) {
        if (normal[k] !== "" && ort.includes(normal[k])) treffer.push(k);
      }
      namenJeOrt.set(ort, treffer);
    }
    for (const k of treffer) listen[k].push(i);
  }
  return ergebnis;
}

/** Whether two article lists give the same shelf mapping: same records or the same places. */
export function gleicheLagerorte(
  vorher: readonly Pick<Artikel, "id" | "lagerort">[],
  jetzt: readonly Pick<Artikel, "id" | "lagerort">[],
): boolean {
  // The usual case on a drag or a redraw: the same list, not worth a walk over every article.
  if (vorher === jetzt) return true;
  if (vorher.length !== jetzt.length) return false;
  for (let i = 0; i < jetzt.length; i++) {
    const a = vorher[i];
    const b = jetzt[i];
    if (a !== b && (a.id !== b.id || a.lagerort !== b.lagerort)) return false;
  }
  return true;
}

export interface RegalZahl {
  artikelAnzahl: number;
  kritisch: number;
  zugriffe60Tage: number;
}

/** What the analysis counts per shelf name; independent of where the shelves stand. */
export interface RegalZahlen {
  jeName: Map<string, RegalZahl>;
  /** Until this time (ms) the counts hold: then the oldest counted withdrawal leaves the window. */
  gueltigBis: number;
}

/**
 * Articles, critical articles and withdrawals of the last 60 days for every shelf name, at the
 * time `jetzt`. `zuordnung` may carry `artikelJeRegalname` of these articles for (at least)
 * these names; without it, it is computed here.
 */
export function regalZahlen(
  namen: readonly string[],
  artikel: readonly ArtikelTeil[],
  bewegungen: readonly BewegungTeil[],
  istKritisch: (a: ArtikelTeil) => boolean,
  zuordnung?: ReadonlyMap<string, readonly number[]>,
  jetzt = Date.now(),
): RegalZahlen {
  const start = jetzt - FENSTER_MS;
  // Accesses count bookings, not quantities: each withdrawal is one walk.
  const zugriffe = new Map<number, number>();
  let aeltester = Infinity;
  for (const b of bewegungen) {
    if (b.typ !== "entnahme") continue;
    const t = zeitMs(b.createdAt);
    if (t < start) continue;
    if (t < aeltester) aeltester = t;
    zugriffe.set(b.articleId, (zugriffe.get(b.articleId) ?? 0) + 1);
  }
  const zu = zuordnung ?? artikelJeRegalname(artikel, namen);
  const jeName = new Map<string, RegalZahl>();
  for (const name of namen) {
    if (jeName.has(name)) continue;
    const z: RegalZahl = { artikelAnzahl: 0, kritisch: 0, zugriffe60Tage: 0 };
    for (const i of zu.get(name) ?? []) {
      const a = artikel[i];
      z.artikelAnzahl += 1;
      if (istKritisch(a)) z.kritisch += 1;
      z.zugriffe60Tage += zugriffe.get(a.id) ?? 0;
    }
    jeName.set(name, z);
  }
  return { jeName, gueltigBis: aeltester + FENSTER_MS };
}

/**
 * `zuordnung` may carry `artikelJeRegalname` of these articles for (at least) the plan's shelf
 * names; without it, it is computed here.
 */
export function berechneLaufweg(
  plan: Lagerplan,
  artikel: readonly ArtikelTeil[],
  bewegungen: readonly BewegungTeil[],
  istKritisch: (a: ArtikelTeil) => boolean,
  zuordnung?: ReadonlyMap<string, readonly number[]>,
): LaufwegAnalyse | null {
  if (!plan.tor || plan.regale.length === 0) return null;
  const namen = plan.regale.map((r) => r.name);
  return laufwegAus(plan, regalZahlen(namen, artikel, bewegungen, istKritisch, zuordnung));
}

/** The analysis from counts that hold for the plan's shelf names; null without gate or shelves. */
export function laufwegAus(plan: Lagerplan, zahlen: RegalZahlen): LaufwegAnalyse | null {
  if (!plan.tor || plan.regale.length === 0) return null;
  const gx = plan.tor.x + 0.5;
  const gy = plan.tor.y + 0.5;
  const zeilen: RegalStatistik[] = plan.regale.map((regal) => {
    const z = zahlen.jeName.get(regal.name) ?? { artikelAnzahl: 0, kritisch: 0, zugriffe60Tage: 0 };
    const summe = z.zugriffe60Tage;
    const d = Math.hypot(regal.x + regal.w / 2 - gx, regal.y + regal.h / 2 - gy);
    return {
      regal,
      artikelAnzahl: z.artikelAnzahl,
      kritisch: z.kritisch,
      zugriffe60Tage: summe,
      distanzMeter: runde1(d),
      minutenProMonat: runde1(gehzeit(summe / 2, d)),
    };
  });

  let gesamt = 0;
  for (const z of zeilen) gesamt += z.minutenProMonat;

  let bester: TauschVorschlag | null = null;
  let besteErsparnis = 0;
  for (let i = 0; i < zeilen.length; i++) {
    const a = zeilen[i];
    for (let j = i + 1; j < zeilen.length; j++) {
      const b = zeilen[j];
      const za = a.zugriffe60Tage / 2;
      const zb = b.zugriffe60Tage / 2;
      const s =
        gehzeit(za, a.distanzMeter) +
        gehzeit(zb, b.distanzMeter) -
        (gehzeit(za, b.distanzMeter) + gehzeit(zb, a.distanzMeter));
      if (s > besteErsparnis) {
        besteErsparnis = s;
        const aVorn = a.zugriffe60Tage > b.zugriffe60Tage;
        bester = {
          von: aVorn ? a.regal : b.regal,
          nach: aVorn ? b.regal : a.regal,
          ersparnisMinutenProMonat: runde1(s),
        };
      }
    }
  }

  // Array.prototype.sort is stable: equal counts keep the plan's order.
  const stats = [...zeilen].sort((x, y) => y.zugriffe60Tage - x.zugriffe60Tage);
  return {
    stats,
    minutenProMonat: runde1(gesamt),
    vorschlag: bester && bester.ersparnisMinutenProMonat >= MIN_ERSPARNIS ? bester : null,
  };
}

/** The shelf of the first matching article, else the first shelf bearing the text. */
export function sucheImPlan(
  text: string,
  plan: Lagerplan,
  artikel: readonly Pick<Artikel, "name" | "artikelnummer" | "lagerort">[],
): PlanTreffer | null {
  const q = text.trim().toLowerCase();
  if (q.length < 2 || plan.regale.length === 0) return null;

  let regal: Regal | undefined;
  let gefunden = "";
  const a = artikel.find(
    (x) =>
      String(x.name ?? "")
        .toLowerCase()
        .includes(q) ||
      String(x.artikelnummer ?? "")
        .toLowerCase()
        .includes(q),
  );
  if (a) {
    regal = plan.regale.find((r) => artikelImRegal(a, r));
    gefunden = a.name;
  }
  if (!regal) {
    regal = plan.regale.find((r) => r.name.toLowerCase().includes(q));
    if (!regal) return null;
    gefunden = regal.name;
  }

  if (!plan.tor) return { regal, gefunden, distanzMeter: null, weg: null };
  const g = { x: plan.tor.x + 0.5, y: plan.tor.y + 0.5 };
  const c = { x: regal.x + regal.w / 2, y: regal.y + regal.h / 2 };
  return {
    regal,
    gefunden,
    distanzMeter: runde1(Math.abs(c.x - g.x) + Math.abs(c.y - g.y)),
    weg: [g, { x: c.x, y: g.y }, c],
  };
}
