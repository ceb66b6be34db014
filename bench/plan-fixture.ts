// A plan with many 2 x 1 shelves spread over the grid; shelf i bears the name "Regal i.".
import { planText, type Regal } from "@/plan/lagerplan";

export function planMitRegalen(anzahl: number): string {
  const regale: Regal[] = Array.from({ length: anzahl }, (_, i) => ({
    id: "b" + i,
    name: "Regal " + i + ".",
    x: (i * 2) % 22,
    y: Math.floor(i / 11) % 12,
    w: 2,
    h: 1,
  }));
  return planText({ version: 2, sektionen: {}, regale, tor: { x: 10, y: 11 } });
}
