import { afterEach, describe, expect, it, vi } from "vitest";
import { AppFehler, FEHLER_TEXTE } from "@/basis/fehler";
import { meldeFehler } from "@/basis/meldung";

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("meldeFehler", () => {
  it.each<[string, Parameters<typeof meldeFehler>, string]>([
    ["a failure's text, without its kind", [new Error("Das Netz ist weg.")], "Das Netz ist weg."],
    [
      "the table's lead text in front",
      [new AppFehler("csvKeineDaten"), "csvImportMisslungen"],
      "CSV-Import fehlgeschlagen: Die CSV enthält keine Datenzeilen.",
    ],
    [
      "a browser failure in German after the lead text",
      [new DOMException("quota", "QuotaExceededError"), "importMisslungen"],
      "Import fehlgeschlagen: " + FEHLER_TEXTE.speicherVoll,
    ],
    [
      "the standard text form where the kind is shown",
      [new AppFehler("artikelFehlt"), undefined, { mitArt: true }],
      "Error: Artikel nicht gefunden",
    ],
    [
      "a thrown text as it is",
      ["offline", "cloudLadenMisslungen"],
      "Laden fehlgeschlagen: offline",
    ],
  ])("%s", (_fall, argumente, text) => {
    const alert = vi.fn();
    vi.stubGlobal("window", { alert });
    meldeFehler(...argumente);
    expect(alert.mock.calls).toEqual([[text]]);
  });
});
