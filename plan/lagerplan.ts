// The warehouse plan: a floor plan of the hall on a fixed grid, stored as one JSON text in
// meta "lagerplan". Articles are not placed one by one: an article lies on a shelf when its
// storage place contains the shelf's name.

export const rasterBreite = 22;
export const rasterHoehe = 12;

export interface SektionFlaeche {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Regal {
  id: string;
  name: string;
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface Tor {
  x: number;
  y: number;
}

export interface Lagerplan {
  version: 2;
  /** Key: a section id written as decimal text. */
  sektionen: Record<string, SektionFlaeche>;
  /** Order matters: the first matching shelf wins, and the views draw in this order. */
  regale: Regal[];
  tor: Tor | null;
}

export function leererPlan(): Lagerplan {
  return { version: 2, sektionen: {}, regale: [], tor: null };
}

/** The stored form: the whole record as JSON without indentation. */
export function planText(plan: Lagerplan): string {
  return JSON.stringify(plan);
}

function istObjekt(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

function zahlOder(v: unknown, ersatz: number): number {
  return typeof v === "number" && Number.isFinite(v) ? v : ersatz;
}

function textOder(v: unknown): string {
  if (typeof v === "string") return v;
  return v === null || v === undefined ? "" : String(v);
}

// Repair only what would crash the pages (wrong container types, non-numeric coordinates,
// missing texts); well-formed values keep their identity and every unknown field.
function flaecheReparieren(v: unknown): SektionFlaeche | null {
  if (!istObjekt(v)) return null;
  const ok = ["x", "y", "w", "h"].every((k) => typeof v[k] === "number" && Number.isFinite(v[k]));
  if (ok) return v as unknown as SektionFlaeche;
  return {
    ...v,
    x: zahlOder(v.x, 0),
    y: zahlOder(v.y, 0),
    w: zahlOder(v.w, 2),
    h: zahlOder(v.h, 1),
  };
}

function sektionenReparieren(v: unknown): Record<string, SektionFlaeche> {
  if (!istObjekt(v)) return {};
  let geaendert = false;
  const aus: Record<string, SektionFlaeche> = {};
  for (const [k, f] of Object.entries(v)) {
    const r = flaecheReparieren(f);
    if (r !== f) geaendert = true;
    if (r) aus[k] = r;
  }
  return geaendert ? aus : (v as Record<string, SektionFlaeche>);
}

function regalReparieren(v: unknown): Regal | null {
  if (!istObjekt(v)) return null;
  const zahlenOk = ["x", "y", "w", "h"].every(
    (k) => typeof v[k] === "number" && Number.isFinite(v[k]),
  );
  if (zahlenOk && typeof v.id === "string" && typeof v.name === "string") {
    return v as unknown as Regal;
  }
  return {
    ...v,
    id: textOder(v.id),
    name: textOder(v.name),
    x: zahlOder(v.x, 0),
    y: zahlOder(v.y, 0),
    w: zahlOder(v.w, 1),
    h: zahlOder(v.h, 1),
  };
}

function regaleReparieren(v: unknown): Regal[] {
  if (!Array.isArray(v)) return [];
  let geaendert = false;
  const aus: Regal[] = [];
  for (const r of v) {
    const neu = regalReparieren(r);
    if (neu !== r) geaendert = true;
    if (neu) aus.push(neu);
  }
  return geaendert ? aus : v;
}

// A gate at a guessed cell would silently falsify every walking distance: no gate instead.
function torReparieren(v: unknown): Tor | null {
  if (!istObjekt(v)) return null;
  return typeof v.x === "number" &&
    Number.isFinite(v.x) &&
    typeof v.y === "number" &&
    Number.isFinite(v.y)
    ? (v as unknown as Tor)
    : null;
}

/** Reads the stored text; never fails. Version 1 stored nothing but the area map. */
export function planParsen(text: string | null | undefined): Lagerplan {
  if (!text) return leererPlan();
  let wert: unknown;
  try {
    wert = JSON.parse(text);
  } catch {
    return leererPlan();
  }
  if (istObjekt(wert) && wert.version === 2) {
    return {
      ...leererPlan(),
      ...wert,
      version: 2,
      sektionen: sektionenReparieren(wert.sektionen),
      regale: regaleReparieren(wert.regale),
      tor: torReparieren(wert.tor),
    };
  }
  return { ...leererPlan(), sektionen: sektionenReparieren(wert) };
}

/** A storage place or shelf name as the shelf rule compares it: trimmed and lower-cased. */
export function ortSchluessel(text: unknown): string {
  return textOder(text).trim().toLowerCase();
}

/** Whether the article lies on the shelf: its trimmed, lower-cased place contains the name. */
export function artikelImRegal(artikel: { lagerort: string }, regal: { name: string }): boolean {
  const ort = ortSchluessel(artikel.lagerort);
  const name = ortSchluessel(regal.name);
  return ort !== "" && name !== "" && ort.includes(name);
}

const MAX_NEUE_REGALE = 40;

/** New, not yet placed shelves for the storage places that no shelf bears as its name. */
export function regaleAusLagerorten(
  artikel: readonly { lagerort: string }[],
  regale: readonly Regal[],
): Regal[] {
  const bekannt = new Set(regale.map((r) => textOder(r.name).toLowerCase()));
  const orte: string[] = [];
  const gesehen = new Set<string>();
  for (const a of artikel) {
    const ort = textOder(a.lagerort).trim();
    if (!ort || gesehen.has(ort)) continue;
    gesehen.add(ort);
    orte.push(ort);
  }
  const zeit = Date.now().toString(36);
  return orte
    .filter((o) => !bekannt.has(o.toLowerCase()))
    .slice(0, MAX_NEUE_REGALE)
    .map((name, i) => ({ id: "r" + zeit + i, name, x: 0, y: 0, w: 2, h: 1 }));
}
