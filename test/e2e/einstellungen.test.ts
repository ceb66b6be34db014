// The settings page's local cards in real Chromium, in demo mode: modules, sections, data and
// backup, letterhead and logo, the notice line and the danger zone.
import { readFile } from "node:fs/promises";
import { Resvg } from "@resvg/resvg-js";
import type { Download, Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";

const browser = browserFuerDatei();

const SAAT: Saat = {
  sektionen: [
    { id: 1, name: "Rohre", farbe: "#fbbf24" },
    { id: 2, name: "Leer", farbe: "#38bdf8" },
  ],
  artikel: [
    { id: 1, artikelnummer: "ART-1", name: "PVC-Rohr", sectionId: 1, menge: 8, ekPreis: 2.5 },
    { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 3 },
    { id: 3, artikelnummer: "ART-3", name: "Bogen", sectionId: 1, menge: 0 },
  ],
  bewegungen: [
    {
      articleId: 1,
      label: "ART-1 · PVC-Rohr",
      delta: -2,
      neuerBestand: 8,
      typ: "entnahme",
      createdAt: "2026-12-14T09:30:00.000Z",
    },
  ],
  auftraege: [
    {
      id: 4,
      nummer: "A-2026-004",
      kunde: "Bau Meier",
      status: "offen",
      positionen: [
        { articleId: 1, label: "ART-1 · PVC-Rohr", einheit: "Stück", menge: 2, vkPreis: 5 },
      ],
      createdAt: "2026-12-10T09:00:00.000Z",
    },
  ],
};

/** Answers the page's dialogs in turn from `antworten` (accept when it runs dry) and records them. */
function dialoge(seite: Page, antworten: (boolean | string)[] = []) {
  const texte: string[] = [];
  seite.on("dialog", (d) => {
    texte.push(d.message());
    const a = antworten.shift() ?? true;
    void (a === false ? d.dismiss() : d.accept(typeof a === "string" ? a : undefined));
  });
  return { texte, antworten };
}

const karte = (seite: Page, name: string) => seite.getByRole("region", { name });
const hinweis = (seite: Page) => seite.getByRole("status");

function datei(name: string, mimeType: string, inhalt: string | Buffer) {
  return { name, mimeType, buffer: typeof inhalt === "string" ? Buffer.from(inhalt) : inhalt };
}

/** Clicks `knopf`, which opens a file chooser, and picks `d`. */
async function waehlen(seite: Page, knopf: Locator, d: ReturnType<typeof datei>) {
  const [wahl] = await Promise.all([seite.waitForEvent("filechooser"), knopf.click()]);
  await wahl.setFiles(d);
}

async function herunterladen(seite: Page, knopf: Locator): Promise<Download> {
  const [download] = await Promise.all([seite.waitForEvent("download"), knopf.click()]);
  return download;
}

async function inhalt(download: Download): Promise<string> {
  return readFile(await download.path(), "utf8");
}

async function meta(seite: Page, key: string): Promise<string | undefined> {
  const alle = await tabelleLesen<{ key: string; wert: string }>(seite, "meta");
  return alle.find((m) => m.key === key)?.wert;
}

describe("Einstellungen: Funktionen und Sektionen", () => {
  it("ein Schalter nimmt ein Modul aus der Navigation und zählt mit", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.goto("/einstellungen");
    const funktionen = karte(seite, "Funktionen");
    await funktionen.getByText("9 von 9 aktiv").waitFor();
    const nav = seite.locator("aside nav a", { hasText: "Kunden" });
    expect(await nav.count()).toBe(1);

    const aus = funktionen.getByRole("switch", { name: "Kundenstamm ausschalten" });
    expect(await aus.getAttribute("aria-checked")).toBe("true");
    await aus.click();
    await funktionen.getByText("8 von 9 aktiv").waitFor();
    const ein = funktionen.getByRole("switch", { name: "Kundenstamm einschalten" });
    expect(await ein.getAttribute("aria-checked")).toBe("false");
    await expect.poll(() => nav.count()).toBe(0);
    expect(await meta(seite, "moduleAus")).toBe('["kunden"]');

    await ein.click();
    await funktionen.getByText("9 von 9 aktiv").waitFor();
    await expect.poll(() => nav.count()).toBe(1);
    expect(await funktionen.getByRole("switch").count()).toBe(9);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("legt an, weist Dubletten ab, benennt um und löscht nur leere Sektionen", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    const sektionen = karte(seite, "Sektionen verwalten");
    const zeile = (name: string) => sektionen.getByRole("listitem").filter({ hasText: name });
    await zeile("Rohre").getByText("3 Artikel").waitFor();
    await zeile("Leer").getByText("0 Artikel").waitFor();

    const name = sektionen.getByPlaceholder("Neue Sektion, z. B. Rohre");
    const anlegen = sektionen.getByRole("button", { name: "Anlegen" });
    await name.fill("   ");
    expect(await anlegen.isDisabled()).toBe(true);
    await sektionen.getByRole("button", { name: "Farbe #a78bfa" }).click();
    await name.fill("  Platten ");
    await anlegen.click();
    await zeile("Platten").waitFor();
    expect(await name.inputValue()).toBe("");
    // The chosen colour stays for the next section.
    expect(
      await sektionen.getByRole("button", { name: "Farbe #a78bfa" }).getAttribute("aria-pressed"),
    ).toBe("true");

    await name.fill(" rOHRE");
    await anlegen.click();
    await expect.poll(() => d.texte.at(-1)).toBe('Die Sektion "rOHRE" existiert bereits.');
    expect(await name.inputValue()).toBe(" rOHRE");

    // Cancel, blanks and the same name change nothing; a new name is taken trimmed.
    d.antworten.push(false, "   ", "Platten", "  Bleche ");
    for (let i = 0; i < 4; i++)
      await zeile("Platten").getByRole("button", { name: "Umbenennen" }).click();
    await zeile("Bleche").waitFor();
    expect(d.texte.slice(-4)).toEqual(Array(4).fill("Neuer Name für die Sektion:"));

    await zeile("Rohre").getByRole("button", { name: "Löschen" }).click();
    await expect
      .poll(() => d.texte.at(-1))
      .toBe(
        'Die Sektion "Rohre" enthält noch 3 Artikel. Bitte verschiebe die Artikel zuerst (Artikel bearbeiten → andere Sektion wählen).',
      );
    d.antworten.push(false);
    await zeile("Leer").getByRole("button", { name: "Löschen" }).click();
    await expect.poll(() => d.texte.at(-1)).toBe('Sektion "Leer" löschen?');
    await zeile("Leer").getByRole("button", { name: "Löschen" }).click();
    await zeile("Leer").waitFor({ state: "detached" });

    const gespeichert = await tabelleLesen<{ name: string; farbe: string }>(seite, "sections");
    expect(gespeichert.map((s) => [s.name, s.farbe])).toEqual([
      ["Rohre", "#fbbf24"],
      ["Bleche", "#a78bfa"],
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Einstellungen: Briefkopf und Logo", () => {
  it("speichert den Briefkopf getrimmt und das Logo als JPEG auf Weiß", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.goto("/einstellungen");
    const briefkopf = karte(seite, "Briefkopf (Lieferschein & Rechnung)");
    const feld = briefkopf.getByRole("textbox", { name: "Briefkopf" });
    await feld.fill("   \n  ");
    await briefkopf.getByRole("button", { name: "Speichern" }).click();
    await hinweis(seite).filter({ hasText: "Briefkopf gespeichert. ✓" }).waitFor();
    expect(await meta(seite, "briefkopf")).toBe("");
    await feld.fill(" Muster GmbH\nMusterstraße 1\n");
    await briefkopf.getByRole("button", { name: "Speichern" }).click();
    await expect.poll(() => meta(seite, "briefkopf")).toBe("Muster GmbH\nMusterstraße 1");

    // A red square on a transparent 800 × 400 picture.
    const png = new Resvg(
      '<svg xmlns="http://www.w3.org/2000/svg" width="800" height="400"><rect x="300" y="100" width="200" height="200" fill="#ff0000"/></svg>',
    )
      .render()
      .asPng();
    const hochladen = briefkopf.getByRole("button", { name: "Logo hochladen" });
    await waehlen(seite, hochladen, datei("kaputt.png", "image/png", "kein Bild"));
    await hinweis(seite).filter({ hasText: "Das Bild konnte nicht verarbeitet werden." }).waitFor();
    expect(await meta(seite, "briefkopfLogo")).toBeUndefined();

    await waehlen(seite, hochladen, datei("logo.png", "image/png", png));
    await hinweis(seite).filter({ hasText: "Logo gespeichert. ✓" }).waitFor();
    const logo = (await meta(seite, "briefkopfLogo")) ?? "";
    expect(logo.startsWith("data:image/jpeg;base64,")).toBe(true);
    expect(await briefkopf.getByRole("img", { name: "Firmenlogo" }).getAttribute("src")).toBe(logo);
    expect(await briefkopf.getByLabel("Logo-Datei").inputValue()).toBe("");
    const bild = await seite.evaluate(async (url) => {
      const b = new Image();
      b.src = url;
      await b.decode();
      const c = document.createElement("canvas");
      c.width = b.naturalWidth;
      c.height = b.naturalHeight;
      const ctx = c.getContext("2d") as CanvasRenderingContext2D;
      ctx.drawImage(b, 0, 0);
      return {
        breite: b.naturalWidth,
        hoehe: b.naturalHeight,
        ecke: [...ctx.getImageData(5, 5, 1, 1).data],
        mitte: [...ctx.getImageData(200, 100, 1, 1).data],
      };
    }, logo);
    expect([bild.breite, bild.hoehe]).toEqual([400, 200]);
    // The transparent corner comes out white, not black.
    expect(Math.min(...bild.ecke.slice(0, 3))).toBeGreaterThan(245);
    expect(bild.mitte[0]).toBeGreaterThan(230);
    expect(bild.mitte[1]).toBeLessThan(30);

    await briefkopf.getByRole("button", { name: "Logo entfernen" }).click();
    await briefkopf.getByRole("button", { name: "Logo hochladen" }).waitFor();
    expect(await briefkopf.getByRole("img").count()).toBe(0);
    expect(await meta(seite, "briefkopfLogo")).toBe("");

    // Read once when the page mounts.
    await seite.reload();
    await expect.poll(() => feld.inputValue()).toBe("Muster GmbH\nMusterstraße 1");
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Einstellungen: Daten & Sicherung", () => {
  it("Sicherung herunterladen und mit Dokumenten zurückspielen, dieselbe Datei zweimal", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    await seite.evaluate(async () => {
      const offen = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
      });
      const tx = offen.transaction("dokumente", "readwrite");
      tx.objectStore("dokumente").put({
        id: 9,
        articleId: 1,
        name: "Datenblatt.pdf",
        typ: "application/pdf",
        groesse: 9,
        blob: new Blob(["%PDF-1.4\n"], { type: "application/pdf" }),
        createdAt: new Date("2026-12-01T08:00:00.000Z"),
      });
      await new Promise((ok) => (tx.oncomplete = ok));
      offen.close();
    });
    const d = dialoge(seite);
    const daten = karte(seite, "Daten & Sicherung");
    const sicherung = await herunterladen(
      seite,
      daten.getByRole("button", { name: "Sicherung (JSON)" }),
    );
    expect(sicherung.suggestedFilename()).toMatch(/^quandor-sicherung-\d{4}-\d{2}-\d{2}\.json$/);
    const text = await inhalt(sicherung);
    const datei1 = JSON.parse(text);
    expect(datei1.app).toBe("quandor");
    expect(datei1.articles.map((a: { id: number }) => a.id)).toEqual([1, 2, 3]);
    expect(datei1.dokumente[0].blobDataUrl).toBe("data:application/pdf;base64,JVBERi0xLjQK");

    const csv = await herunterladen(
      seite,
      daten.getByRole("button", { name: "Artikelliste (CSV)" }),
    );
    expect(csv.suggestedFilename()).toMatch(/^quandor-artikel-\d{4}-\d{2}-\d{2}\.csv$/);
    expect((await inhalt(csv)).split("\r\n")[1]).toBe("ART-1;PVC-Rohr;Rohre;8;Stück;;;2,5;;;;;");

    const vorher = {
      articles: await tabelleLesen(seite, "articles"),
      movements: await tabelleLesen(seite, "movements"),
    };
    const wiederherstellen = daten.getByRole("button", { name: "Sicherung wiederherstellen" });
    const sicherungsdatei = datei("sicherung.json", "application/json", text);
    // Declined: nothing changes.
    d.antworten.push(false);
    await waehlen(seite, wiederherstellen, sicherungsdatei);
    await expect.poll(() => d.texte.length).toBe(1);
    expect(d.texte[0]).toBe(
      "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?",
    );

    for (let runde = 0; runde < 2; runde++) {
      // Changed before each restore, which must bring back the file's state.
      await seite.evaluate(async () => {
        const offen = await new Promise<IDBDatabase>((ok) => {
          const r = indexedDB.open("norvelta-demo");
          r.onsuccess = () => ok(r.result);
        });
        const tx = offen.transaction(["articles", "dokumente"], "readwrite");
        tx.objectStore("articles").delete(2);
        tx.objectStore("dokumente").clear();
        await new Promise((ok) => (tx.oncomplete = ok));
        offen.close();
      });
      await waehlen(seite, wiederherstellen, sicherungsdatei);
      await hinweis(seite)
        .filter({ hasText: "Sicherung erfolgreich wiederhergestellt. ✓" })
        .waitFor();
      expect(await daten.getByLabel("Sicherungsdatei").inputValue()).toBe("");
      await expect.poll(() => tabelleLesen(seite, "articles")).toEqual(vorher.articles);
      const doku = await seite.evaluate(async () => {
        const offen = await new Promise<IDBDatabase>((ok) => {
          const r = indexedDB.open("norvelta-demo");
          r.onsuccess = () => ok(r.result);
        });
        const alle = await new Promise<
          Array<{ id: number; blob: { typ: string; bytes: ArrayBuffer } }>
        >((ok) => {
          const r = offen.transaction("dokumente").objectStore("dokumente").getAll();
          r.onsuccess = () => ok(r.result);
        });
        offen.close();
        // Restored as the bytes inside the record, not as a Blob.
        return alle.map((x) => [
          x.id,
          x.blob.typ,
          x.blob.bytes instanceof ArrayBuffer ? new TextDecoder().decode(x.blob.bytes) : null,
        ]);
      });
      expect(doku).toEqual([[9, "application/pdf", "%PDF-1.4\n"]]);
    }
    expect(d.texte).toHaveLength(3);
    expect(await tabelleLesen(seite, "movements")).toEqual(vorher.movements);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("weist kaputte Sicherungen und CSV-Dateien ab und meldet den CSV-Import", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    const daten = karte(seite, "Daten & Sicherung");
    const wiederherstellen = daten.getByRole("button", { name: "Sicherung wiederherstellen" });
    const vorher = await tabelleLesen(seite, "articles");
    for (const [name, text, meldung] of [
      ["liste.json", "[]", "Import fehlgeschlagen: Das ist keine gültige Norvelta-Sicherung."],
      [
        "fremd.json",
        '{"app":"anders"}',
        "Import fehlgeschlagen: Das ist keine gültige Norvelta-Sicherung.",
      ],
      [
        "text.json",
        "kein JSON",
        "Import fehlgeschlagen: Das ist keine gültige Norvelta-Sicherung.",
      ],
      [
        "falsche-typen.json",
        JSON.stringify({
          app: "quandor",
          version: 5,
          articles: [
            {
              id: 1,
              artikelnummer: "ART-1",
              name: 42,
              sectionId: "x",
              menge: "viel",
              createdAt: "2026-12-01T08:00:00.000Z",
              updatedAt: "2026-12-01T08:00:00.000Z",
            },
          ],
        }),
        "Import fehlgeschlagen: Das ist keine gültige Norvelta-Sicherung.",
      ],
    ]) {
      const anzahl = d.texte.length;
      await waehlen(seite, wiederherstellen, datei(name, "application/json", text));
      await expect.poll(() => d.texte.length).toBe(anzahl + 2);
      expect(d.texte.at(-1)).toBe(meldung);
    }
    expect(await tabelleLesen(seite, "articles")).toEqual(vorher);

    const importieren = daten.getByRole("button", { name: "Artikel aus CSV importieren" });
    for (const [text, meldung] of [
      ["Artikelnummer;Name\r\n", "CSV-Import fehlgeschlagen: Die CSV enthält keine Datenzeilen."],
      [
        "Nummer;Bezeichnung\r\n1;Rohr\r\n",
        'CSV-Import fehlgeschlagen: Spalte "Name" fehlt in der CSV.',
      ],
    ]) {
      const anzahl = d.texte.length;
      await waehlen(seite, importieren, datei("artikel.csv", "text/csv", text));
      await expect.poll(() => d.texte.length).toBe(anzahl + 1);
      expect(d.texte.at(-1)).toBe(meldung);
    }

    const csv =
      "\uFEFFArtikelnummer;Name;Sektion;Menge\r\nNEU-1;Winkel;Bleche;4\r\nNEU-2;Blech;Bleche;1\r\n";
    await waehlen(seite, importieren, datei("neu.csv", "text/csv", csv));
    await hinweis(seite).filter({ hasText: "2 Artikel aus CSV importiert. ✓" }).waitFor();
    // No question before an import; the same file again skips both rows, another adds one.
    const fragen = d.texte.length;
    await waehlen(
      seite,
      importieren,
      datei("neu.csv", "text/csv", csv + "NEU-3;Schelle;Bleche;2\r\n"),
    );
    await hinweis(seite)
      .filter({
        hasText:
          "1 Artikel aus CSV importiert, 2 übersprungen (Artikelnummer existiert bereits). ✓",
      })
      .waitFor();
    expect(d.texte.length).toBe(fragen);
    expect((await tabelleLesen<{ name: string }>(seite, "articles")).map((a) => a.name)).toEqual([
      "PVC-Rohr",
      "Muffe",
      "Bogen",
      "Winkel",
      "Blech",
      "Schelle",
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("liest eine Windows-1252-Datei mit Kommas aus einem anderen Tabellenprogramm mit ihren Umlauten", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    const text =
      "Artikelnummer,Name,Sektion,Menge,EK-Preis,Notiz\r\n" +
      'Ö-1,"Größe Ä, 1/2""",Bleche,3,"4,50",Preis 5 € – „neu“\r\n' +
      "Ü-2,Maßband ß,Messzeug,1,2.5,\r\n";
    // The bytes of 0x80 to 0x9F are where the code page differs from Latin-1.
    const oben: Record<string, number> = { "€": 0x80, "„": 0x84, "“": 0x93, "–": 0x96 };
    const bytes = Buffer.from(Array.from(text, (z) => oben[z] ?? z.charCodeAt(0)));
    expect(bytes.toString("utf8")).toContain("\uFFFD");
    const daten = karte(seite, "Daten & Sicherung");
    await waehlen(
      seite,
      daten.getByRole("button", { name: "Artikel aus CSV importieren" }),
      datei("excel.csv", "text/csv", bytes),
    );
    await hinweis(seite).filter({ hasText: "2 Artikel aus CSV importiert. ✓" }).waitFor();
    const artikel = await tabelleLesen<Record<string, unknown>>(seite, "articles");
    expect(artikel.slice(3)).toEqual([
      expect.objectContaining({
        artikelnummer: "Ö-1",
        name: 'Größe Ä, 1/2"',
        menge: 3,
        ekPreis: 4.5,
        notiz: "Preis 5 € – „neu“",
      }),
      expect.objectContaining({ artikelnummer: "Ü-2", name: "Maßband ß", menge: 1, ekPreis: 2.5 }),
    ]);
    const sektionen = await tabelleLesen<{ name: string }>(seite, "sections");
    expect(sektionen.map((x) => x.name)).toEqual(["Rohre", "Leer", "Bleche", "Messzeug"]);

    await seite.goto("/artikel");
    await seite.getByText("Maßband ß").first().waitFor();
    await seite.getByText('Größe Ä, 1/2"').first().waitFor();
    expect(d.texte).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("liest Zollzeichen und eine UTF-8-Datei mit einem kaputten Byte und nennt dessen Zeile", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    const zeilen = [
      "Artikelnummer;Name;Maße",
      'Z-1;Rohr 3/4" verzinkt;Ø 26,9 mm',
      'Z-2;Muffe 1/2";Größe 1/2"',
      "Z-3;Schlüssel ?;SW 17",
      "Z-4;Bogen 90°;",
    ];
    const bytes = Buffer.from(zeilen.join("\r\n") + "\r\n");
    // One byte of line 4 that no UTF-8 text holds.
    bytes[bytes.indexOf("?")] = 0xff;
    const daten = karte(seite, "Daten & Sicherung");
    await waehlen(
      seite,
      daten.getByRole("button", { name: "Artikel aus CSV importieren" }),
      datei("zoll.csv", "text/csv", bytes),
    );
    await hinweis(seite)
      .filter({
        hasText:
          "4 Artikel aus CSV importiert. Achtung: 1 Zeile enthält unlesbare Zeichen " +
          '(als „\uFFFD" übernommen): Zeile 4 der Datei.',
      })
      .waitFor();
    const artikel = await tabelleLesen<{ name: string; masse: string }>(seite, "articles");
    expect(artikel.slice(3).map((a) => [a.name, a.masse])).toEqual([
      ['Rohr 3/4" verzinkt', "Ø 26,9 mm"],
      ['Muffe 1/2"', 'Größe 1/2"'],
      ["Schlüssel \uFFFD", "SW 17"],
      ["Bogen 90°", ""],
    ]);
    expect(d.texte).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("liest eine UTF-8-Datei mit einem „ä“ und einem kaputten Byte in einer anderen Zeile als UTF-8", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    const bytes = Buffer.from(
      ["Artikelnummer;Name;Maße", "M-8;Mutter M8 ä;M8", "S-6;Scheibe ?;6 mm"].join("\r\n") + "\r\n",
    );
    // One byte of line 3 that no UTF-8 text holds, as many as valid sequences in the file.
    bytes[bytes.indexOf("?")] = 0xfc;
    const daten = karte(seite, "Daten & Sicherung");
    await waehlen(
      seite,
      daten.getByRole("button", { name: "Artikel aus CSV importieren" }),
      datei("gleichstand.csv", "text/csv", bytes),
    );
    await hinweis(seite)
      .filter({
        hasText:
          "2 Artikel aus CSV importiert. Achtung: 1 Zeile enthält unlesbare Zeichen " +
          '(als „\uFFFD" übernommen): Zeile 3 der Datei.',
      })
      .waitFor();
    const artikel = await tabelleLesen<{ name: string }>(seite, "articles");
    expect(artikel.slice(-2).map((a) => a.name)).toEqual(["Mutter M8 ä", "Scheibe \uFFFD"]);
    expect(d.texte).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("sichert ohne Dateien, die nicht lesbar sind, und nennt sie", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    // A photo and a document as earlier versions stored them (Blobs), whose files are gone: the
    // browser's file reader fails on them as WebKit's does.
    await seite.evaluate(async () => {
      FileReader.prototype.readAsDataURL = function () {
        throw new DOMException("The object can not be found here.", "NotFoundError");
      };
      const offen = await new Promise<IDBDatabase>((ok) => {
        const r = indexedDB.open("norvelta-demo");
        r.onsuccess = () => ok(r.result);
      });
      const tx = offen.transaction(["articles", "dokumente"], "readwrite");
      const store = tx.objectStore("articles");
      const r = store.get(1);
      r.onsuccess = () => store.put({ ...r.result, bild: new Blob(["x"], { type: "image/jpeg" }) });
      tx.objectStore("dokumente").put({
        id: 9,
        articleId: 2,
        name: "Anleitung.pdf",
        typ: "application/pdf",
        groesse: 9,
        blob: new Blob(["%PDF-1.4\n"], { type: "application/pdf" }),
        createdAt: new Date("2026-12-01T08:00:00.000Z"),
      });
      await new Promise((ok) => (tx.oncomplete = ok));
      offen.close();
    });
    const knopf = karte(seite, "Daten & Sicherung").getByRole("button", {
      name: "Sicherung (JSON)",
    });
    const datei = JSON.parse(await inhalt(await herunterladen(seite, knopf)));
    expect(datei.articles.map((a: { id: number }) => a.id)).toEqual([1, 2, 3]);
    expect(datei.articles[0].bildDataUrl).toBeNull();
    expect(datei.dokumente).toEqual([]);
    expect(datei.auftraege).toHaveLength(1);
    await expect
      .poll(() => d.texte)
      .toEqual([
        "Die Sicherung wurde ohne 2 Dateien erstellt, die nicht mehr lesbar sind: " +
          "Foto von Artikel „ART-1 · PVC-Rohr“, Dokument „Anleitung.pdf“ von Artikel „ART-2 · Muffe“.",
      ]);
    await expect.poll(() => knopf.isEnabled()).toBe(true);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("meldet eine fehlgeschlagene Sicherung", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const d = dialoge(seite);
    // The finished file cannot be handed out, as on a device without memory for it.
    await seite.evaluate(() => {
      URL.createObjectURL = () => {
        throw new Error("Lesefehler");
      };
    });
    const knopf = karte(seite, "Daten & Sicherung").getByRole("button", {
      name: "Sicherung (JSON)",
    });
    await knopf.click();
    await expect.poll(() => d.texte).toEqual(["Sicherung fehlgeschlagen: Lesefehler"]);
    await expect.poll(() => knopf.isEnabled()).toBe(true);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Einstellungen: Uhr, Hinweise und Gefahrenzone", () => {
  it("Dateinamen um 00:30 MEZ tragen das UTC-Datum; ein früher Hinweis-Timer leert die Zeile", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.clock.install({ time: new Date("2026-12-15T00:30:00+01:00") });
    await kontext.addInitScript(() => {
      // Dexie recognises stored dates by their constructor; the clock replaces `Date`.
      Date.prototype.constructor = Date;
    });
    await seite.goto("/einstellungen");
    const daten = karte(seite, "Daten & Sicherung");
    const sicherung = await herunterladen(
      seite,
      daten.getByRole("button", { name: "Sicherung (JSON)" }),
    );
    expect(sicherung.suggestedFilename()).toBe("quandor-sicherung-2026-12-14.json");
    const csv = await herunterladen(
      seite,
      daten.getByRole("button", { name: "Artikelliste (CSV)" }),
    );
    expect(csv.suggestedFilename()).toBe("quandor-artikel-2026-12-14.csv");

    await seite.clock.pauseAt(new Date("2026-12-15T00:31:00+01:00"));
    await karte(seite, "Briefkopf (Lieferschein & Rechnung)")
      .getByRole("button", { name: "Speichern" })
      .click();
    await hinweis(seite).filter({ hasText: "Briefkopf gespeichert. ✓" }).waitFor();
    await seite.clock.runFor(2000);
    await waehlen(
      seite,
      daten.getByRole("button", { name: "Artikel aus CSV importieren" }),
      datei("a.csv", "text/csv", "Name\r\nRohr\r\n"),
    );
    // The import begins once its working sign is drawn: a frame and the task after it.
    await seite.clock.runFor(17);
    await hinweis(seite).filter({ hasText: "1 Artikel aus CSV importiert. ✓" }).waitFor();
    await seite.clock.runFor(1982);
    expect(await hinweis(seite).count()).toBe(1);
    // Four seconds after the first notice its timer clears the second one as well.
    await seite.clock.runFor(1);
    await hinweis(seite).waitFor({ state: "detached" });
    await seite.clock.runFor(4000);
    expect(await hinweis(seite).count()).toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("Dateinamen tragen das Datum des Klicks, auch wenn die Seite vor Mitternacht (UTC) gezeichnet wurde", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.clock.install({ time: new Date("2026-12-15T00:58:00+01:00") });
    await kontext.addInitScript(() => {
      // Dexie recognises stored dates by their constructor; the clock replaces `Date`.
      Date.prototype.constructor = Date;
    });
    await seite.goto("/einstellungen");
    const daten = karte(seite, "Daten & Sicherung");
    await daten.getByRole("button", { name: "Sicherung (JSON)" }).waitFor();
    // The page stays open past midnight UTC (01:00 in Berlin).
    await seite.clock.runFor(3 * 60_000);
    for (const [name, datei] of [
      ["Sicherung (JSON)", "quandor-sicherung-2026-12-15.json"],
      ["Artikelliste (CSV)", "quandor-artikel-2026-12-15.csv"],
    ]) {
      const download = await herunterladen(seite, daten.getByRole("button", { name }));
      expect(download.suggestedFilename()).toBe(datei);
    }
    await seite.clock.setSystemTime(new Date("2026-12-15T00:58:00+01:00"));
    await seite.goto("/bewegungen");
    const journal = seite.getByRole("button", { name: "CSV exportieren" });
    await journal.waitFor();
    await seite.clock.runFor(3 * 60_000);
    const csv = await herunterladen(seite, journal);
    expect(csv.suggestedFilename()).toBe("quandor-bewegungen-2026-12-15.csv");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("löscht nach zwei Fragen Sektionen, Artikel, Bewegungen und die laufende Inventur", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", { ...SAAT, meta: { briefkopf: "Muster GmbH" } });
    const zaehlung = JSON.stringify({
      startedAt: "2026-12-14T08:00:00.000Z",
      counts: { "1": "7" },
    });
    await seite.evaluate((z) => localStorage.setItem("quandor.inventur", z), zaehlung);
    const d = dialoge(seite, [false, true, false]);
    const gefahr = karte(seite, "Gefahrenzone");
    const knopf = gefahr.getByRole("button", { name: "Alle Daten löschen" });
    await knopf.click();
    await expect.poll(() => d.texte.length).toBe(1);
    await knopf.click();
    await expect.poll(() => d.texte.length).toBe(3);
    expect(d.texte).toEqual([
      "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
      "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
      "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
    ]);
    expect(await tabelleLesen(seite, "articles")).toHaveLength(3);
    expect(await seite.evaluate(() => localStorage.getItem("quandor.inventur"))).toBe(zaehlung);

    await knopf.click();
    await hinweis(seite).filter({ hasText: "Alle Daten wurden gelöscht." }).waitFor();
    expect(await hinweis(seite).textContent()).toBe("Alle Daten wurden gelöscht.");
    for (const t of ["sections", "articles", "movements"]) {
      expect(await tabelleLesen(seite, t)).toEqual([]);
    }
    expect(await seite.evaluate(() => localStorage.getItem("quandor.inventur"))).toBeNull();
    const auftraege = await tabelleLesen<{ positionen: { label: string }[] }>(seite, "auftraege");
    expect(auftraege.map((a) => a.positionen.map((p) => p.label))).toEqual([["ART-1 · PVC-Rohr"]]);
    expect(await meta(seite, "briefkopf")).toBe("Muster GmbH");
    await karte(seite, "Sektionen verwalten").getByText("Noch keine Sektionen angelegt.").waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
