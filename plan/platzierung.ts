// Placing and editing the elements of the plan: the free-place rule of the automatic tools, the
// two tools themselves, the size buttons and the drag rule of the 2D editor. Every function
// returns a new plan and leaves the one it was given alone.
import {
  rasterBreite,
  rasterHoehe,
  regaleAusLagerorten,
  type Lagerplan,
  type Regal,
} from "./lagerplan";

export interface Rechteck {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The selectable elements of the plan; a section area is named by its section's id. */
export type PlanElement =
  { art: "sektion"; id: number } | { art: "regal"; id: string } | { art: "tor" };

/** Pixels per cell in the 2D editor. */
export const ZELLE_2D = 52;

function ueberlappt(a: Rechteck, b: Rechteck): boolean {
  return a.x < b.x + b.w && a.x + a.w > b.x && a.y < b.y + b.h && a.y + a.h > b.y;
}

/**
 * The first place, row by row, where a w × h rectangle overlaps nothing on the plan: section
 * areas (also of deleted sections), shelves and the gate as one cell. A full grid gives (0, 0).
 */
export function freiePosition(plan: Lagerplan, w = 4, h = 2): Rechteck {
  const belegt: Rechteck[] = [...Object.values(plan.sektionen), ...plan.regale];
  if (plan.tor) belegt.push({ x: plan.tor.x, y: plan.tor.y, w: 1, h: 1 });
  for (let y = 0; y <= rasterHoehe - h; y++) {
    for (let x = 0; x <= rasterBreite - w; x++) {
      const kandidat = { x, y, w, h };
      if (!belegt.some((r) => ueberlappt(kandidat, r))) return kandidat;
    }
  }
  return { x: 0, y: 0, w, h };
}

/**
 * "Regale aus Lagerorten": a 2 × 1 shelf for every storage place that no shelf bears as its
 * name, each placed against those placed before it; null when there is no new place.
 */
export function regaleAusLagerortenPlatzieren(
  plan: Lagerplan,
  artikel: readonly { lagerort: string }[],
): Lagerplan | null {
  const neu = regaleAusLagerorten(artikel, plan.regale);
  if (neu.length === 0) return null;
  let ergebnis = plan;
  for (const regal of neu) {
    const { x, y } = freiePosition(ergebnis, 2, 1);
    ergebnis = { ...ergebnis, regale: [...ergebnis.regale, { ...regal, x, y }] };
  }
  return ergebnis;
}

/** "Sektionen anordnen": the area map is emptied, then every section gets a 4 × 2 area. */
export function sektionenAnordnen(
  plan: Lagerplan,
  sektionen: readonly { id: number }[],
): Lagerplan {
  let ergebnis: Lagerplan = { ...plan, sektionen: {} };
  for (const s of sektionen) {
    const flaeche = freiePosition(ergebnis);
    ergebnis = { ...ergebnis, sektionen: { ...ergebnis.sektionen, [String(s.id)]: flaeche } };
  }
  return ergebnis;
}

/** A new 2 × 1 shelf at the first free place; `jetzt` gives its id. */
export function regalHinzufuegen(plan: Lagerplan, name: string, jetzt = Date.now()): Lagerplan {
  const { x, y } = freiePosition(plan, 2, 1);
  const regal: Regal = { id: "r" + jetzt.toString(36), name, x, y, w: 2, h: 1 };
  return { ...plan, regale: [...plan.regale, regal] };
}

export function torPlatzieren(plan: Lagerplan): Lagerplan {
  const { x, y } = freiePosition(plan, 1, 1);
  return { ...plan, tor: { x, y } };
}

/** The element's rectangle on the plan (the gate as one cell); null when it is gone. */
export function elementRechteck(plan: Lagerplan, element: PlanElement): Rechteck | null {
  if (element.art === "tor") return plan.tor ? { ...plan.tor, w: 1, h: 1 } : null;
  if (element.art === "regal") return plan.regale.find((r) => r.id === element.id) ?? null;
  return plan.sektionen[String(element.id)] ?? null;
}

/** The element with `teil` laid over it; the plan itself when the element is gone. */
function elementAendern(plan: Lagerplan, element: PlanElement, teil: Partial<Rechteck>): Lagerplan {
  if (element.art === "tor") {
    if (!plan.tor) return plan;
    return { ...plan, tor: { ...plan.tor, x: teil.x ?? plan.tor.x, y: teil.y ?? plan.tor.y } };
  }
  if (element.art === "regal") {
    if (!plan.regale.some((r) => r.id === element.id)) return plan;
    return {
      ...plan,
      regale: plan.regale.map((r) => (r.id === element.id ? { ...r, ...teil } : r)),
    };
  }
  const key = String(element.id);
  const flaeche = plan.sektionen[key];
  if (!flaeche) return plan;
  return { ...plan, sektionen: { ...plan.sektionen, [key]: { ...flaeche, ...teil } } };
}

/**
 * A size button: width and height change by the given steps, the position stays, and the size
 * is held inside the grid; section areas stay at least 2 wide, everything at least 1.
 */
export function groesseAendern(
  plan: Lagerplan,
  element: PlanElement,
  breite: number,
  hoehe: number,
): Lagerplan {
  const r = elementRechteck(plan, element);
  if (!r || element.art === "tor") return plan;
  const minBreite = element.art === "sektion" ? 2 : 1;
  return elementAendern(plan, element, {
    w: Math.max(minBreite, Math.min(rasterBreite - r.x, r.w + breite)),
    h: Math.max(1, Math.min(rasterHoehe - r.y, r.h + hoehe)),
  });
}

/** The grid line nearest to a pixel offset from the grid's corner. */
export function rasterPunkt(px: number): number {
  return Math.round(px / ZELLE_2D);
}

/** Where a dragged w × h element goes: the grid point minus the grab offset, inside the grid. */
export function zugZiel(
  punkt: { x: number; y: number },
  griff: { x: number; y: number },
  w: number,
  h: number,
): { x: number; y: number } {
  return {
    x: Math.max(0, Math.min(rasterBreite - w, punkt.x - griff.x)),
    y: Math.max(0, Math.min(rasterHoehe - h, punkt.y - griff.y)),
  };
}

/** The element moved to (x, y); the plan itself when it is there already or gone. */
export function elementVerschieben(
  plan: Lagerplan,
  element: PlanElement,
  x: number,
  y: number,
): Lagerplan {
  const r = elementRechteck(plan, element);
  if (!r || (r.x === x && r.y === y)) return plan;
  return elementAendern(plan, element, { x, y });
}

/** Removes a shelf or the gate; section areas leave only through "Sektionen anordnen". */
export function elementEntfernen(plan: Lagerplan, element: PlanElement): Lagerplan {
  if (element.art === "tor") return { ...plan, tor: null };
  if (element.art === "regal")
    return { ...plan, regale: plan.regale.filter((r) => r.id !== element.id) };
  return plan;
}

export function regalUmbenennen(plan: Lagerplan, id: string, name: string): Lagerplan {
  if (!plan.regale.some((r) => r.id === id)) return plan;
  return { ...plan, regale: plan.regale.map((r) => (r.id === id ? { ...r, name } : r)) };
}
