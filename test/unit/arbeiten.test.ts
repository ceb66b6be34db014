import { afterEach, describe, expect, it, vi } from "vitest";
import { FEHLER_TEXTE } from "@/basis/fehler";
import {
  arbeitAbonnieren,
  arbeitAusfuehren,
  ArbeitLaeuft,
  arbeitBeanspruchen,
  laufendeArbeit,
  wirdErsetzt,
  type ArbeitsArt,
} from "@/store/arbeiten";

/** A job that reports a first stand and waits until the test lets it end. */
function gehalten() {
  let ende: (fehler?: Error) => void = () => undefined;
  const job = vi.fn(
    (melde: (n: number, von: number) => void) =>
      new Promise<string>((ok, nein) => {
        melde(0, 4);
        ende = (fehler) => (fehler ? nein(fehler) : ok("fertig"));
      }),
  );
  return { job, beenden: (fehler?: Error) => ende(fehler) };
}

let nr = 0;
const neuerBestand = () => `arbeiten-${++nr}`;

describe("Arbeiten je Datenbestand", () => {
  it.each<{ art: ArbeitsArt; ersetzt: boolean }>([
    { art: "wiederherstellen", ersetzt: true },
    { art: "cloudLaden", ersetzt: true },
    { art: "loeschen", ersetzt: true },
    { art: "cloudSichern", ersetzt: false },
    { art: "csvImport", ersetzt: false },
    { art: "inventurAbschluss", ersetzt: false },
  ])("$art: eine zur Zeit, mit Stand, danach wieder frei", async ({ art, ersetzt }) => {
    const bestand = neuerBestand();
    const gemeldet = vi.fn();
    const abmelden = arbeitAbonnieren(gemeldet);
    const { job, beenden } = gehalten();

    const lauf = arbeitAusfuehren(bestand, art, job);
    await vi.waitFor(() => expect(job).toHaveBeenCalledTimes(1));
    expect(laufendeArbeit(bestand)).toEqual({ art, stand: [0, 4], ersetzt, hier: true });
    expect(wirdErsetzt(bestand)).toBe(ersetzt);

    // Any second start on the data set is refused, of whichever kind; another data set is free.
    expect(arbeitBeanspruchen(bestand, "csvImport")).toBeNull();
    const zweiter = vi.fn(async () => undefined);
    await expect(arbeitAusfuehren(bestand, "loeschen", zweiter)).rejects.toBeInstanceOf(
      ArbeitLaeuft,
    );
    expect(zweiter).not.toHaveBeenCalled();
    const anderer = arbeitBeanspruchen(neuerBestand(), art);
    expect(anderer).not.toBeNull();
    anderer?.freigeben();

    beenden();
    await expect(lauf).resolves.toBe("fertig");
    expect(laufendeArbeit(bestand)).toBeNull();
    expect(wirdErsetzt(bestand)).toBe(false);
    expect(gemeldet).toHaveBeenCalled();
    abmelden();
  });

  it("nennt die laufende Arbeit in der Ablehnung und gibt nach einem Fehlschlag frei", async () => {
    const bestand = neuerBestand();
    const { job, beenden } = gehalten();
    const lauf = arbeitAusfuehren(bestand, "wiederherstellen", job);
    await vi.waitFor(() => expect(job).toHaveBeenCalled());
    await expect(arbeitAusfuehren(bestand, "csvImport", job)).rejects.toThrow(
      "Es läuft bereits eine andere Arbeit: Wiederherstellung einer Sicherung. Bitte warten Sie, bis sie fertig ist.",
    );
    const kaputt = new Error("Datenbank weg");
    beenden(kaputt);
    await expect(lauf).rejects.toBe(kaputt);
    expect(laufendeArbeit(bestand)).toBeNull();
    expect(new ArbeitLaeuft(null).message).toBe(FEHLER_TEXTE.arbeitLaeuft);
  });

  it("ein zweites Fenster erfährt Art und Stand der Arbeit und startet selbst keine", async () => {
    const bestand = neuerBestand();
    // A second instance of the module stands for the registry of another window.
    vi.resetModules();
    const anderes = await import("@/store/arbeiten");
    const gehoert = vi.fn();
    anderes.arbeitAbonnieren(gehoert);
    expect(anderes.laufendeArbeit(bestand)).toBeNull();

    const platz = arbeitBeanspruchen(bestand, "cloudLaden");
    if (!platz) throw new Error("nicht beansprucht");
    platz.melde(120, 500);
    await vi.waitFor(() =>
      expect(anderes.laufendeArbeit(bestand)).toEqual({
        art: "cloudLaden",
        stand: [120, 500],
        ersetzt: true,
        hier: false,
      }),
    );
    expect(anderes.wirdErsetzt(bestand)).toBe(true);
    expect(anderes.arbeitBeanspruchen(bestand, "csvImport")).toBeNull();

    platz.freigeben();
    await vi.waitFor(() => expect(anderes.laufendeArbeit(bestand)).toBeNull());
    expect(gehoert).toHaveBeenCalled();
  });
});

afterEach(() => vi.restoreAllMocks());
