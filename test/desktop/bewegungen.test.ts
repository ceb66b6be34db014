// The movement journal in the desktop program: filter, reversal through the confirm dialog, and
// the CSV export landing in the Downloads folder.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten, fensterGroesse, seitwaertsGerollt } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/bewegungen");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

const zeilen = () => p.browser.$$("tbody tr");

describe("Bewegungsjournal im Desktopprogramm", () => {
  it("filtert, storniert über die Rückfrage und legt die CSV-Datei in den Download-Ordner", async () => {
    await (await p.feld("Typ")).selectByVisibleText("Entnahme");
    await p.eingeben(await p.feld("Suchen"), "Auftrag 26-118");
    // Only withdrawals of that order remain; the newest comes first.
    await p.bis(
      () =>
        p.browser.execute(() => {
          const z = Array.from(document.querySelectorAll("tbody tr")).map(
            (r) => r.textContent ?? "",
          );
          return (
            z.length > 0 && z.every((t) => t.includes("Entnahme") && t.includes("Auftrag 26-118"))
          );
        }),
      "nur Entnahmen zu „Auftrag 26-118“",
    );
    const zeile = await p.zeile("R-1001 · PVC-U Rohr DN 50");
    const db = "norvelta-demo";
    type Artikel = { artikelnummer: string; menge: number };
    const vorher = (await p.tabelle<Artikel>(db, "articles")).find(
      (a) => a.artikelnummer === "R-1001",
    )!;

    // Cancel keeps everything as it was; OK books the counter-entry.
    await (await p.knopf("Buchung stornieren (Gegenbuchung erstellen)", zeile)).click();
    expect(await p.dialogBeantworten({ knopf: "abbrechen" })).toMatch(
      /^Buchung stornieren\?\nR-1001/,
    );
    await (await p.knopf("Buchung stornieren (Gegenbuchung erstellen)", zeile)).click();
    await p.dialogBeantworten({ knopf: "ok" });
    type Bewegung = { typ: string; delta: number; neuerBestand: number; notiz: string };
    const storno = await p.bis(async () => {
      const letzte = (await p.tabelle<Bewegung>(db, "movements")).at(-1);
      return letzte?.typ === "korrektur" ? letzte : null;
    }, "die Gegenbuchung");
    expect(storno.notiz).toMatch(/^Storno der Buchung vom /);
    expect(storno.delta).toBeGreaterThan(0);
    const nachher = (await p.tabelle<Artikel>(db, "articles")).find(
      (a) => a.artikelnummer === "R-1001",
    )!;
    expect(nachher.menge).toBe(vorher.menge + storno.delta);

    await (await p.feld("Typ")).selectByVisibleText("Korrektur");
    await p.eingeben(await p.feld("Suchen"), "");
    await p.textAbwarten(/Storno der Buchung vom \d\d\.\d\d\.\d{4}/);
    expect(await zeilen().length).toBe(1); // the cancelled question booked nothing

    await (await p.knopf("CSV exportieren")).click();
    const { pfad, inhalt } = await p.downloadAbwarten(/^quandor-bewegungen-\d{4}-\d\d-\d\d\.csv$/);
    expect(pfad.startsWith(umgebung.downloads)).toBe(true);
    const text = inhalt.toString("utf8").replace(/^\uFEFF/, "");
    const bewegungen = await p.tabelle(db, "movements");
    // The whole journal, whatever the filter shows: a header line and one line per movement.
    expect(text.trimEnd().split("\r\n")).toHaveLength(bewegungen.length + 1);
    expect(text).toContain("Storno der Buchung vom");
  });

  it("zeigt bei 1000 × 700 jede Spalte, ohne seitwärts zu rollen", async () => {
    const vorher = await p.browser.getWindowRect();
    try {
      await fensterGroesse(p, 1000, 700);
      await p.oeffnen("/bewegungen");
      await p.zeile("R-1001 · PVC-U Rohr DN 50");
      const lage = await p.browser.execute(() => {
        const rahmen = document.querySelector("table")!.parentElement!;
        return {
          rollt: rahmen.scrollWidth > rahmen.clientWidth,
          // The box scrolls its rows itself: its vertical scrollbar takes width here too.
          zeilenImKasten: rahmen.scrollHeight > rahmen.clientHeight,
          ausserhalb: Array.from(document.querySelectorAll("thead th"))
            .filter(
              (th) =>
                th.getBoundingClientRect().right >
                rahmen.getBoundingClientRect().left + rahmen.clientLeft + rahmen.clientWidth + 1,
            )
            .map((th) => th.textContent),
        };
      });
      expect(lage).toEqual({ rollt: false, zeilenImKasten: true, ausserhalb: [] });
      expect(await seitwaertsGerollt(p)).toBe(0);
    } finally {
      await p.browser.setWindowSize(vorher.width, vorher.height);
    }
  });
});
