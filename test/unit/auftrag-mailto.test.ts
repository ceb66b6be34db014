import { describe, expect, it } from "vitest";
import { auftragMailto } from "@/app/(app)/auftraege/auftragMailto";
import type { Auftrag, AuftragStatus } from "@/basis/typen";
import { auftragDatensatz, position } from "./fixtures/auftrag";

const TIEDHOLM = auftragDatensatz({
  nummer: "A-2026-008",
  kunde: "Tischlerei Tiedholm",
  positionen: [
    position("P-2001 · PE-HD Platte 10 mm (2×1 m)", 2, 91.8, "Platte"),
    position("K-4003 · Kabelbinder 300 mm (Pack à 100)", 1, null, "Paket"),
  ],
});

/** Subject and body lines back from an address, after checking its shape. */
function lesen(adresse: string): { an: string; betreff: string; zeilen: string[] } {
  const t = /^mailto:([^?]*)\?subject=([^&]*)&body=(.*)$/.exec(adresse);
  if (!t) throw new Error("keine mailto-Adresse: " + adresse);
  // Every blank and line feed percent-encoded, never the form encoding's "+".
  expect(adresse).not.toMatch(/[ +\n]/);
  const [an, betreff, text] = t.slice(1).map(decodeURIComponent);
  return { an, betreff, zeilen: text.split("\n") };
}

const GRUSS = "Sehr geehrte Damen und Herren bei Tischlerei Tiedholm,";
const ZEILE_1 = "1. P-2001 · PE-HD Platte 10 mm (2×1 m): 2 Platten – 183,60\u00a0€";
const ZEILE_2 = "2. K-4003 · Kabelbinder 300 mm (Pack à 100): 1 Paket";
const GESAMT = "Gesamt (inkl. USt): 183,60\u00a0€";

describe("auftragMailto", () => {
  it("writes the offer mail byte for byte", () => {
    expect(auftragMailto(TIEDHOLM, "info@tiedholm.example", "")).toBe(
      "mailto:info%40tiedholm.example?subject=Angebot%20A-2026-008&body=" +
        "Sehr%20geehrte%20Damen%20und%20Herren%20bei%20Tischlerei%20Tiedholm%2C%0A%0A" +
        "vielen%20Dank%20f%C3%BCr%20Ihre%20Anfrage.%20Gerne%20unterbreiten%20wir%20Ihnen%20" +
        "folgendes%20Angebot%20(A-2026-008)%3A%0A%0A" +
        "1.%20P-2001%20%C2%B7%20PE-HD%20Platte%2010%20mm%20(2%C3%971%20m)%3A%202%20Platten%20" +
        "%E2%80%93%20183%2C60%C2%A0%E2%82%AC%0A" +
        "2.%20K-4003%20%C2%B7%20Kabelbinder%20300%20mm%20(Pack%20%C3%A0%20100)%3A%201%20Paket%0A%0A" +
        "Gesamt%20(inkl.%20USt)%3A%20183%2C60%C2%A0%E2%82%AC%0A%0A" +
        "Dieses%20Angebot%20ist%2030%20Tage%20g%C3%BCltig%20und%20freibleibend.%20" +
        "%C3%9Cber%20Ihren%20Auftrag%20freuen%20wir%20uns%20sehr.%0A" +
        "Mit%20freundlichen%20Gr%C3%BC%C3%9Fen",
    );
  });

  it.each<AuftragStatus>(["offen", "gebucht", "abgeschlossen"])(
    "writes the order mail for status %s",
    (status) => {
      const m = lesen(auftragMailto({ ...TIEDHOLM, status }, "info@tiedholm.example", ""));
      expect(m.betreff).toBe("Auftrag A-2026-008");
      expect(m.zeilen).toEqual([
        GRUSS,
        "",
        "anbei die Positionen zu Ihrem Auftrag A-2026-008:",
        "",
        ZEILE_1,
        ZEILE_2,
        "",
        GESAMT,
        "",
        "Mit freundlichen Grüßen",
      ]);
    },
  );

  it.each<[string, Partial<Auftrag>, string, number, string[]]>([
    [
      "without a customer name",
      { kunde: "", status: "offen" },
      "",
      0,
      ["Sehr geehrte Damen und Herren,", ""],
    ],
    [
      "without positions: one empty line between sentence and total",
      { positionen: [] },
      "",
      2,
      [
        "vielen Dank für Ihre Anfrage. Gerne unterbreiten wir Ihnen folgendes Angebot (A-2026-008):",
        "",
        "Gesamt (inkl. USt): 0,00\u00a0€",
        "",
      ],
    ],
    [
      "with a letterhead of several lines and blanks around it",
      {},
      "\n  Muster GmbH\n\nMusterstraße 1  \n\n",
      -5,
      [
        "Dieses Angebot ist 30 Tage gültig und freibleibend. Über Ihren Auftrag freuen wir uns sehr.",
        "Mit freundlichen Grüßen",
        "Muster GmbH",
        "",
        "Musterstraße 1",
      ],
    ],
    [
      "with a price of 0, which is a price",
      { positionen: [position("A · Gratis", 3, 0)] },
      "",
      4,
      ["1. A · Gratis: 3 Stück – 0,00\u00a0€", ""],
    ],
  ])("%s, without a recipient", (_fall, teil, briefkopf, ab, erwartet) => {
    const adresse = auftragMailto({ ...TIEDHOLM, ...teil }, "", briefkopf);
    expect(adresse.startsWith("mailto:?subject=")).toBe(true);
    const { zeilen } = lesen(adresse);
    const start = ab < 0 ? zeilen.length + ab : ab;
    expect(zeilen.slice(start, start + erwartet.length)).toEqual(erwartet);
  });
});
