import { describe, expect, it } from "vitest";
import { Vorrat } from "@/basis/vorrat";

/** Runs `schritte` on a store of `platz` unused entries; gives what is held and what was let go. */
function ablauf(platz: number, schritte: string[]) {
  const frei: string[] = [];
  const v = new Vorrat<string, string>(platz, (w) => frei.push(w));
  const enden = new Map<string, (() => void)[]>();
  for (const s of schritte) {
    const [was, k] = s.split(" ");
    if (was === "setzen") v.setzen(k, k.toUpperCase());
    else if (was === "neu") v.setzen(k, k.toUpperCase() + "2");
    else if (was === "holen") v.get(k);
    else if (was === "benutzen") enden.set(k, [...(enden.get(k) ?? []), v.benutzen(k)]);
    else if (was === "ende") enden.get(k)?.shift()?.();
    else if (was === "entfernen") v.entfernen((x) => x.startsWith(k));
    else throw new Error(s);
  }
  const gehalten = ["a", "b", "c", "d", "e", "f"].filter((k) => v.get(k) !== undefined);
  return { gehalten, frei };
}

describe("Vorrat", () => {
  it.each<[string, number, string[], string[], string[]]>([
    ["hält bis zum Platz", 3, ["setzen a", "setzen b", "setzen c"], ["a", "b", "c"], []],
    [
      "gibt den am längsten unbenutzten frei",
      2,
      ["setzen a", "setzen b", "setzen c", "setzen d"],
      ["c", "d"],
      ["A", "B"],
    ],
    [
      // Reading alone is no use: only the end of a use counts as recent.
      "das Ende einer Benutzung zählt als jüngste",
      2,
      ["setzen a", "setzen b", "benutzen a", "ende a", "setzen c"],
      ["a", "c"],
      ["B"],
    ],
    [
      "benutzte Einträge bleiben über den Platz hinaus",
      1,
      ["benutzen a", "benutzen b", "setzen a", "setzen b", "setzen c", "setzen d"],
      ["a", "b", "d"],
      ["C"],
    ],
    [
      "nach dem Ende der letzten Benutzung wird wieder aufgeräumt",
      1,
      ["benutzen a", "benutzen a", "setzen a", "setzen b", "ende a", "ende a"],
      ["a"],
      ["B"],
    ],
    ["ein ersetzter Wert wird freigegeben", 3, ["setzen a", "neu a"], ["a"], ["A"]],
    [
      "entfernen lässt Benutztes stehen",
      5,
      ["setzen a", "setzen ab", "benutzen ab", "setzen b", "entfernen a"],
      ["b"],
      ["A"],
    ],
    ["Platz null hält nur Benutztes", 0, ["setzen a", "benutzen b", "setzen b"], ["b"], ["A"]],
  ])("%s", (_, platz, schritte, gehalten, frei) => {
    const r = ablauf(platz, schritte);
    expect(r.gehalten).toEqual(gehalten);
    expect(r.frei).toEqual(frei);
  });

  it("meldet jede Änderung und gibt nichts zweimal frei", () => {
    const frei: string[] = [];
    const v = new Vorrat<string, string>(1, (w) => frei.push(w));
    let meldungen = 0;
    const weg = v.abonnieren(() => (meldungen += 1));
    const ende = v.benutzen("a");
    v.setzen("a", "A");
    v.setzen("b", "B");
    ende();
    ende();
    expect(meldungen).toBe(3);
    expect(frei).toEqual(["B"]);
    weg();
    v.setzen("c", "C");
    expect(meldungen).toBe(3);
    expect(frei).toEqual(["B", "A"]);
  });
});
