// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useArbeit } from "@/frame/useArbeit";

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
) {
  const fehler: unknown[] = [];
  function Probe() {
    const arbeit = useArbeit();
    return (
      <>
        <ArbeitsKnopf
          arbeitet={arbeit.art !== null}
          arbeitsText="Wird gelöscht …"
          icon={null}
          onClick={() => void arbeit.starten(job, { fragen }).catch((f) => fehler.push(f))}
        >
          Alle Daten löschen
        </ArbeitsKnopf>
        {arbeit.stand ? <p>{`${arbeit.stand[0]} von ${arbeit.stand[1]}`}</p> : null}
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

/** Lets what the clicks started settle. */
const anlaufen = () => act(() => new Promise<void>((weiter) => setTimeout(weiter, 0)));

describe("useArbeit mit ArbeitsKnopf", () => {
  it.each([
    { fall: "ohne Frage", fragen: [], antworten: [] },
    {
      fall: "nach zwei Fragen mit Ja",
      fragen: ["Sicher?", "Ganz sicher?"],
      antworten: [true, true],
    },
  ])(
    "$fall: zeigt die Arbeit am Knopf und nimmt keinen zweiten Start an",
    async ({ fragen, antworten }) => {
      const gefragt = vi.spyOn(window, "confirm");
      for (const a of antworten) gefragt.mockReturnValueOnce(a);
      const { job, beenden } = gehalteneArbeit();
      const { behaelter, knopf, wurzel } = anzeigen(job, fragen);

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
      expect(knopf().textContent).toBe(" Wird gelöscht …");
      expect(behaelter.textContent).toContain("0 von 3");

      await act(async () => knopf().click());
      await act(async () => beenden());
      expect(job).toHaveBeenCalledTimes(1);
      expect(knopf().disabled).toBe(false);
      expect(knopf().textContent).toBe(" Alle Daten löschen");
      expect(behaelter.textContent).not.toContain("von");
      act(() => wurzel.unmount());
    },
  );

  it.each([
    { fall: "ein Nein auf die erste Frage", antworten: [false] },
    { fall: "ein Nein auf die zweite Frage", antworten: [true, false] },
  ])("$fall startet nichts", async ({ antworten }) => {
    const gefragt = vi.spyOn(window, "confirm");
    for (const a of antworten) gefragt.mockReturnValueOnce(a);
    const { job } = gehalteneArbeit();
    const { knopf, wurzel } = anzeigen(job, ["Sicher?", "Ganz sicher?"]);
    await act(async () => knopf().click());
    expect(gefragt).toHaveBeenCalledTimes(antworten.length);
    expect(job).not.toHaveBeenCalled();
    expect(knopf().disabled).toBe(false);
    act(() => wurzel.unmount());
  });

  it("gibt den Knopf nach einem Fehlschlag frei und reicht den Fehler weiter", async () => {
    const { job, beenden } = gehalteneArbeit();
    const { knopf, fehler, wurzel } = anzeigen(job, []);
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
  });
});
