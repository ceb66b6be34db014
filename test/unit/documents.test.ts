// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  auftragDokumentHtml,
  bestellmenge,
  bestelllisteHtml,
  bestellungenHtml,
  druckeAuftragDokument,
} from "@/documents/belege";
import { druckFenster, druckSeite, htmlEscape, POPUP_BLOCKIERT } from "@/documents/druck";
import type { Artikel, Auftrag } from "@/basis/typen";
import { artikelDatensatz } from "./fixtures/artikel";
import { auftragDatensatz, position } from "./fixtures/auftrag";

const BOESE = "<img src=x onerror=alert(1)>";
const HEUTE = new Date(2026, 11, 14, 10, 0);

function seite(body: string): Document {
  return new DOMParser().parseFromString(druckSeite("T", body), "text/html");
}

const auftrag = (teil: Partial<Auftrag>) => auftragDatensatz({ createdAt: HEUTE, ...teil });

function artikel(teil: Partial<Artikel>): Artikel {
  return artikelDatensatz({ createdAt: HEUTE, updatedAt: HEUTE, ...teil });
}

const pos = (label: string, menge: number, vkPreis: number | null) =>
  position(label, menge, vkPreis);

const zellen = (d: Document, sel: string) =>
  [...d.querySelectorAll(sel)].map((z) => z.textContent?.replace(/\u00a0/g, " ").trim());

describe("htmlEscape", () => {
  it.each([
    ['A & B <c> "d"', "A &amp; B &lt;c&gt; &quot;d&quot;"],
    ["O'Neill", "O'Neill"],
    [null, ""],
  ])("%j", (ein, aus) => {
    expect(htmlEscape(ein)).toBe(aus);
  });
});

describe("order documents", () => {
  it("prints an offer with a position without price and the net/VAT/gross totals", () => {
    const { titel, body } = auftragDokumentHtml(
      auftrag({
        positionen: [pos("A-1 · X", 1, 10), pos("A-2 · Y", 1, 10), pos("A-3 · Z", 2, null)],
      }),
      "angebot",
      {},
      HEUTE,
    );
    expect(titel).toBe("Angebot A-2026-001");
    const d = seite(body);
    expect(d.querySelector("h1")?.textContent).toBe("Angebot");
    expect(d.querySelector(".dok-meta")?.textContent).toBe("Nr. A-2026-001" + "14. Dezember 2026");
    expect(zellen(d, "thead th")).toEqual(["Pos.", "Artikel", "Menge", "Einzelpreis", "Summe"]);
    expect(zellen(d, "tbody tr:nth-child(3) td")).toEqual(["3", "A-3 · Z", "2 Stück", "–", "–"]);
    expect(zellen(d, ".summen > div")).toEqual([
      "Nettobetrag16,81 €",
      "zzgl. 19 % USt3,19 €",
      "Gesamtbetrag20,00 €",
    ]);
    expect(d.querySelector(".hinweis")?.textContent).toContain("30 Tage gültig");
    expect(d.querySelector(".empf")).toBeNull();
    expect(d.querySelector(".betreff")).toBeNull();
    expect(d.querySelector(".sign")).toBeNull();
  });

  it.each(["lieferschein", "unbekannt"])("prints kind %j as a delivery note", (art) => {
    const { titel, body } = auftragDokumentHtml(
      auftrag({ positionen: [pos("A-1 · X", 3, 10)] }),
      art,
      {},
      HEUTE,
    );
    const d = seite(body);
    expect(titel).toBe("Lieferschein A-2026-001");
    expect(zellen(d, "thead th")).toEqual(["Pos.", "Artikel", "Menge"]);
    expect(d.querySelector(".summen")).toBeNull();
    expect(d.querySelector(".sign")?.textContent).toBe("Datum, Unterschrift");
  });

  it("prints the invoice note, recipient and subject", () => {
    const { body } = auftragDokumentHtml(
      auftrag({ kunde: "Müller & Söhne", notiz: "Bad oben" }),
      "rechnung",
      { kundeAdresse: "Weg 1\n12345 Ort", briefkopf: "Firma\nStraße 2" },
      HEUTE,
    );
    const d = seite(body);
    expect(d.querySelector(".empf-name")?.textContent).toBe("Müller & Söhne");
    expect(d.querySelector(".empf-adr")?.textContent).toBe("Weg 1\n12345 Ort");
    expect(d.querySelector(".betreff")?.textContent).toBe("Betreff: Bad oben");
    expect(d.querySelector(".absender")?.textContent).toBe("Firma\nStraße 2");
    expect(d.querySelector(".hinweis")?.textContent).toMatch(/^Zahlbar innerhalb von 14 Tagen/);
  });

  it("keeps every record text inert, including the title", () => {
    const { titel, body } = auftragDokumentHtml(
      auftrag({
        nummer: BOESE,
        kunde: BOESE,
        notiz: BOESE,
        positionen: [{ ...pos(BOESE, 1, 1), einheit: BOESE }],
      }),
      "angebot",
      { briefkopf: BOESE, kundeAdresse: BOESE },
      HEUTE,
    );
    const d = new DOMParser().parseFromString(druckSeite(titel, body), "text/html");
    expect(d.querySelectorAll("img")).toHaveLength(0);
    expect(d.title).toBe("Angebot " + BOESE);
    expect(d.querySelector(".empf-name")?.textContent).toBe(BOESE);
    expect(d.querySelector("tbody td:nth-child(3)")?.textContent).toBe("1 " + BOESE);
  });

  it.each([
    ["a PNG data URL", "data:image/png;base64,iVBO", 1],
    ["a script URL", "javascript:alert(1)", 0],
    ["an HTML data URL", "data:text/html,<script>alert(1)</script>", 0],
    ["an attribute breakout", 'data:image/png," onerror="alert(1)', 1],
  ])("places the logo only for image data URLs: %s", (_f, logo, anzahl) => {
    const { body } = auftragDokumentHtml(auftrag({}), "angebot", { logo }, HEUTE);
    const bilder = seite(body).querySelectorAll("img");
    expect(bilder).toHaveLength(anzahl);
    if (anzahl) {
      expect(bilder[0].getAttribute("src")).toBe(logo);
      expect(bilder[0].getAttributeNames().sort()).toEqual(["alt", "class", "src"]);
    }
  });
});

describe("reorder list", () => {
  it.each([
    [7, 5, 3],
    [12, 5, 0],
    [3, null, 0],
    [0.5, 0.4, 0.3],
  ])("stock %j, minimum %j gives %j", (menge, mindestbestand, soll) => {
    expect(bestellmenge({ menge, mindestbestand })).toBeCloseTo(soll, 10);
  });

  it("prints one row per article with section, minimum dash and escaped note", () => {
    const body = bestelllisteHtml(
      [
        artikel({ menge: 7, mindestbestand: 5, notiz: BOESE, lagerort: "R1" }),
        artikel({
          id: 2,
          artikelnummer: "B",
          name: "Kabel",
          sectionId: 9,
          menge: 3,
          einheit: "Rolle",
        }),
      ],
      new Map([[1, "Sanitär"]]),
      HEUTE,
    );
    const d = seite(body);
    expect(d.querySelector(".sub")?.textContent).toBe(
      "Norvelta · Montag, 14. Dezember 2026 · 2 Artikel unter Mindestbestand (Vorschlag: Auffüllen auf das Doppelte des Mindestbestands)",
    );
    expect(zellen(d, "tbody tr:nth-child(1) td")).toEqual([
      "A-1",
      "Schraube" + BOESE,
      "Sanitär",
      "7 Stück",
      "5 Stück",
      "3 Stück",
      "R1",
    ]);
    expect(zellen(d, "tbody tr:nth-child(2) td")).toEqual([
      "B",
      "Kabel",
      "",
      "3 Rollen",
      "–",
      "0 Rollen",
      "",
    ]);
    expect(d.querySelectorAll("img")).toHaveLength(0);
  });
});

describe("purchase orders", () => {
  it("groups by trimmed supplier in first-seen order and totals the priced lines", () => {
    const body = bestellungenHtml(
      [
        { artikel: artikel({ lieferant: " Würth ", ekPreis: 2 }), menge: 3 },
        { artikel: artikel({ artikelnummer: "B", lieferant: "  " }), menge: 1 },
        { artikel: artikel({ artikelnummer: "C", lieferant: "Würth" }), menge: 2 },
      ],
      HEUTE,
    );
    const d = seite(body);
    expect(zellen(d, "h2")).toEqual([
      "Bestellung an: Würth",
      "Bestellung an: Ohne Lieferanten-Zuordnung",
    ]);
    expect(d.querySelector(".sub")?.textContent).toBe(
      "Norvelta · Montag, 14. Dezember 2026 · 3 Position(en), 2 Lieferant(en)",
    );
    const erste = d.querySelectorAll("table")[0];
    expect(zellen(erste as unknown as Document, "tbody td")).toEqual([
      "A-1",
      "Schraube",
      "3 Stück",
      "2,00 €",
      "6,00 €",
      "C",
      "Schraube",
      "2 Stück",
      "–",
      "–",
    ]);
    expect(zellen(erste as unknown as Document, "tfoot td")).toEqual(["Gesamt (netto)", "6,00 €"]);
  });
});

describe("print window", () => {
  let geschrieben: string[];
  beforeEach(() => {
    geschrieben = [];
  });
  afterEach(() => {
    vi.restoreAllMocks();
  });

  function fensterAttrappe() {
    const doc = {
      open: vi.fn(),
      write: vi.fn((t: string) => geschrieben.push(t)),
      close: vi.fn(),
    };
    return { fenster: { document: doc } as unknown as Window, doc };
  }

  it("opens a blank window of the asked size and writes one self-printing page", () => {
    const { fenster, doc } = fensterAttrappe();
    const open = vi.spyOn(window, "open").mockReturnValue(fenster);
    druckFenster('Etikett "1"', "<p>x</p>", 420, 560);
    expect(open).toHaveBeenCalledWith("", "_blank", "width=420,height=560");
    expect(geschrieben).toHaveLength(1);
    expect(doc.close).toHaveBeenCalled();
    const html = geschrieben[0];
    expect(html).toMatch(/^<!DOCTYPE html><html lang="de"><head><meta charset="utf-8">/);
    expect(html).toContain("<title>Etikett &quot;1&quot;</title>");
    expect(html).toContain("window.print()");
  });

  it("uses 820 x 900 for order documents", () => {
    const { fenster } = fensterAttrappe();
    const open = vi.spyOn(window, "open").mockReturnValue(fenster);
    druckeAuftragDokument(auftrag({}), "rechnung");
    expect(open).toHaveBeenCalledWith("", "_blank", "width=820,height=900");
    expect(geschrieben[0]).toContain("<title>Rechnung A-2026-001</title>");
  });

  it("reports a blocked window with the alert and writes nothing", () => {
    vi.spyOn(window, "open").mockReturnValue(null);
    const alert = vi.spyOn(window, "alert").mockImplementation(() => {});
    druckFenster("T", "");
    expect(alert).toHaveBeenCalledWith(POPUP_BLOCKIERT);
    expect(geschrieben).toHaveLength(0);
  });
});

describe("downloads", () => {
  afterEach(() => {
    vi.restoreAllMocks();
  });

  it("clicks a detached link on an object URL of the UTF-8 text and releases it after", async () => {
    const { dateiHerunterladen } = await import("@/documents/download");
    const blobs: Blob[] = [];
    const ablauf: string[] = [];
    URL.createObjectURL = vi.fn((b: Blob) => {
      blobs.push(b);
      return "blob:test/1";
    });
    URL.revokeObjectURL = vi.fn((u: string) => ablauf.push("frei " + u));
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      ablauf.push(`klick ${this.href} ${this.download} ${this.isConnected}`);
    });
    dateiHerunterladen("\uFEFFä;b", "quandor-artikel-2026-12-14.csv", "text/csv;charset=utf-8");
    expect(ablauf).toEqual([
      "klick blob:test/1 quandor-artikel-2026-12-14.csv false",
      "frei blob:test/1",
    ]);
    expect(blobs[0].type).toBe("text/csv;charset=utf-8");
    // jsdom's Blob has no arrayBuffer(); its FileReader reads it.
    const puffer = await new Promise<ArrayBuffer>((ok) => {
      const leser = new FileReader();
      leser.onload = () => ok(leser.result as ArrayBuffer);
      leser.readAsArrayBuffer(blobs[0]);
    });
    expect([...new Uint8Array(puffer)]).toEqual([0xef, 0xbb, 0xbf, 0xc3, 0xa4, 0x3b, 0x62]);
  });

  it("names files with the UTC date", async () => {
    const d = await import("@/documents/download");
    // 00:30 in Berlin is still the previous day in UTC.
    const zeit = new Date("2026-12-14T23:30:00Z");
    expect(d.sicherungDateiname(zeit)).toBe("quandor-sicherung-2026-12-14.json");
    expect(d.artikelCsvDateiname(zeit)).toBe("quandor-artikel-2026-12-14.csv");
    expect(d.bewegungenCsvDateiname(zeit)).toBe("quandor-bewegungen-2026-12-14.csv");
  });
});
