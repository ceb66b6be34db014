// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { expect, it, vi } from "vitest";
import { bucheBestand } from "@/store/bestand";
import { useBewegungenAb } from "@/store/bewegungsfenster";
import type { Bewegung } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const TAG = 86_400_000;

it("liefert die Bewegungen ab dem Beginn und folgt neuen Buchungen", async () => {
  const d = frischeDb();
  const jetzt = Date.now();
  await d.articles.add(artikelDatensatz({ id: 1, menge: 50 }));
  const alt = (id: number, tage: number): Bewegung => ({
    id,
    articleId: 1,
    label: "",
    einheit: "Stück",
    delta: -1,
    neuerBestand: 50,
    typ: "entnahme",
    notiz: "",
    von: "",
    createdAt: new Date(jetzt - tage * TAG),
  });
  await d.movements.bulkAdd([alt(1, 70), alt(2, 30), alt(3, 1)]);

  const beginn = new Date(jetzt - 60 * TAG);
  const staende: (number[] | undefined)[] = [];
  function Probe() {
    staende.push(useBewegungenAb(beginn)?.map((m) => m.id));
    return null;
  }
  const wurzel = createRoot(document.createElement("div"));
  await act(async () => wurzel.render(<Probe />));
  expect(staende[0]).toBeUndefined();
  await vi.waitFor(() => expect(staende.at(-1)).toEqual([2, 3]));

  await act(async () => {
    await bucheBestand(1, -2, "entnahme");
  });
  await vi.waitFor(() => expect(staende.at(-1)).toEqual([2, 3, 4]));
  await act(async () => wurzel.unmount());
});
