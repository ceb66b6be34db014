// Where a job's button and the buttons beside it stand on the page. Boxes are read in the
// document's coordinates: Chromium's scroll anchoring would hide a push from above in the
// window's, WebKit has none.
import type { Locator } from "playwright-core";

export interface Box {
  x: number;
  y: number;
  breite: number;
  hoehe: number;
}

/**
 * Marks `knopf` and the buttons and links of its row, and answers a reader of their boxes. The
 * marks stay on the elements while their labels change, so the reader finds them by no name.
 */
export async function reiheMerken(knopf: Locator): Promise<() => Promise<Box[]>> {
  const marke = `reihe-${Math.random().toString(36).slice(2)}`;
  await knopf.evaluate((k, m) => {
    const reihe = k.parentElement ?? k;
    for (const e of reihe.querySelectorAll(":scope > button, :scope > a")) e.setAttribute(m, "");
    k.setAttribute(m, "");
  }, marke);
  return () =>
    knopf.page().evaluate(
      (m) =>
        [...document.querySelectorAll(`[${m}]`)].map((e) => {
          const r = e.getBoundingClientRect();
          return { x: r.left + scrollX, y: r.top + scrollY, breite: r.width, hoehe: r.height };
        }),
      marke,
    );
}
