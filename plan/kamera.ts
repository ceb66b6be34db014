// The camera of the 3D hall: a tilt about the floor's horizontal axis, a turn about the axis
// standing on the floor (both in degrees) and a zoom factor, with the rules of its controls.

export interface Kamera {
  neigung: number;
  drehung: number;
  zoom: number;
}

export interface KameraVorgabe extends Kamera {
  name: string;
  titel: string;
}

export const KAMERA_VORGABEN: readonly KameraVorgabe[] = [
  { name: "Schräg", titel: "Standard-Blick", neigung: 55, drehung: -45, zoom: 0.72 },
  { name: "Von oben", titel: "Draufsicht", neigung: 82, drehung: 0, zoom: 0.68 },
  { name: "Von der Seite", titel: "Flacher Seitenblick", neigung: 22, drehung: -45, zoom: 0.8 },
];

export const START_KAMERA: Kamera = kameraAus(KAMERA_VORGABEN[0]);

export function kameraAus({ neigung, drehung, zoom }: Kamera): Kamera {
  return { neigung, drehung, zoom };
}

const ZOOM_MIN = 0.45;
const ZOOM_MAX = 1.5;
const NEIGUNG_MIN = 12;
const NEIGUNG_MAX = 86;
/** The tilts a released drag settles on; the earlier one wins a tie. */
const NEIGUNG_STUFEN = [22, 55, 82];
/** Pixels of pointer travel (|dx| + |dy|) beyond which a press counts as a turning drag. */
export const ZUG_SCHWELLE = 4;
/** How long shelf clicks are ignored after a turning drag was released. */
export const KLICKSPERRE_MS = 200;

const begrenzt = (v: number, min: number, max: number) => Math.min(max, Math.max(min, v));

/** The nearest multiple of 45°; halves go up. Never −0. */
export function einrasten(winkel: number): number {
  return 45 * Math.round(winkel / 45) + 0;
}

export function naechsteNeigung(neigung: number): number {
  let beste = NEIGUNG_STUFEN[0];
  for (const s of NEIGUNG_STUFEN) {
    if (Math.abs(s - neigung) < Math.abs(beste - neigung)) beste = s;
  }
  return beste;
}

/** A quarter turn button: −1 to the left, +1 to the right, 45° from the snapped turn. */
export function vierteldrehung(k: Kamera, richtung: -1 | 1): Kamera {
  return { ...k, drehung: einrasten(k.drehung) + richtung * 45 };
}

export function hineinZoomen(k: Kamera): Kamera {
  return { ...k, zoom: Math.min(ZOOM_MAX, k.zoom * 1.15) };
}

export function herausZoomen(k: Kamera): Kamera {
  return { ...k, zoom: Math.max(ZOOM_MIN, k.zoom / 1.15) };
}

/** One wheel step: scrolling up (negative delta) brings the hall nearer. */
export function radZoom(k: Kamera, deltaY: number): Kamera {
  return { ...k, zoom: begrenzt(k.zoom * (deltaY < 0 ? 1.08 : 0.92), ZOOM_MIN, ZOOM_MAX) };
}

export function istGezogen(dx: number, dy: number): boolean {
  return Math.abs(dx) + Math.abs(dy) > ZUG_SCHWELLE;
}

/** The camera while dragging, from the camera at the press and the offsets since. */
export function ziehen(start: Kamera, dx: number, dy: number): Kamera {
  return {
    ...start,
    drehung: start.drehung + 0.4 * dx,
    neigung: begrenzt(start.neigung - 0.4 * dy, NEIGUNG_MIN, NEIGUNG_MAX),
  };
}

/** Where a moved drag settles when released. */
export function loslassen(k: Kamera): Kamera {
  return { ...k, drehung: einrasten(k.drehung), neigung: naechsteNeigung(k.neigung) };
}
