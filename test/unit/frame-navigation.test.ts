import { describe, expect, it } from "vitest";
import { eintragAktiv, istOffenerPfad, navEintraege, sichtbareEintraege } from "@/frame/navigation";

const pfade = (aus: unknown[] | undefined, betreiber = false) =>
  sichtbareEintraege(aus, betreiber).map((e) => e.pfad);

describe("Navigation", () => {
  it("zeigt alle Einträge in fester Reihenfolge, solange die Schalter nicht gelesen sind", () => {
    expect(pfade(undefined)).toEqual([
      "/dashboard",
      "/artikel",
      "/auftraege",
      "/kunden",
      "/auswertung",
      "/inventur",
      "/einkauf",
      "/lieferanten",
      "/werkzeuge",
      "/lagerplan",
      "/bewegungen",
      "/ki",
      "/einstellungen",
    ]);
    expect(navEintraege.map((e) => e.label)).toContain("KI-Team");
  });

  it("blendet abgeschaltete Module aus, Kernmodule nie", () => {
    const aus = ["kunden", "ki", "dashboard", "artikel", "bewegungen", "einstellungen"];
    expect(pfade(aus)).toEqual([
      "/dashboard",
      "/artikel",
      "/auftraege",
      "/auswertung",
      "/inventur",
      "/einkauf",
      "/lieferanten",
      "/werkzeuge",
      "/lagerplan",
      "/bewegungen",
      "/einstellungen",
    ]);
  });

  it("hängt „Betreiber“ nur für den Betreiber an, zuletzt", () => {
    expect(pfade([], false)).not.toContain("/admin");
    const liste = sichtbareEintraege(["werkzeuge"], true);
    expect(liste.at(-1)).toMatchObject({ pfad: "/admin", label: "Betreiber" });
  });

  it.each([
    ["/artikel", "/artikel", true],
    ["/artikel?q=R-1", "/artikel", true],
    ["/admin", "/admin", true],
    ["/admin", "/artikel", false],
    ["/dashboard", "/artikel", false],
  ])("Pfad %s: Eintrag %s aktiv = %s", (pfad, eintrag, aktiv) => {
    const e = sichtbareEintraege(undefined, true).find((x) => x.pfad === eintrag)!;
    expect(eintragAktiv(pfad, e)).toBe(aktiv);
  });

  it.each([
    ["/impressum", true],
    ["/datenschutz", true],
    ["/impressum/", true],
    ["/dashboard", false],
    ["/registrieren", false],
    ["/", false],
  ])("%s offen = %s", (pfad, offen) => {
    expect(istOffenerPfad(pfad)).toBe(offen);
  });
});
