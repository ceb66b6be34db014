// The checklist's own values in the meta table.
import { planParsen } from "@/plan/lagerplan";
import { getMeta, setMeta } from "@/store/meta";

export interface LeitfadenStand {
  /** Shelves of the stored plan when the page was mounted. */
  regale: number;
  cloud: boolean;
  ausgeblendet: boolean;
}

/** The checklist values that are read once on mounting. */
export async function leitfadenStandLesen(): Promise<LeitfadenStand> {
  const [plan, syncZuletzt, weg] = await Promise.all([
    getMeta("lagerplan"),
    getMeta("syncZuletzt"),
    getMeta("onboardingWeg"),
  ]);
  return {
    regale: planParsen(plan).regale.length,
    cloud: !!syncZuletzt,
    ausgeblendet: weg === "1",
  };
}

export function leitfadenAusblenden(): Promise<void> {
  return setMeta("onboardingWeg", "1");
}
