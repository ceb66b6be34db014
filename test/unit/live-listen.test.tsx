// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, expect, it, vi } from "vitest";
import { useAuftraege, useAuftraegeNeuesteZuerst } from "@/store/auftraege";
import type { NorveltaDB } from "@/store/db";
import { useKunden } from "@/store/kunden";
import { auftragDatensatz } from "./fixtures/auftrag";
import { frischeDb } from "./hilfen";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const kunde = (id: number, name: string) => ({
  id,
  name,
  ansprechpartner: "",
  telefon: "",
  email: "",
  adresse: "",
  notiz: "",
  createdAt: new Date(2026, 0, id),
});

const wurzeln: ReturnType<typeof createRoot>[] = [];
afterEach(() => {
  for (const w of wurzeln.splice(0)) act(() => w.unmount());
});

// The whole-table lists read outside Dexie's query cache; they must still follow every change.
it.each<[string, () => { id: number }[] | undefined, (d: NorveltaDB) => Promise<unknown>]>([
  [
    "useAuftraege",
    useAuftraege,
    (d) => d.auftraege.bulkAdd([auftragDatensatz({ id: 1 }), auftragDatensatz({ id: 2 })]),
  ],
  [
    "useAuftraegeNeuesteZuerst",
    useAuftraegeNeuesteZuerst,
    (d) =>
      d.auftraege.bulkAdd([
        auftragDatensatz({ id: 1, createdAt: new Date(2026, 0, 2) }),
        auftragDatensatz({ id: 2, createdAt: new Date(2026, 0, 1) }),
      ]),
  ],
  ["useKunden", useKunden, (d) => d.kunden.bulkAdd([kunde(1, "Alt"), kunde(2, "Neu")])],
])("%s folgt dem Hinzufügen und Löschen", async (_, hook, fuellen) => {
  const d = frischeDb();
  const staende: (number[] | undefined)[] = [];
  function Probe() {
    staende.push(hook()?.map((x) => x.id));
    return null;
  }
  const wurzel = createRoot(document.createElement("div"));
  wurzeln.push(wurzel);
  await act(async () => wurzel.render(<Probe />));
  await vi.waitFor(() => expect(staende.at(-1)).toEqual([]));
  await act(async () => {
    await fuellen(d);
  });
  await vi.waitFor(() => expect(staende.at(-1)).toEqual([1, 2]));
  await act(async () => {
    await d.table("auftraege").clear();
    await d.kunden.delete(1);
  });
  await vi.waitFor(() => expect(staende.at(-1)).toEqual(hook === useKunden ? [2] : []));
});
