import { beforeEach, describe, expect, it } from "vitest";
import { leererPlan, planText, type Lagerplan } from "@/plan/lagerplan";
import {
  FEHLER_SPEICHERN,
  FREMD_GEAENDERT,
  planSchreiber,
  type ErsetzenErgebnis,
  type PlanSpeicher,
} from "@/plan/planSchreiber";
import type { NorveltaDB } from "@/store/db";
import { lagerplanErsetzen, planTextLesen } from "@/store/lagerplan";
import { frischeDb } from "./hilfen";

const planMit = (...namen: string[]): Lagerplan => ({
  ...leererPlan(),
  regale: namen.map((name, i) => ({ id: "r" + i, name, x: 2 * i, y: 0, w: 2, h: 1 })),
});

/**
 * A store that holds one text and answers each replacement only when the test lets it go,
 * so the test sees which writes are under way at any time.
 */
function speicherAttrappe(anfang: string | null) {
  const s = {
    text: anfang,
    aufrufe: [] as { erwartet: string | null; neu: string }[],
    offen: [] as (() => void)[],
    fehler: null as Error | null,
    /** Lets every waiting write through, also those that queue up meanwhile. */
    async alleFreigeben() {
      for (let i = 0; i < 20; i++) {
        await new Promise((ok) => setTimeout(ok, 0));
        s.offen.splice(0).forEach((f) => f());
      }
    },
  };
  const speicher: PlanSpeicher = {
    ersetzen(erwartet, neu) {
      s.aufrufe.push({ erwartet, neu });
      return new Promise<ErsetzenErgebnis>((ok, nein) => {
        s.offen.push(() => {
          if (s.fehler) return nein(s.fehler);
          if (s.text !== erwartet) return ok({ ok: false, gespeichert: s.text });
          s.text = neu;
          ok({ ok: true });
        });
      });
    },
  };
  return { s, speicher };
}

function rueckmeldungen() {
  const r = { meldungen: [] as string[], geladen: [] as Lagerplan[] };
  return {
    r,
    rueckmeldung: {
      melden: (t: string) => r.meldungen.push(t),
      neuGeladen: (p: Lagerplan) => r.geladen.push(p),
    },
  };
}

describe("planSchreiber", () => {
  it("schreibt in der Reihenfolge der Änderungen, eine nach der anderen, jede gegen die vorige", async () => {
    const { s, speicher } = speicherAttrappe(null);
    const { r, rueckmeldung } = rueckmeldungen();
    const schreiber = planSchreiber(speicher, null, rueckmeldung);
    const texte = [planMit("A"), planMit("A", "B"), planMit("A", "B", "C")].map((p) => {
      void schreiber.schreiben(p);
      return planText(p);
    });
    await new Promise((ok) => setTimeout(ok, 0));
    // Only the first is under way while it has not come back.
    expect(s.aufrufe).toHaveLength(1);
    await s.alleFreigeben();
    expect(s.aufrufe).toEqual([
      { erwartet: null, neu: texte[0] },
      { erwartet: texte[0], neu: texte[1] },
      { erwartet: texte[1], neu: texte[2] },
    ]);
    expect(s.text).toBe(texte[2]);
    expect(r.meldungen).toEqual([]);
  });

  it("meldet einen Fehlschlag und schreibt mit der nächsten Änderung den ganzen Plan", async () => {
    const gelesen = planText(planMit("A"));
    const { s, speicher } = speicherAttrappe(gelesen);
    const { r, rueckmeldung } = rueckmeldungen();
    const schreiber = planSchreiber(speicher, gelesen, rueckmeldung);
    s.fehler = new Error("Der Speicher ist voll");
    const fertig = schreiber.schreiben(planMit("A", "B"));
    await s.alleFreigeben();
    await fertig;
    expect(r.meldungen).toEqual([FEHLER_SPEICHERN + "Der Speicher ist voll"]);
    expect(s.text).toBe(gelesen);

    s.fehler = null;
    const danach = planMit("A", "B", "C");
    const zweite = schreiber.schreiben(danach);
    await s.alleFreigeben();
    await zweite;
    expect(s.text).toBe(planText(danach));
    expect(r.geladen).toEqual([]);
    expect(r.meldungen).toHaveLength(1);
  });

  it("überschreibt einen anderswo geänderten Plan nicht, lädt ihn und verwirft die wartenden Änderungen", async () => {
    const gelesen = planText(planMit("A"));
    const { s, speicher } = speicherAttrappe(gelesen);
    const { r, rueckmeldung } = rueckmeldungen();
    const schreiber = planSchreiber(speicher, gelesen, rueckmeldung);
    const fremd = planMit("Fremd");
    s.text = planText(fremd);

    void schreiber.schreiben(planMit("A", "B"));
    const zweite = schreiber.schreiben(planMit("A", "B", "C"));
    await s.alleFreigeben();
    await zweite;
    expect(r.meldungen).toEqual([FREMD_GEAENDERT]);
    expect(r.geladen).toEqual([fremd]);
    expect(s.text).toBe(planText(fremd));
    // The second change was made on the dropped plan: it is never sent.
    expect(s.aufrufe).toHaveLength(1);

    // A change on the reloaded plan goes through against the text that was loaded.
    const weiter = planMit("Fremd", "D");
    const dritte = schreiber.schreiben(weiter);
    await s.alleFreigeben();
    await dritte;
    expect(s.aufrufe[1]).toEqual({ erwartet: planText(fremd), neu: planText(weiter) });
    expect(s.text).toBe(planText(weiter));
  });

  it("lädt einen anderswo gelöschten Plan als leeren Plan", async () => {
    const { s, speicher } = speicherAttrappe(null);
    const { r, rueckmeldung } = rueckmeldungen();
    const schreiber = planSchreiber(speicher, "{kaputt", rueckmeldung);
    const fertig = schreiber.schreiben(planMit("A"));
    await s.alleFreigeben();
    await fertig;
    expect(r.geladen).toEqual([leererPlan()]);
    expect(s.text).toBe(null);
  });
});

describe("lagerplanErsetzen", () => {
  let d: NorveltaDB;
  beforeEach(() => {
    d = frischeDb();
  });

  it("schreibt nur über den zuletzt gelesenen Text und nennt sonst den gespeicherten", async () => {
    expect(await lagerplanErsetzen(null, "eins")).toEqual({ ok: true });
    expect(await planTextLesen()).toBe("eins");
    expect(await lagerplanErsetzen(null, "zwei")).toEqual({ ok: false, gespeichert: "eins" });
    expect(await lagerplanErsetzen("eins", "zwei")).toEqual({ ok: true });
    await d.meta.delete("lagerplan");
    expect(await lagerplanErsetzen("zwei", "drei")).toEqual({ ok: false, gespeichert: null });
    expect(await planTextLesen()).toBe(null);
  });
});
