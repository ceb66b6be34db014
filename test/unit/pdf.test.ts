// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AuswertungsBericht } from "@/analysis/auswertung";
import { auftragDokumentHtml, belegSummen } from "@/documents/belege";
import {
  auftragPdfBauen,
  auswertungPdfBauen,
  inventurPdfBauen,
  kiAntwortPdfBauen,
  listePdfBauen,
  pdfText,
  zeigePdf,
  type BildMasse,
} from "@/documents/pdf";
import type { Inventur } from "@/basis/typen";
import { auftragDatensatz as auftrag, position as pos } from "./fixtures/auftrag";
import { pdfLesen, stueck, type GelesenesPdf } from "./pdf-lesen";
import { festeUhr } from "./hilfen";

const HEUTE = new Date(2026, 11, 14, 10, 0);

festeUhr(HEUTE);

afterEach(() => {
  vi.restoreAllMocks();
});

const texte = (g: GelesenesPdf) => g.texte.map((t) => t.text);

function druckSummen(body: string): string[] {
  const d = new DOMParser().parseFromString(body, "text/html");
  return [...d.querySelectorAll(".summen > div span:last-child")].map((s) =>
    (s.textContent ?? "").replace(/\u00a0/g, " "),
  );
}

describe("totals of order documents, printed and PDF alike", () => {
  it.each([
    // Each line rounds first: 0.065 shows 0,07 €, so gross is 0,07 € and net + VAT add up to it.
    ["half a cent line", [pos("A", 0.5, 0.13)], ["0,06 €", "0,01 €", "0,07 €"]],
    [
      "whole-cent lines keep the unrounded result",
      [pos("A", 1, 10), pos("B", 1, 10), pos("C", 2, null)],
      ["16,81 €", "3,19 €", "20,00 €"],
    ],
    [
      "three fractional lines",
      [pos("A", 3, 0.333), pos("B", 1.5, 2.99), pos("C", 0.25, 1.11)],
      ["4,85 €", "0,92 €", "5,77 €"],
    ],
  ])("%s", async (_fall, positionen, [netto, ust, brutto]) => {
    const a = auftrag({ positionen });
    expect(druckSummen(auftragDokumentHtml(a, "rechnung", {}, HEUTE).body)).toEqual([
      netto,
      ust,
      brutto,
    ]);
    const g = pdfLesen((await auftragPdfBauen(a, "rechnung")).pdf);
    const nach = (label: string) => {
      const l = stueck(g, label);
      return g.texte.find((t) => t.y === l.y && t.x > l.x)?.text;
    };
    expect([nach("Nettobetrag"), nach("zzgl. 19 % USt"), nach("Gesamtbetrag")]).toEqual([
      netto,
      ust,
      brutto,
    ]);
  });

  it('prints and writes the same lines; a restored position without unit shows no "undefined"', async () => {
    // Restored data may lack a unit; both renderings take the quantity from the one document.
    const ohneEinheit = { ...pos("B · Rest", 3, null), einheit: undefined as unknown as string };
    const a = auftrag({ positionen: [pos("A · Kabel", 2, 5), ohneEinheit] });
    const d = new DOMParser().parseFromString(
      auftragDokumentHtml(a, "lieferschein", {}, HEUTE).body,
      "text/html",
    );
    const gedruckt = [...d.querySelectorAll("tbody tr")].map((z) =>
      [...z.querySelectorAll("td")].map((c) => (c.textContent ?? "").trim()),
    );
    expect(gedruckt).toEqual([
      ["1", "A · Kabel", "2 Stück"],
      ["2", "B · Rest", "3"],
    ]);
    const g = pdfLesen((await auftragPdfBauen(a, "lieferschein")).pdf);
    const geschrieben = texte(g).map((t) => t.trim());
    expect(geschrieben).toEqual(expect.arrayContaining(gedruckt.flat()));
    expect(geschrieben.join(" ")).not.toContain("undefined");
  });

  it("sums the rounded line sums that the documents show", () => {
    const s = belegSummen([pos("A", 3, 0.333), pos("B", 1, null), pos("C", 1.5, 2.99)]);
    expect(s.zeilen).toEqual([1, null, 4.49]);
    expect(s.brutto).toBe(5.49);
    expect(Math.round((s.netto + s.ust) * 100)).toBe(549);
  });
});

describe("order document PDF", () => {
  const FETT = "Helvetica-Bold";

  it("writes an invoice with recipient, subject, hyphens for missing prices and plain blanks", async () => {
    const a = auftrag({
      nummer: "A-2026-042",
      kunde: "Müller (Bad) & Co",
      notiz: "Baustelle Hafenstraße",
      positionen: [pos("K-1 · Kabel", 2, 617.25), pos("X-9 · Dübel", 3, null, "Paket")],
    });
    const { pdf, dateiname } = await auftragPdfBauen(a, "rechnung", {
      kundeAdresse: "Weg 1\n\n12345 Ort",
      briefkopf: "Firma GmbH\n\nStraße 2",
    });
    expect(dateiname).toBe("Rechnung-A-2026-042.pdf");
    const g = pdfLesen(pdf);
    expect(texte(g)).toEqual([
      "Firma GmbH",
      "Straße 2",
      "Rechnung",
      "Nr. A-2026-042",
      "14. Dezember 2026",
      "AN",
      "Müller (Bad) & Co",
      "Weg 1",
      "12345 Ort",
      "Betreff: ",
      "Baustelle Hafenstraße",
      "Pos.",
      "Artikel",
      "Menge",
      "Einzelpreis",
      "Summe",
      "1",
      "K-1 · Kabel",
      "2 Stück",
      "617,25 €",
      "1.234,50 €",
      "2",
      "X-9 · Dübel",
      "3 Pakete",
      "-",
      "-",
      "Nettobetrag",
      "1.037,39 €",
      "zzgl. 19 % USt",
      "197,11 €",
      "Gesamtbetrag",
      "1.234,50 €",
      "Zahlbar innerhalb von 14 Tagen ohne Abzug. Es gelten die gesetzlichen Gewährleistungsrechte.",
    ]);
    // Letterhead lines keep their empty line; the address skips it.
    expect(stueck(g, "Straße 2").y - stueck(g, "Firma GmbH").y).toBeCloseTo(8.4, 2);
    expect(stueck(g, "AN")).toMatchObject({ x: 18, groesse: 7, grau: 150 });
    expect(stueck(g, "AN").y).toBeCloseTo(46, 2);
    expect(stueck(g, "Rechnung")).toMatchObject({ schrift: FETT, groesse: 24, grau: 20 });
    expect(stueck(g, "Rechnung").y).toBeCloseTo(24, 2);
    // Bold only where the layout says so; every other text is back in the normal weight.
    const fett = new Set(["Rechnung", "Müller (Bad) & Co", "Betreff: ", "Gesamtbetrag"]);
    const kopf = new Set(["Pos.", "Artikel", "Menge", "Einzelpreis", "Summe"]);
    for (const t of g.texte) {
      const gesamt = t.text === "1.234,50 €" && t.groesse === 13;
      const soll = fett.has(t.text) || kopf.has(t.text) || gesamt ? FETT : "Helvetica";
      expect([t.text, t.schrift]).toEqual([t.text, soll]);
    }
    // Standard fonts only: nothing embedded.
    expect(g.roh).not.toMatch(/FontFile/);
  });

  it("writes a delivery note without prices and with the signature line", async () => {
    const g = pdfLesen(
      (await auftragPdfBauen(auftrag({ positionen: [pos("A", 1, 5)] }), "lieferschein")).pdf,
    );
    expect(texte(g)).toEqual([
      "Lieferschein",
      "Nr. A-2026-001",
      "14. Dezember 2026",
      "Pos.",
      "Artikel",
      "Menge",
      "1",
      "A",
      "1 Stück",
      "Ware vollständig und unbeschädigt erhalten:",
      "Datum, Unterschrift",
    ]);
    expect(
      stueck(g, "Datum, Unterschrift").y -
        stueck(g, "Ware vollständig und unbeschädigt erhalten:").y,
    ).toBeCloseTo(22, 2);
  });

  it.each([
    ["rechnung", "Gesamtbetrag", 34.5],
    ["lieferschein", "Datum, Unterschrift", 46],
  ])(
    "moves the closing block of a %s to a new page when the table ends low",
    async (art, schluss, ySeite2) => {
      const positionen = Array.from({ length: 26 }, (_, i) => pos(`P-${i}`, 1, 1));
      const g = pdfLesen((await auftragPdfBauen(auftrag({ positionen }), art)).pdf);
      expect(stueck(g, "P-25").seite).toBe(1);
      expect(g.seiten).toBe(2);
      expect(stueck(g, schluss)).toMatchObject({ seite: 2 });
      expect(stueck(g, schluss).y).toBeCloseTo(ySeite2, 2);
      expect(g.texte.filter((t) => t.y > 279)).toEqual([]);
    },
  );

  it("keeps a closing block on the page when it fits", async () => {
    const positionen = Array.from({ length: 23 }, (_, i) => pos(`P-${i}`, 1, 1));
    const g = pdfLesen((await auftragPdfBauen(auftrag({ positionen }), "angebot")).pdf);
    expect(g.seiten).toBe(1);
    expect(
      stueck(
        g,
        "Dieses Angebot ist 30 Tage gültig und freibleibend. Wir freuen uns auf Ihren Auftrag!",
      ).y,
    ).toBeLessThanOrEqual(279);
  });

  const PNG =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4z8AARAAI/gH/xp559wAAAABJRU5ErkJggg==";

  it.each([
    // Six letterhead lines of 4.2 mm, 8 mm below them; a drawn logo adds 17 mm on top.
    ["a loaded logo, drawn and moving the rest down", PNG, { breite: 200, hoehe: 100 }, 1, 68.2],
    ["a logo that does not load", PNG, null, 0, 51.2],
    [
      "a logo the writer cannot read",
      "data:image/png;base64,AAAA",
      { breite: 1, hoehe: 1 },
      0,
      51.2,
    ],
  ])("%s", async (_fall, logo, masse, bilder, yAn) => {
    const bildMasse = vi.fn<BildMasse>(async () => masse);
    const { pdf } = await auftragPdfBauen(
      auftrag({ kunde: "K" }),
      "angebot",
      { logo, briefkopf: "Z1\nZ2\nZ3\nZ4\nZ5\nZ6" },
      { bildMasse },
    );
    const g = pdfLesen(pdf);
    expect(bildMasse).toHaveBeenCalledWith(logo);
    expect(g.roh.match(/\/Subtype \/Image/g) ?? []).toHaveLength(bilder);
    expect(stueck(g, "AN").y).toBeCloseTo(yAn, 2);
    if (bilder) {
      // 28 x 14 mm (twice as wide as high) at 18 mm from the left and the top, in points.
      expect(g.roh).toMatch(/\n79\.37\d* 0 0 39\.68\d* 51\.02\d* 751\.18\d* cm\n/);
    }
  });

  it("never loads a logo that is no image data URL", async () => {
    const bildMasse = vi.fn<BildMasse>(async () => ({ breite: 1, hoehe: 1 }));
    await auftragPdfBauen(
      auftrag(),
      "angebot",
      { logo: "https://example.test/x.png" },
      { bildMasse },
    );
    expect(bildMasse).not.toHaveBeenCalled();
  });
});

describe("list PDF", () => {
  it.each([
    ["absent", undefined, "Norvelta · Stand 14. Dezember 2026"],
    ["empty", "", null],
    ["given", "Nur Aktive", "Nur Aktive"],
  ])("subtitle %s", async (_fall, untertitel, erwartet) => {
    const { pdf, dateiname } = await listePdfBauen({
      titel: "Kundenliste",
      untertitel,
      kopf: ["Kunde", "Umsatz"],
      zeilen: [],
      dateiname: "Kundenliste-2026-12-14.pdf",
    });
    expect(dateiname).toBe("Kundenliste-2026-12-14.pdf");
    const g = pdfLesen(pdf);
    expect(texte(g)).toEqual(["Kundenliste", ...(erwartet ? [erwartet] : []), "Kunde", "Umsatz"]);
    expect(stueck(g, "Kundenliste")).toMatchObject({ schrift: "Helvetica-Bold", groesse: 20 });
  });

  it("prints the bold rows bold, every cell with plain blanks", async () => {
    const g = pdfLesen(
      (
        await listePdfBauen({
          titel: "T",
          kopf: ["Name", "Wert"],
          zeilen: [
            ["a", "1,00\u00a0€"],
            ["b", "2\u202fStück"],
            ["c", "3"],
          ],
          rechts: [1],
          fetteZeilen: new Set([1]),
          dateiname: "x.pdf",
        })
      ).pdf,
    );
    expect(["a", "1,00 €", "b", "2 Stück", "c"].map((t) => stueck(g, t).schrift)).toEqual([
      "Helvetica",
      "Helvetica",
      "Helvetica-Bold",
      "Helvetica-Bold",
      "Helvetica",
    ]);
    // Right-aligned columns, head included: both end near the right margin.
    expect(stueck(g, "3").x).toBeGreaterThan(185);
    expect(stueck(g, "Wert").x).toBeGreaterThan(180);
  });
});

describe("inventory report PDF", () => {
  const inventur: Inventur = {
    id: 1,
    startedAt: new Date(2026, 11, 31, 20, 0),
    // 00:30 in Berlin on New Year's Day is still the old year in UTC.
    finishedAt: new Date(2027, 0, 1, 0, 30),
    positionen: [
      {
        artikelnummer: "A-1",
        name: "Rohr",
        einheit: "m",
        soll: 5,
        ist: 7.5,
        diff: 2.5,
        wertdiff: 5,
      },
      {
        artikelnummer: "A-2",
        name: "Muffe",
        einheit: "Stück",
        soll: 3,
        ist: 3,
        diff: 0,
        wertdiff: 0,
      },
      {
        artikelnummer: "A-3",
        name: "Platte",
        einheit: "Platte",
        soll: 2,
        ist: 1,
        diff: -1,
        wertdiff: -12.5,
      },
    ],
    differenzen: 2,
    wertdifferenz: -7.5,
  };

  it("signs and bolds the differences and names the file by the UTC day", async () => {
    const { pdf, dateiname } = await inventurPdfBauen(inventur);
    expect(dateiname).toBe("Inventur-2026-12-31.pdf");
    const g = pdfLesen(pdf);
    expect(texte(g).slice(0, 2)).toEqual([
      "Inventur-Bericht",
      "Abgeschlossen am 1. Januar 2027 um 00:30 · 3 Positionen · 2 Differenz(en) · Wertdifferenz -7,50 €",
    ]);
    expect(["+2,5 m", "0 Stück", "-1 Platte"].map((t) => stueck(g, t).schrift)).toEqual([
      "Helvetica-Bold",
      "Helvetica",
      "Helvetica-Bold",
    ]);
  });
});

describe("evaluation report PDF", () => {
  const bericht = (teil: Partial<AuswertungsBericht>): AuswertungsBericht => ({
    umsatz12M: 0,
    anzahlAbgeschlossen: 0,
    pipelineWert: 1500,
    anzahlAngebote: 2,
    laufendWert: 0,
    anzahlLaufend: 0,
    monate: Array.from({ length: 12 }, (_, i) => ({ label: `M${i}`, wert: i === 3 ? 99.5 : 0 })),
    topKunden: [],
    topArtikel: [],
    offeneAngebote: [],
    ...teil,
  });

  it("prints hyphens for no average and empty months, and leaves out an empty offer table", async () => {
    const { pdf, dateiname } = await auswertungPdfBauen(bericht({}));
    expect(dateiname).toBe("Auswertung-2026-12-14.pdf");
    const g = pdfLesen(pdf);
    const werte = [
      "UMSATZ (12 MONATE)",
      "ANGEBOTS-PIPELINE",
      "LAUFENDE AUFTRÄGE",
      "Ø AUFTRAGSWERT",
    ].map((l) => {
      const s = stueck(g, l);
      return g.texte.find((t) => t.x === s.x && t.y > s.y)?.text;
    });
    expect(werte).toEqual(["0,00 €", "1.500,00 €", "0,00 €", "-"]);
    const umsatz = g.texte.filter((t) => t.y === stueck(g, "Umsatz").y).map((t) => t.text);
    expect(umsatz).toEqual(["Umsatz", "-", "-", "-", "99,50 €", ...Array(8).fill("-")]);
    expect(texte(g)).not.toContain("Offene Angebote");
  });

  it.each([
    [0, "0 Tage"],
    [1, "1 Tag"],
    [2, "2 Tage"],
    // An offer whose stored date is not valid has no age.
    [null, "-"],
  ])("prints an offer %s days old as %j", async (seitTagen, alter) => {
    const g = pdfLesen(
      (
        await auswertungPdfBauen(
          bericht({
            umsatz12M: 300,
            anzahlAbgeschlossen: 4,
            offeneAngebote: [{ nummer: "A-2026-007", kunde: "", wert: 10, seitTagen }],
          }),
        )
      ).pdf,
    );
    const zeile = g.texte.filter((t) => t.y === stueck(g, "A-2026-007").y).map((t) => t.text);
    expect(zeile).toEqual(["A-2026-007", "-", alter, "10,00 €"]);
    expect(texte(g)).toContain("75,00 €");
  });
});

describe("assistant answer PDF", () => {
  it("drops the bold markers, keeps single asterisks and names the file by the day", async () => {
    const { pdf, dateiname } = await kiAntwortPdfBauen(
      "Lager-Profi",
      "Bitte **jetzt** 3 * 4 bestellen.",
    );
    expect(dateiname).toBe("KI-Antwort-2026-12-14.pdf");
    expect(texte(pdfLesen(pdf))).toEqual([
      "Lager-Profi – Norvelta",
      "14. Dezember 2026",
      "Bitte jetzt 3 * 4 bestellen.",
    ]);
  });

  it("continues a long answer on the next page in the same size and colour", async () => {
    const absatz = "Wort ".repeat(40).trim();
    const antwort = Array.from({ length: 30 }, () => absatz).join("\n");
    const g = pdfLesen((await kiAntwortPdfBauen("A", antwort)).pdf);
    const koerper = g.texte.slice(2);
    expect(g.seiten).toBeGreaterThan(1);
    expect(new Set(koerper.map((t) => `${t.schrift} ${t.groesse} ${t.grau}`))).toEqual(
      new Set(["Helvetica 10.5 30"]),
    );
    const zweite = koerper.filter((t) => t.seite === 2);
    expect(zweite[0].y).toBeCloseTo(18, 2);
    expect(Math.max(...koerper.map((t) => t.y))).toBeLessThanOrEqual(279 + 5.2);
  });
});

describe("handing the PDF over", () => {
  it("replaces both no-break spaces by plain blanks", () => {
    expect(pdfText("1.234,50\u00a0€ · 3\u202fStück")).toBe("1.234,50 € · 3 Stück");
  });

  it.each([
    ["opens a window on the PDF", true, 0],
    ["saves the file when no window opens", false, 1],
  ])("%s", async (_fall, fensterDa, downloads) => {
    const { pdf } = await listePdfBauen({
      titel: "T",
      kopf: ["A"],
      zeilen: [],
      dateiname: "T.pdf",
    });
    URL.createObjectURL = vi.fn(() => "blob:test/pdf");
    URL.revokeObjectURL = vi.fn();
    const open = vi.spyOn(window, "open").mockReturnValue(fensterDa ? ({} as Window) : null);
    const namen: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      namen.push(this.download);
    });
    zeigePdf(pdf, "Zählliste Halle 1.pdf");
    // No window features: a noopener window would come back as null and look blocked. The
    // fragment carries the document's name to the window.
    expect(open).toHaveBeenCalledWith("blob:test/pdf#Z%C3%A4hlliste%20Halle%201.pdf", "_blank");
    expect(namen).toEqual(downloads ? ["Zählliste Halle 1.pdf"] : []);
  });
});
