#!/usr/bin/env node
// Renders the product icon public/icon.svg into the two PNG sizes of the web manifest.
// Run by `make web` before the export; the PNGs are build output, not sources.
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { Resvg } from "@resvg/resvg-js";

export const ICON_GROESSEN = [192, 512];

/** Writes icon-<size>.png for each size into `zielOrdner`; returns the written paths. */
export async function iconsErzeugen(svgPfad, zielOrdner, groessen = ICON_GROESSEN) {
  const svg = await readFile(svgPfad);
  const pfade = [];
  for (const groesse of groessen) {
    const png = new Resvg(svg, { fitTo: { mode: "width", value: groesse } }).render().asPng();
    const pfad = join(zielOrdner, `icon-${groesse}.png`);
    await writeFile(pfad, png);
    pfade.push(pfad);
  }
  return pfade;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [svg = "public/icon.svg", ziel = "public"] = process.argv.slice(2);
  for (const pfad of await iconsErzeugen(svg, ziel)) console.log(`geschrieben: ${pfad}`);
}
