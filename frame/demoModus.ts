// Demo mode of the device and the one-time fill of the demo database.
import { demoFuellen } from "@/store/demo";
import { istDemoDatenbank, ohneBestand } from "@/store/demoDatenbank";
import { SPEICHER } from "@/basis/kennungen";

export { DEMO_KEY, demoBeenden, demoStarten, istDemo } from "./demoFlag";
export const DEMO_GEFUELLT_KEY = SPEICHER.demoGefuellt;
const FUELL_SPERRE = "norvelta.demoFuellen";

async function fuellenWennLeer(): Promise<void> {
  // Checked only now: another window may have filled the database while we waited for the lock.
  if (await ohneBestand()) await demoFuellen();
}

let laufend: Promise<void> | null = null;

/**
 * Fills the open database with the sample data unless it already holds sections or articles.
 * Two fills never overlap: a second caller in this page gets the running fill, and other
 * windows of the origin wait on a Web Lock where the browser has one.
 */
export function demoFuellenEinmal(): Promise<void> {
  laufend ??= (async () => {
    try {
      const sperren = typeof navigator !== "undefined" ? navigator.locks : undefined;
      if (sperren) await sperren.request(FUELL_SPERRE, fuellenWennLeer);
      else await fuellenWennLeer();
    } finally {
      laufend = null;
    }
  })();
  return laufend;
}

/**
 * The demo banner's fill: once per device, and only into the demo database. The marker is set
 * before the fill starts, so a reload during the fill does not start another one, and a failed
 * fill is not repeated.
 */
export function demoBeimStartFuellen(): Promise<void> | null {
  if (!istDemoDatenbank()) return null;
  try {
    if (localStorage.getItem(DEMO_GEFUELLT_KEY) === "1") return null;
    localStorage.setItem(DEMO_GEFUELLT_KEY, "1");
  } catch {
    // Without storage the marker cannot hold; filling now could repeat at every page load.
    return null;
  }
  return demoFuellenEinmal();
}
