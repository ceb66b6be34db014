// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useArbeit } from "@/frame/useArbeit";
import { nachDemNaechstenBild } from "@/store/leerlauf";
import type { ArbeitsArt } from "@/store/arbeiten";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** A job that waits until the test lets it end, successfully or not. */
function gehalteneArbeit() {
  let ende: (fehler?: Error) => void = () => undefined;
  const job = vi.fn(
    (melde: (n: number, von: number) => void) =>
      new Promise<void>((ok, nein) => {
        melde(0, 3);
        ende = (fehler) => (fehler ? nein(fehler) : ok());
      }),
  );
  return { job, beenden: (fehler?: Error) => ende(fehler) };
}

function anzeigen(
  job: (melde: (n: number, von: number) => void) => Promise<void>,
  fragen: string[],
  arten?: readonly ArbeitsArt[],
) {
  const fehler: unknown[] = [];
  function Probe() {
    const arbeit = useArbeit(arten);
    return (
      <>
        <ArbeitsKnopf
          arbeitet={arbeit.art !== null}
          disabled={arbeit.belegt}
          arbeitsText="Wird gelöscht …"
          icon={null}
          onClick={() => void arbeit.starten(job, { fragen }).catch((f) => fehler.push(f))}
        >
          Alle Daten löschen
        </ArbeitsKnopf>
        {arbeit.stand ? <p>{`${arbeit.stand[0]} von ${arbeit.stand[1]}`}</p> : null}
        {/* A start that comes past the button, as a file picked in the chooser does. */}
        <input
          type="file"
          onChange={() => void arbeit.starten(job, { fragen }).catch((f) => fehler.push(f))}
        />
      </>
    );
  }
  const behaelter = document.createElement("div");
  const wurzel = createRoot(behaelter);
  act(() => wurzel.render(<Probe />));
  const knopf = () => behaelter.querySelector("button") as HTMLButtonElement;
  return { behaelter, knopf, fehler, wurzel };
}

afterEach(() => vi.restoreAllMocks());

/** The label the button shows; the other one only keeps its width. */
const sichtbar = (knopf: HTMLButtonElement) =>
  [...knopf.querySelectorAll(":scope > span > span:not(.invisible)")]
    .map((s) => s.textContent)
    .join("");

/** Lets what the clicks started settle: a job begins once its working sign has been drawn. */
const anlaufen = () => act(() => nachDemNaechstenBild());

// A job of the page alone and one the program holds behave alike at their own button.
const HAKEN = [
  { hook: "der Seite", arten: undefined },
  { hook: "des Programms", arten: ["loeschen"] as const },
];

describe("useArbeit mit ArbeitsKnopf", () => {
  it.each(
    HAKEN.flatMap(({ hook, arten }) => [
      { hook, arten, fall: "ohne Frage", fragen: [], antworten: [] },
      {
        hook,
        arten,
        fall: "nach zwei Fragen mit Ja",
        fragen: ["Sicher?", "Ganz sicher?"],
        antworten: [true, true],
      },
    ]),
  )(
    "Arbeit $hook, $fall: zeigt die Arbeit am Knopf und nimmt keinen zweiten Start an",
    async ({ fragen, antworten, arten }) => {
      const gefragt = vi.spyOn(window, "confirm");
      for (const a of antworten) gefragt.mockReturnValueOnce(a);
      const gemeldet = vi.spyOn(window, "alert").mockImplementation(() => undefined);
      const { job, beenden } = gehalteneArbeit();
      const { behaelter, knopf, wurzel } = anzeigen(job, fragen, arten);

      // Two clicks in one go, before React has drawn the first: the second finds the job taken.
      await act(async () => {
        knopf().click();
        knopf().click();
      });
      await anlaufen();
      expect(job).toHaveBeenCalledTimes(1);
      expect(gefragt).toHaveBeenCalledTimes(fragen.length);
      expect(knopf().disabled).toBe(true);
      expect(knopf().getAttribute("aria-busy")).toBe("true");
      expect(sichtbar(knopf())).toBe(" Wird gelöscht …");
      expect(behaelter.textContent).toContain("0 von 3");
      // The program's job refuses the second click aloud; the page's own ignores it.
      expect(gemeldet.mock.calls).toEqual(
        arten
          ? [
              [
                "Es läuft bereits eine andere Arbeit: Löschen aller Daten. Bitte warten Sie, bis sie fertig ist.",
              ],
            ]
          : [],
      );

      await act(async () => knopf().click());
      await act(async () => beenden());
      expect(job).toHaveBeenCalledTimes(1);
      expect(knopf().disabled).toBe(false);
      expect(sichtbar(knopf())).toBe(" Alle Daten löschen");
      expect(behaelter.textContent).not.toContain("von");
      act(() => wurzel.unmount());
    },
  );

  it.each(
    HAKEN.flatMap(({ hook, arten }) => [
      { hook, arten, fall: "ein Nein auf die erste Frage", antworten: [false] },
      { hook, arten, fall: "ein Nein auf die zweite Frage", antworten: [true, false] },
    ]),
  )("Arbeit $hook, $fall startet nichts", async ({ antworten, arten }) => {
    const gefragt = vi.spyOn(window, "confirm");
    for (const a of antworten) gefragt.mockReturnValueOnce(a);
    const { job } = gehalteneArbeit();
    const { knopf, wurzel } = anzeigen(job, ["Sicher?", "Ganz sicher?"], arten);
    await act(async () => knopf().click());
    expect(gefragt).toHaveBeenCalledTimes(antworten.length);
    expect(job).not.toHaveBeenCalled();
    expect(knopf().disabled).toBe(false);
    act(() => wurzel.unmount());
  });

  it.each(HAKEN)(
    "Arbeit $hook: gibt den Knopf nach einem Fehlschlag frei und reicht den Fehler weiter",
    async ({ arten }) => {
      const { job, beenden } = gehalteneArbeit();
      const { knopf, fehler, wurzel } = anzeigen(job, [], arten);
      await act(async () => knopf().click());
      await anlaufen();
      expect(job).toHaveBeenCalledTimes(1);
      const kaputt = new Error("Datenbank weg");
      await act(async () => beenden(kaputt));
      expect(fehler).toEqual([kaputt]);
      expect(knopf().disabled).toBe(false);

      await act(async () => knopf().click());
      await anlaufen();
      expect(job).toHaveBeenCalledTimes(2);
      await act(async () => beenden());
      act(() => wurzel.unmount());
    },
  );

  it("eine Seite, die während der Arbeit neu geöffnet wird, zeigt sie und startet keine zweite", async () => {
    const gemeldet = vi.spyOn(window, "alert").mockImplementation(() => undefined);
    const { job, beenden } = gehalteneArbeit();
    const erste = anzeigen(job, [], ["loeschen"]);
    await act(async () => erste.knopf().click());
    await anlaufen();
    act(() => erste.wurzel.unmount());

    // Opened again, and another page with another kind of job.
    const wieder = anzeigen(job, [], ["loeschen"]);
    const andere = anzeigen(job, [], ["csvImport"]);
    expect(sichtbar(wieder.knopf())).toBe(" Wird gelöscht …");
    expect(wieder.knopf().disabled).toBe(true);
    expect(wieder.behaelter.textContent).toContain("0 von 3");
    expect(sichtbar(andere.knopf())).toBe(" Alle Daten löschen");
    expect(andere.knopf().disabled).toBe(true);
    expect(andere.behaelter.textContent).not.toContain("von");

    // A start that still arrives (the disabled button lets no click through) is refused aloud.
    const wahl = andere.behaelter.querySelector("input") as HTMLInputElement;
    await act(async () => void wahl.dispatchEvent(new Event("change", { bubbles: true })));
    expect(job).toHaveBeenCalledTimes(1);
    expect(gemeldet).toHaveBeenCalledWith(
      "Es läuft bereits eine andere Arbeit: Löschen aller Daten. Bitte warten Sie, bis sie fertig ist.",
    );

    await act(async () => beenden());
    expect(wieder.knopf().disabled).toBe(false);
    expect(andere.knopf().disabled).toBe(false);
    act(() => wieder.wurzel.unmount());
    act(() => andere.wurzel.unmount());
  });

  it("beginnt die Arbeit erst, nachdem der Arbeitshinweis gezeichnet ist", async () => {
    const { job, beenden } = gehalteneArbeit();
    const { knopf, wurzel } = anzeigen(job, [], ["csvImport"]);
    await act(async () => knopf().click());
    expect(sichtbar(knopf())).toBe(" Wird gelöscht …");
    expect(job).not.toHaveBeenCalled();
    await anlaufen();
    expect(job).toHaveBeenCalledTimes(1);
    await act(async () => beenden());
    act(() => wurzel.unmount());
  });
});
