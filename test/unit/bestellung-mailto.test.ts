import { describe, expect, it } from "vitest";
import { bestellungMailto, type BestellPosition } from "@/purchasing/bestellung";
import { artikelDatensatz } from "./fixtures/artikel";

const NBSP = "\u00a0";

function pos(
  nr: string,
  name: string,
  menge: number,
  ekPreis: number | null,
  einheit = "Stück",
): BestellPosition {
  return { artikel: artikelDatensatz({ artikelnummer: nr, name, ekPreis, einheit }), menge };
}

/** The parts of a mailto address, decoded. */
function zerlegen(mailto: string) {
  const m = /^mailto:([^?]*)\?subject=([^&]*)&body=([^&]*)$/.exec(mailto);
  if (!m) throw new Error("keine mailto-Adresse: " + mailto);
  return {
    an: decodeURIComponent(m[1]),
    betreff: decodeURIComponent(m[2]),
    text: decodeURIComponent(m[3]),
  };
}

const schraube = pos("A-1", "Schraube", 10, 0.25);
const platten = pos("P-7", "Gipsplatte", 2.5, null, "Platte");

describe("bestellungMailto", () => {
  it("kodiert jedes Zeichen außer den unreservierten, Adresse und Text byte-genau", () => {
    expect(bestellungMailto("", [pos("A-1", "Schraube", 3, null)], "a@b.de", "")).toBe(
      "mailto:a%40b.de?subject=Bestellung&body=" +
        "Sehr%20geehrte%20Damen%20und%20Herren%2C%0A%0A" +
        "wir%20m%C3%B6chten%20folgende%20Artikel%20bestellen%3A%0A%0A" +
        "1.%20A-1%20%C2%B7%20Schraube%3A%203%20St%C3%BCck%0A%0A" +
        "Bitte%20best%C3%A4tigen%20Sie%20uns%20Liefertermin%20und%20Preise.%0A%0A" +
        "Mit%20freundlichen%20Gr%C3%BC%C3%9Fen",
    );
  });

  it.each([
    {
      fall: "mit Lieferant, eine Zeile ohne Preis, Briefkopf mehrzeilig",
      lieferant: "Würth",
      positionen: [schraube, platten],
      briefkopf: "  Muster GmbH\nMusterstraße 1\n",
      betreff: "Bestellung – Würth",
      text: [
        "Sehr geehrte Damen und Herren bei Würth,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        `1. A-1 · Schraube: 10 Stück – 2,50${NBSP}€`,
        "2. P-7 · Gipsplatte: 2,5 Platten",
        "",
        // The value of the priced line alone, directly above the request.
        `Warenwert (netto, Richtwert): 2,50${NBSP}€`,
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
        "Muster GmbH",
        "Musterstraße 1",
      ],
    },
    {
      fall: "ohne Preise: eine Leerzeile vor der Bitte, ohne Warenwert",
      lieferant: "Bauer",
      positionen: [platten],
      briefkopf: "Muster GmbH",
      betreff: "Bestellung – Bauer",
      text: [
        "Sehr geehrte Damen und Herren bei Bauer,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        "1. P-7 · Gipsplatte: 2,5 Platten",
        "",
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
        "Muster GmbH",
      ],
    },
    {
      // A price of 0 is a price: the line shows it, the sum of 0 gives no value line.
      fall: "Preis 0 und leerer Briefkopf aus Leerzeichen",
      lieferant: "",
      positionen: [pos("N-1", "Nagel", 1, 0)],
      briefkopf: "   ",
      betreff: "Bestellung",
      text: [
        "Sehr geehrte Damen und Herren,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        `1. N-1 · Nagel: 1 Stück – 0,00${NBSP}€`,
        "",
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
      ],
    },
    {
      fall: "ohne Positionen",
      lieferant: "",
      positionen: [],
      briefkopf: "",
      betreff: "Bestellung",
      text: [
        "Sehr geehrte Damen und Herren,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
      ],
    },
  ])("$fall", ({ lieferant, positionen, briefkopf, betreff, text }) => {
    const teile = zerlegen(
      bestellungMailto(lieferant, positionen, "info@bauer.example", briefkopf),
    );
    expect(teile).toEqual({ an: "info@bauer.example", betreff, text: text.join("\n") });
  });

  it("hält eine Adresse mit ? und & als einen Empfänger ohne weitere Felder", () => {
    const link = bestellungMailto("A&B", [schraube], "x?cc=fremd@example.org&bcc=y", "");
    expect(link.startsWith("mailto:x%3Fcc%3Dfremd%40example.org%26bcc%3Dy?subject=")).toBe(true);
    expect(link.split("?")).toHaveLength(2);
    expect(link.split("&")).toHaveLength(2);
    expect(zerlegen(link).betreff).toBe("Bestellung – A&B");
  });
});
