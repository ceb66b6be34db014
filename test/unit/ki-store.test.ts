import { beforeEach, describe, expect, it } from "vitest";
import { letzteEntnahmenVor } from "@/store/ki";
import type { NorveltaDB } from "@/store/db";
import { frischeDb } from "./hilfen";

let d: NorveltaDB;
const T0 = Date.UTC(2026, 0, 1);

beforeEach(async () => {
  d = frischeDb();
  // Article k: withdrawals on days k and 2k, a receipt on day 3k; every seventh none at all.
  const liste = [];
  for (let k = 1; k <= 300; k++) {
    if (k % 7 === 0) continue;
    for (const [tag, typ] of [
      [k, "entnahme"],
      [2 * k, "entnahme"],
      [3 * k, "zugang"],
    ] as const) {
      liste.push({
        articleId: k,
        label: "",
        einheit: "Stück",
        delta: typ === "entnahme" ? -1 : 1,
        neuerBestand: 0,
        typ,
        notiz: "",
        von: "",
        createdAt: new Date(T0 + tag * 86_400_000),
      });
    }
  }
  await d.movements.bulkAdd(liste);
});

describe("letzteEntnahmenVor", () => {
  it("findet einzeln wie über den Zeitindex dieselbe letzte Entnahme vor der Grenze", async () => {
    const vor = new Date(T0 + 250 * 86_400_000);
    const alle = Array.from({ length: 300 }, (_, i) => i + 1);
    const erwartet = (k: number) => (2 * k < 250 ? 2 * k : k < 250 ? k : undefined);
    const ueberIndex = await letzteEntnahmenVor(alle, vor);
    // Few articles are read one by one, many through the time index.
    const einzeln = await letzteEntnahmenVor(alle.slice(0, 20), vor);
    for (const k of alle) {
      const tag = k % 7 === 0 ? undefined : erwartet(k);
      const t = tag === undefined ? undefined : T0 + tag * 86_400_000;
      expect(ueberIndex.get(k)).toBe(t);
      if (k <= 20) expect(einzeln.get(k)).toBe(t);
    }
  });
});
