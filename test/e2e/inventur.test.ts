import { readFile } from "node:fs/promises";
import type { jsPDF } from "jspdf";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Artikel, Bewegung, Inventur } from "@/basis/typen";
import { pdfLesen, stueck } from "../unit/pdf-lesen";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { browserFuerDatei, neueSeite } from "./browser";
import { alsKontoAnmelden, KONTO_ID, speicherSetzen } from "./rahmen-hilfen";

const KONTO_DB = "norvelta-k" + KONTO_ID;

const browser = browserFuerDatei();

const SAAT: Saat = {
  sektionen: [
    { id: 1, name: "Rohre", farbe: "#fbbf24" },
    { id: 2, name: "Platten", farbe: "#38bdf8" },
  ],
  artikel: [
    {
      id: 1,
      artikelnummer: "R-10",
      name: "Rohr DN 50",
      sectionId: 1,
      menge: 10,
      ekPreis: 2,
      lagerort: "Halle 1",
    },
    { id: 2, artikelnummer: "R-9", name: "Rohr DN 40", sectionId: 1, menge: 12.5, einheit: "m" },
    {
      id: 3,
      artikelnummer: "P-1",
      name: "Platte 10 mm",
      sectionId: 2,
      menge: 4,
      einheit: "Platte",
    },
    // Its section is gone: counted in the total, never listed.
    { id: 4, artikelnummer: "X-1", name: "Verwaist", sectionId: 99, menge: 1 },
  ],
  inventuren: [
    {
      finishedAt: "2026-12-01T16:00:00.000Z",
      positionen: [
        {
          artikelnummer: "P-1",
          name: "Platte 10 mm",
          einheit: "Platte",
          soll: 4,
          ist: 4,
          diff: 0,
          wertdiff: 0,
        },
      ],
    },
  ],
};

const zeile = (seite: Page, name: string) => seite.getByRole("row").filter({ hasText: name });
const feld = (seite: Page, name: string) => zeile(seite, name).getByPlaceholder("gezählt");
const gespeichert = (seite: Page) =>
  seite.evaluate(() => JSON.parse(localStorage.getItem("quandor.inventur") ?? "null"));

/** Answers every dialog with `antwort` and records its text. */
function dialogeBeantworten(seite: Page, antwort: () => boolean): string[] {
  const texte: string[] = [];
  seite.on("dialog", (d) => {
    texte.push(d.message());
    void (d.type() === "alert" || antwort() ? d.accept() : d.dismiss());
  });
  return texte;
}

/** Deletes an article behind the page's back: the page keeps showing it. */
function artikelHeimlichLoeschen(seite: Page, id: number) {
  return seite.evaluate(
    (schluessel) =>
      new Promise<void>((ok, fehler) => {
        const r = indexedDB.open("norvelta-demo");
        r.onerror = () => fehler(r.error);
        r.onsuccess = () => {
          const tx = r.result.transaction("articles", "readwrite");
          tx.objectStore("articles").delete(schluessel);
          tx.oncomplete = () => {
            r.result.close();
            ok();
          };
        };
      }),
    id,
  );
}

describe("Inventur", () => {
  it("zählt über ein Neuladen hinweg, schließt mit Korrekturen ab und zeigt den Bericht", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    // 00:30 in Berlin is still the previous day in UTC.
    await seite.clock.setFixedTime(new Date("2026-12-14T23:30:00Z"));
    await kontext.addInitScript(() => {
      Date.prototype.constructor = Date;
      // A blocked window: the PDF is saved as a file instead.
      window.open = () => null;
    });
    await seeden(seite, "/inventur", SAAT);
    let ja = false;
    const texte = dialogeBeantworten(seite, () => ja);

    await seite.getByRole("button", { name: "Inventur starten" }).click();
    await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
    await seite.getByText("Gestartet am 15.12.2026, 00:30").waitFor();
    // Digit runs compare as numbers; the article without section is not listed.
    await expect(
      seite.locator('[role="row"] .truncate.font-medium').allTextContents(),
    ).resolves.toEqual(["Rohr DN 40", "Rohr DN 50", "Platte 10 mm"]);
    await seite.getByText("0 / 4 gezählt (0 %)").waitFor();

    await feld(seite, "Rohr DN 50").fill("12,5");
    await zeile(seite, "Rohr DN 50").getByText("+2,5 Stück").waitFor();
    await zeile(seite, "Rohr DN 40").getByRole("button", { name: "Soll übernehmen" }).click();
    await expect(feld(seite, "Rohr DN 40").inputValue()).resolves.toBe("12.5");
    await zeile(seite, "Rohr DN 40").getByText("✓ stimmt").waitFor();
    await feld(seite, "Platte 10 mm").fill("ab");
    await feld(seite, "Platte 10 mm").press("c");
    await zeile(seite, "Platte 10 mm").getByText("ungültig").waitFor();
    await seite.getByText("3 / 4 gezählt (75 %)").waitFor();

    await seite.getByPlaceholder("Artikel filtern …").fill(" HALLE ");
    await expect(seite.getByPlaceholder("gezählt").count()).resolves.toBe(1);
    await seite.getByRole("heading", { name: "Platten" }).waitFor({ state: "detached" });

    // The field being typed in is stored with every keystroke.
    await seite.reload();
    await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
    await expect(feld(seite, "Platte 10 mm").inputValue()).resolves.toBe("abc");
    await expect(feld(seite, "Rohr DN 50").inputValue()).resolves.toBe("12,5");

    await seite.getByRole("button", { name: "Abbrechen" }).click();
    expect(texte.pop()).toBe("Inventur wirklich abbrechen? Alle gezählten Werte gehen verloren.");
    await expect(feld(seite, "Rohr DN 50").inputValue()).resolves.toBe("12,5");

    ja = true;
    await seite.getByRole("button", { name: "Abschließen" }).click();
    await seite.getByRole("heading", { name: "Abgeschlossene Inventuren" }).waitFor();
    expect(texte.pop()).toBe(
      "2 Artikel gezählt, 1 Differenz(en), Wertdifferenz 5,00\u00a0€.\n\n" +
        "Inventur abschließen und Bestände korrigieren?",
    );
    expect(await gespeichert(seite)).toBeNull();
    const artikel = await tabelleLesen<Artikel>(seite, "articles");
    expect(artikel.map((a) => a.menge)).toEqual([12.5, 12.5, 4, 1]);
    const bewegungen = await tabelleLesen<Bewegung>(seite, "movements");
    expect(bewegungen.map((b) => [b.articleId, b.delta, b.typ, b.notiz])).toEqual([
      [1, 2.5, "inventur", "Inventur"],
    ]);
    const [, neu] = await tabelleLesen<Inventur>(seite, "inventuren");
    expect(neu.positionen.map((p) => [p.artikelnummer, p.soll, p.ist, p.diff])).toEqual([
      ["R-10", 10, 12.5, 2.5],
      ["R-9", 12.5, 12.5, 0],
    ]);

    // Newest first; the new card's positions show once it is opened.
    const karten = seite.locator("[data-inventur]");
    await expect(karten.count()).resolves.toBe(2);
    const erste = karten.first();
    await expect(erste.getByRole("button").first().textContent()).resolves.toBe(
      "15.12.2026, 00:302 Positionen1 Differenz(en)Wertdifferenz 5,00\u00a0€",
    );
    await expect(erste.getByRole("row").count()).resolves.toBe(0);
    await erste.getByRole("button", { expanded: false }).click();
    // The opened report unpacks its positions after the click: its rows come a moment later.
    await expect
      .poll(() =>
        erste
          .getByRole("row")
          .filter({ hasText: "R-10 · Rohr DN 50" })
          .getByRole("cell")
          .allTextContents(),
      )
      .toEqual(["R-10 · Rohr DN 50", "10 Stück", "12,5 Stück", "+2,5 Stück"]);
    await karten.nth(1).getByRole("button", { expanded: false }).click();
    await karten.nth(1).getByText("Keine Differenzen – alles hat gestimmt. \u{1F44D}").waitFor();

    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      erste
        .getByRole("button", { name: "Bericht als PDF (öffnen, herunterladen, drucken)" })
        .click(),
    ]);
    expect(download.suggestedFilename()).toBe("Inventur-2026-12-14.pdf");
    const roh = (await readFile(await download.path())).toString("latin1");
    const pdf = pdfLesen({ output: () => roh } as unknown as jsPDF);
    expect(stueck(pdf, "+2,5 Stück").schrift).toBe("Helvetica-Bold");
    expect(stueck(pdf, "Rohr DN 40").schrift).toBe("Helvetica");
    // The button sits beside the card's toggle: the card stays open.
    await expect(erste.getByRole("button", { expanded: true }).count()).resolves.toBe(1);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("lässt bei einem Fehler die Buchungen und die Zählung stehen und bucht beim zweiten Mal nichts doppelt", async () => {
    const { kontext, seite } = await demoSeite(browser());
    await seeden(seite, "/inventur", SAAT);
    const texte = dialogeBeantworten(seite, () => true);
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    await feld(seite, "Rohr DN 50").fill("11");
    await feld(seite, "Platte 10 mm").fill("5");
    await feld(seite, "Rohr DN 40").fill("-3");
    await artikelHeimlichLoeschen(seite, 3);

    await seite.getByRole("button", { name: "Abschließen" }).click();
    await expect
      .poll(() => texte.at(-1))
      .toBe("Inventur konnte nicht abgeschlossen werden: Artikel nicht gefunden");
    await seite
      .getByRole("button", { name: "Abschließen" })
      .and(seite.locator(":enabled"))
      .waitFor();
    await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
    expect((await gespeichert(seite)).counts).toEqual({ 1: "11", 2: "-3", 3: "5" });
    expect(await tabelleLesen(seite, "inventuren")).toHaveLength(1);

    await seite.reload();
    await zeile(seite, "Rohr DN 50").getByText("✓ stimmt").waitFor();
    await seite.getByRole("button", { name: "Abschließen" }).click();
    await seite.getByRole("heading", { name: "Abgeschlossene Inventuren" }).waitFor();
    expect(texte.at(-1)).toBe(
      "1 Artikel gezählt, 0 Differenz(en), Wertdifferenz 0,00\u00a0€.\n\n" +
        "Inventur abschließen und Bestände korrigieren?",
    );
    const bewegungen = await tabelleLesen<Bewegung>(seite, "movements");
    expect(bewegungen.map((b) => [b.articleId, b.delta])).toEqual([[1, 1]]);
    // The record names the correction the first finish booked.
    const neu = (await tabelleLesen<Inventur>(seite, "inventuren")).at(-1);
    expect(neu).toMatchObject({ differenzen: 1, wertdifferenz: 2 });
    expect(neu?.positionen.map((p) => [p.artikelnummer, p.soll, p.ist, p.diff])).toEqual([
      ["R-10", 10, 11, 1],
    ]);
    const notizen = await tabelleLesen<{ key: string }>(seite, "meta");
    expect(notizen.filter((m) => m.key.startsWith("inventurKorrekturen:"))).toEqual([]);
    await kontext.close();
  });

  it("eine Wiederherstellung zwischen zwei Abschlüssen: der Bericht nennt nur die Korrekturen, die stehen", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", SAAT);
    const texte = dialogeBeantworten(seite, () => true);
    const daten = seite.getByRole("region", { name: "Daten & Sicherung" });
    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      daten.getByRole("button", { name: "Sicherung (JSON)" }).click(),
    ]);
    const vorher = await readFile(await download.path());

    await seite.goto("/inventur");
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    await feld(seite, "Rohr DN 50").fill("11");
    await feld(seite, "Platte 10 mm").fill("5");
    await artikelHeimlichLoeschen(seite, 3);
    await seite.getByRole("button", { name: "Abschließen" }).click();
    await expect
      .poll(() => texte.at(-1))
      .toBe("Inventur konnte nicht abgeschlossen werden: Artikel nicht gefunden");
    expect((await tabelleLesen<Artikel>(seite, "articles"))[0].menge).toBe(11);

    // The backup from before the count brings back R-10 at 10 and the plate.
    await seite.goto("/einstellungen");
    const [wahl] = await Promise.all([
      seite.waitForEvent("filechooser"),
      daten.getByRole("button", { name: "Sicherung wiederherstellen" }).click(),
    ]);
    await wahl.setFiles({ name: "vorher.json", mimeType: "application/json", buffer: vorher });
    await seite
      .getByRole("status")
      .filter({ hasText: "Sicherung erfolgreich wiederhergestellt. ✓" })
      .waitFor();

    // The count stays open with its numbers; the second finish books against the restored stock.
    await seite.goto("/inventur");
    await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
    await seite.getByRole("button", { name: "Abschließen" }).click();
    await seite.getByRole("heading", { name: "Abgeschlossene Inventuren" }).waitFor();
    const bewegungen = await tabelleLesen<Bewegung>(seite, "movements");
    expect(bewegungen.map((b) => [b.articleId, b.delta])).toEqual([
      [1, 1],
      [3, 1],
    ]);
    expect((await tabelleLesen<Artikel>(seite, "articles"))[0].menge).toBe(11);
    const neu = (await tabelleLesen<Inventur>(seite, "inventuren")).at(-1);
    expect(
      neu?.positionen.map((p) => [p.artikelnummer, p.soll, p.ist, p.diff, p.wertdiff]),
    ).toEqual([
      ["R-10", 10, 11, 1, 2],
      ["P-1", 4, 5, 1, 0],
    ]);
    expect(neu).toMatchObject({ differenzen: 2, wertdifferenz: 2 });
    const notizen = await tabelleLesen<{ key: string }>(seite, "meta");
    expect(notizen.filter((m) => m.key.startsWith("inventurKorrekturen:"))).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("führt die Zählungen zweier Fenster zusammen", async () => {
    const { kontext, seite: a } = await demoSeite(browser());
    await seeden(a, "/inventur", SAAT);
    await a.getByRole("button", { name: "Inventur starten" }).click();
    const b = await kontext.newPage();
    await b.goto("/inventur");
    await b.getByRole("heading", { name: "Inventur läuft" }).waitFor();

    await feld(a, "Rohr DN 50").fill("11");
    await feld(b, "Platte 10 mm").fill("5");
    // Each window takes in the other's counts as they are stored.
    await expect.poll(() => feld(a, "Platte 10 mm").inputValue()).toBe("5");
    await expect.poll(() => feld(b, "Rohr DN 50").inputValue()).toBe("11");
    await feld(a, "Rohr DN 40").fill("12");
    expect((await gespeichert(b)).counts).toEqual({ 1: "11", 2: "12", 3: "5" });

    a.on("dialog", (d) => void d.accept());
    await a.getByRole("button", { name: "Abbrechen" }).click();
    await b.getByRole("heading", { name: "Inventur", exact: true }).waitFor();
    await kontext.close();
  });

  it("zeigt einem anderen Datenbestand nur den Hinweis, nicht die fremde Zählung", async () => {
    const { kontext, seite } = await neueSeite(browser());
    await speicherSetzen(seite, { "norvelta.demo": "1", "norvelta.demoGefuellt": "1" });
    await seeden(seite, "/inventur", SAAT);
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    await feld(seite, "Rohr DN 50").fill("11");
    const demoZaehlung = await gespeichert(seite);

    await alsKontoAnmelden(seite);
    await seite.goto("/inventur");
    await seite
      .getByText(
        "Auf diesem Gerät läuft eine Inventur eines anderen Datenbestands; sie wird hier nicht angezeigt.",
      )
      .waitFor();
    await expect(seite.getByRole("heading", { name: "Inventur läuft" }).count()).resolves.toBe(0);
    // The account's data set has no article yet.
    await expect(
      seite.getByRole("button", { name: "Inventur starten" }).isDisabled(),
    ).resolves.toBe(true);
    await seite.getByText("Es sind noch keine Artikel angelegt.").waitFor();
    expect(await gespeichert(seite)).toEqual(demoZaehlung);

    await seite.evaluate(() => localStorage.removeItem("norvelta.aktiv"));
    await seite.goto("/inventur");
    await expect(feld(seite, "Rohr DN 50").inputValue()).resolves.toBe("11");

    await alsKontoAnmelden(seite);
    // Starting a count of its own replaces the other one only after a question.
    await seeden(
      seite,
      "/inventur",
      { sektionen: SAAT.sektionen, artikel: SAAT.artikel },
      KONTO_DB,
    );
    let ja = false;
    const texte = dialogeBeantworten(seite, () => ja);
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    expect(texte).toEqual([
      "Auf diesem Gerät läuft eine Inventur eines anderen Datenbestands. Eine neue Inventur " +
        "ersetzt sie, ihre gezählten Werte gehen verloren. Trotzdem starten?",
    ]);
    expect(await gespeichert(seite)).toEqual(demoZaehlung);
    ja = true;
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    await seite.getByRole("heading", { name: "Inventur läuft" }).waitFor();
    await expect(feld(seite, "Rohr DN 50").inputValue()).resolves.toBe("");
    expect(await gespeichert(seite)).toMatchObject({ counts: {}, datenbank: KONTO_DB });
    await kontext.close();
  });
});
