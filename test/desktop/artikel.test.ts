// The articles page in the desktop program: search, booking by number, a new article with a new
// section, the detail, and the label sheet's print window.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import {
  demoStarten,
  fensterGroesse,
  knoepfeInSicht,
  seitwaertsGerollt,
  tabellenLeiste,
} from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/artikel");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

type Artikel = {
  id: number;
  artikelnummer: string;
  name: string;
  menge: number;
  sectionId: number;
};
type Bewegung = { articleId: number; typ: string; delta: number; neuerBestand: number };

describe("Artikelseite im Desktopprogramm", () => {
  it("sucht, bucht per Enter auf die Nummer, legt einen Artikel mit neuer Sektion an und zeigt das Detail", async () => {
    // In WebKitGTK too, the sort select is drawn like the search field beside it.
    const [feldHoehe, auswahlHoehe] = await p.browser.execute(() =>
      ["input.input", "select.input"].map(
        (s) => document.querySelector(s)!.getBoundingClientRect().height,
      ),
    );
    expect(auswahlHoehe).toBe(feldHoehe);

    const suche = await p.feld("Suchen");
    await suche.setValue("Muttern");
    await p.bis(
      async () => (await p.browser.$$("tbody tr:not([aria-hidden])").length) === 1,
      "genau eine Zeile für „Muttern“",
    );
    await p.zeile("Muttern M8 VA");

    const db = "norvelta-demo";
    const vorher = (await p.tabelle<Artikel>(db, "articles")).find(
      (a) => a.artikelnummer === "R-1001",
    )!;
    await suche.setValue("R-1001\uE007");
    const buchung = await p.dialog("Buchung: PVC-U Rohr DN 50");
    await (await p.feld("Menge (m)", buchung)).setValue("6");
    await (await p.knopf("Buchen", buchung)).click();
    await p.weg(buchung);
    const rohr = (await p.tabelle<Artikel>(db, "articles")).find(
      (a) => a.artikelnummer === "R-1001",
    )!;
    expect(rohr.menge).toBe(vorher.menge - 6);
    const bewegungen = await p.tabelle<Bewegung>(db, "movements");
    expect(bewegungen.at(-1)).toMatchObject({
      articleId: rohr.id,
      typ: "entnahme",
      delta: -6,
      neuerBestand: rohr.menge,
    });

    await p.eingeben(suche, "");
    await (await p.knopf("Neuer Artikel")).click();
    const neu = await p.dialog("Neuer Artikel");
    await (await p.knopf("Neu", neu)).click();
    await p.dialogBeantworten({ text: "Name der neuen Sektion:", eingabe: "Sanitär" });
    await (await p.feld("Name *", neu)).setValue('Eckventil ½"');
    await (await p.feld("Anfangsbestand", neu)).setValue("5");
    await (await p.knopf("Anlegen", neu)).click();
    await p.weg(neu);
    const sektion = (await p.tabelle<{ id: number; name: string }>(db, "sections")).find(
      (s) => s.name === "Sanitär",
    );
    expect(sektion).toBeDefined();
    const eckventil = (await p.tabelle<Artikel>(db, "articles")).find(
      (a) => a.name === 'Eckventil ½"',
    );
    expect(eckventil).toMatchObject({ menge: 5, sectionId: sektion!.id });

    const zeile = await p.zeile('Eckventil ½"');
    await (await zeile.$('td[title="Details & Historie anzeigen"]')).click();
    const detail = await p.dialog('Eckventil ½"');
    await p.textAbwarten("Letzte Bewegungen", detail);
    await p.textAbwarten("Artikel angelegt", detail);
    await (await p.knopf("Schließen", detail)).click();
    await p.weg(detail);
  });

  it("öffnet den Etikettenbogen der gezeigten Artikel im Druckfenster", async () => {
    // Printing itself is checked in the window test of the real export: WebKit hands a driven
    // view's print() to no print operation.
    await (await p.knopf("Platten")).click();
    await p.bis(
      async () => (await p.browser.$$("tbody tr:not([aria-hidden])").length) === 4,
      "die vier Platten",
    );
    const haupt = await p.browser.getWindowHandle();
    await (await p.knopf("Etiketten (4)")).click();
    const druck = await p.bis(
      async () => (await p.browser.getWindowHandles()).find((h) => h !== haupt),
      "das Druckfenster",
    );
    await p.browser.switchToWindow(druck);
    expect(await p.browser.getTitle()).toBe("Etiketten (4)");
    const codes = await p.browser.execute(() =>
      Array.from(document.querySelectorAll(".bogen-grid .etikett.bogen")).map((e) => [
        e.querySelector(".nr")?.textContent,
        e.querySelectorAll("svg").length,
      ]),
    );
    expect(codes).toEqual([
      ["P-2001", 1],
      ["P-2002", 1],
      ["P-2003", 1],
      ["P-2004", 1],
    ]);
    await p.browser.closeWindow();
    await p.browser.switchToWindow(haupt);
  });
  it("lässt bei 1000 × 700 die Knöpfe jeder Zeile ohne Rollen klicken", async () => {
    const vorher = await p.browser.getWindowRect();
    try {
      await fensterGroesse(p, 1000, 700);
      await p.oeffnen("/artikel");
      await p.zeile("Muttern M8 VA");
      // The table is wider than its card here: it scrolls sideways with its scrollbar in sight
      // (not one of WebKitGTK's overlay bars, shown only while scrolling); its actions stay.
      expect(
        await p.browser.execute(() => {
          const rahmen = document.querySelector("table")!.parentElement!;
          return rahmen.scrollWidth > rahmen.clientWidth;
        }),
      ).toBe(true);
      expect(await tabellenLeiste(p)).toBeGreaterThan(0);
      expect(await knoepfeInSicht(p, "Muttern M8 VA")).toEqual([
        "Entnahme buchen",
        "Zugang buchen",
        "Bearbeiten",
        "Löschen",
      ]);
      const zeile = await p.zeile("Muttern M8 VA");
      await (await p.knopf("Zugang buchen", zeile)).click();
      const d = await p.dialog("Buchung: Muttern M8 VA (Pack à 100)");
      expect(await seitwaertsGerollt(p)).toBe(0);
      await (await p.knopf("Abbrechen", d)).click();
      await p.weg(d);
    } finally {
      await p.browser.setWindowSize(vorher.width, vorher.height);
    }
  });

  it("zeigt bei 1000 × 700 neben der Bildlaufleiste der Tabelle nichts vom Tabellenkopf", async () => {
    const vorher = await p.browser.getWindowRect();
    try {
      await fensterGroesse(p, 1000, 700);
      await p.oeffnen("/artikel");
      await p.zeile("Muttern M8 VA");
      // The head row is wider than the box; its cells to the right of the pinned actions lie
      // under the vertical scrollbar, where the strips beside the thumb show the track alone.
      const bild = await p.browser.takeScreenshot();
      const fremde = await p.browser.execute(async (bild: string) => {
        const rahmen = document.querySelector("table")!.parentElement!;
        const kopf = rahmen.querySelector("thead")!.getBoundingClientRect();
        const r = rahmen.getBoundingClientRect();
        const start = Math.round(r.left + rahmen.clientLeft + rahmen.clientWidth);
        const ende = Math.round(r.right - rahmen.clientLeft);
        const img = new Image();
        img.src = "data:image/png;base64," + bild;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext("2d")!;
        g.drawImage(img, 0, 0);
        const skala = img.width / innerWidth;
        // The card's colour, as the canvas writes it.
        g.fillStyle = getComputedStyle(rahmen).backgroundColor;
        g.fillRect(0, 0, 1, 1);
        const grund = Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3));
        g.drawImage(img, 0, 0);
        let abweichend = 0;
        for (const x of [start, start + 1, ende - 2, ende - 1]) {
          for (let y = Math.ceil(kopf.top) + 1; y < Math.floor(kopf.bottom) - 1; y++) {
            const px = g.getImageData(Math.floor(x * skala), Math.floor(y * skala), 1, 1).data;
            if (grund.some((v, i) => Math.abs(v - px[i]) > 8)) abweichend++;
          }
        }
        return { breite: ende - start, abweichend };
      }, bild);
      expect(fremde.breite).toBeGreaterThan(4);
      expect(fremde.abweichend).toBe(0);
    } finally {
      await p.browser.setWindowSize(vorher.width, vorher.height);
    }
  });
});
