import { describe, expect, it } from "vitest";
import { textStuecke } from "@/basis/umbruch";

// K: a token that may break anywhere; W: words that break only between syllables.
const K = (text: string) => ({ text, kennung: true });
const W = (text: string) => ({ text, kennung: false });

describe("where a text may break", () => {
  it.each([
    ["Speicherfehler beim Sichern", [W("Speicherfehler beim Sichern")]],
    ["Werkstatt Probe", [W("Werkstatt Probe")]],
    // A hyphenated compound is a word: it breaks at its hyphen or between syllables.
    ["Edelstahl-Rundrohr geschliffen", [W("Edelstahl-Rundrohr geschliffen")]],
    ["werkstatt.nord@tiedholm-metallbau.example", [K("werkstatt.nord@tiedholm-metallbau.example")]],
    [
      "Lieferschein-LS-2026-0047113-Kunststoff-Nord",
      [K("Lieferschein-LS-2026-0047113-Kunststoff-Nord")],
    ],
    [
      "ART-100245 · Rohr 1.4301 Ø 42,4 mm",
      [K("ART-100245"), W(" · Rohr "), K("1.4301"), W(" Ø "), K("42,4"), W(" mm")],
    ],
    ["siehe ordner/rechnungen_2026", [W("siehe "), K("ordner/rechnungen_2026")]],
    ["www.tiedholm.example", [K("www.tiedholm.example")]],
    // A sentence's full stop is no address.
    ["Zählung beendet. Alles da.", [W("Zählung beendet. Alles da.")]],
    ["  Lücke  vorn  ", [W("  Lücke  vorn  ")]],
    ["", []],
  ])("%j", (text, stuecke) => {
    expect(textStuecke(text)).toEqual(stuecke);
    // Nothing is lost or moved.
    expect(
      textStuecke(text)
        .map((s) => s.text)
        .join(""),
    ).toBe(text);
  });
});
