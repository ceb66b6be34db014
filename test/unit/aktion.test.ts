import { afterEach, describe, expect, it, vi } from "vitest";
import { aktionAusfuehren } from "@/frame/aktion";
import type { AktionsErgebnis } from "@/basis/typen";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("aktionAusfuehren", () => {
  it.each<[string, () => Promise<AktionsErgebnis> | AktionsErgebnis, string[]]>([
    ["success stays silent", async () => ({}), []],
    [
      "a refusal shows its text",
      async () => ({ fehler: "Nur offene Aufträge können gebucht werden." }),
      ["Nur offene Aufträge können gebucht werden."],
    ],
    [
      "a rejected operation shows the error's text form",
      async () => {
        throw new Error("Artikel nicht gefunden");
      },
      ["Error: Artikel nicht gefunden"],
    ],
    [
      "an action that throws before it awaits",
      () => {
        throw new TypeError("kaputt");
      },
      ["TypeError: kaputt"],
    ],
  ])("%s", async (_fall, aktion, meldungen) => {
    const alert = vi.fn();
    vi.stubGlobal("window", { alert });
    await expect(aktionAusfuehren(aktion)).resolves.toBeUndefined();
    expect(alert.mock.calls.map((c) => c[0])).toEqual(meldungen);
  });
});
