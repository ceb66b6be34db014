// One long job per data set across the program, in real Chromium with two windows of one
// origin: a page left and opened again shows the running job, a page opened meanwhile shows that
// the data are being replaced instead of an empty area, and no write lands on the new data. The
// database is held (see datenbank-halten.ts) so each job waits at its first write until released.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";
import { datenbankHalten } from "./datenbank-halten";

const browser = browserFuerDatei();
const DB = "norvelta-demo";

const VORHER: Saat = {
  sektionen: [{ id: 1, name: "Lager", farbe: "#fbbf24" }],
  artikel: [
    { id: 1, artikelnummer: "VOR-1", name: "VOR Artikel 1", sectionId: 1, menge: 1 },
    { id: 2, artikelnummer: "VOR-2", name: "VOR Artikel 2", sectionId: 1, menge: 10 },
    { id: 3, artikelnummer: "VOR-3", name: "VOR Artikel 3", sectionId: 1, menge: 10 },
  ],
};

// The backup gives article 1 a new identity: a booking meant for "VOR-1" must not land on it.
const NACHHER = JSON.stringify({
  app: "quandor",
  version: 5,
  exportedAt: "2026-12-14T09:00:00.000Z",
  sections: [{ id: 1, name: "Neu", farbe: "#38bdf8", createdAt: "2026-12-01T08:00:00.000Z" }],
  articles: [
    {
      id: 1,
      artikelnummer: "NACH-1",
      name: "NACH Artikel 1",
      sectionId: 1,
      menge: 1,
      einheit: "Stück",
      createdAt: "2026-12-01T08:00:00.000Z",
      updatedAt: "2026-12-01T08:00:00.000Z",
    },
  ],
  movements: [],
  inventuren: [],
  auftraege: [],
  kunden: [],
  werkzeuge: [],
  verleihe: [],
});

const WIEDERHERSTELLEN_FRAGE =
  "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?";
const ERSETZT =
  "Die Daten werden gerade ersetzt. Bitte warten Sie, bis das fertig ist – danach sehen Sie die neuen Daten.";

/** Every dialog of `seite` is accepted; the answer lists their texts so far. */
function dialogeAnnehmen(seite: Page): string[] {
  const texte: string[] = [];
  seite.on("dialog", (d) => {
    texte.push(d.message());
    void d.accept();
  });
  return texte;
}

const zeile = (seite: Page, name: string) => seite.getByRole("row").filter({ hasText: name });
const tafel = (seite: Page) => seite.getByRole("region", { name: "Die Daten werden ersetzt" });

async function imMenue(seite: Page, ziel: string): Promise<void> {
  await seite.getByRole("navigation").getByRole("link", { name: ziel }).first().click();
  await seite.waitForURL((u) => u.pathname.startsWith("/" + ziel.toLowerCase()));
}

/** The names of the Web Locks held in the origin of `seite`. */
const sperren = (seite: Page) =>
  seite.evaluate(async () => (await navigator.locks.query()).held?.map((l) => l.name) ?? []);

describe("Eine lange Arbeit im ganzen Programm", () => {
  it("Wiederherstellung: Seiten zeigen sie statt ihres Inhalts, eine Buchung auf den alten Daten wird abgelehnt", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einstellungen", VORHER);
    const dialoge = dialogeAnnehmen(seite);

    // The other window books on the data it shows; its booking waits behind the hold.
    const andere = await kontext.newPage();
    const andereDialoge = dialogeAnnehmen(andere);
    await andere.goto("/artikel");
    await zeile(andere, "VOR Artikel 1").getByRole("button", { name: "Zugang buchen" }).click();
    const buchung = andere.getByRole("dialog", { name: "Buchung: VOR Artikel 1" });
    await buchung.getByLabel("Menge (Stück)").fill("5");
    const loslassen = await datenbankHalten(seite, DB, ["movements"]);
    await buchung.getByRole("button", { name: "Buchen" }).click();

    await seite.getByLabel("Sicherungsdatei").setInputFiles({
      name: "sicherung.json",
      mimeType: "application/json",
      buffer: Buffer.from(NACHHER),
    });
    const arbeitend = tafel(seite).getByRole("button", { name: "Wird wiederhergestellt …" });
    await arbeitend.waitFor();
    expect(await arbeitend.getAttribute("aria-busy")).toBe("true");
    expect(await arbeitend.isDisabled()).toBe(true);
    expect(await sperren(seite)).toContain("norvelta-arbeit:" + DB);

    // The other window drops the page and its dialog on the old data.
    await tafel(andere).getByText("in einem anderen Fenster").waitFor();
    expect(await buchung.count()).toBe(0);

    // Left and opened again, and a window opened meanwhile: the job, not an empty area.
    await imMenue(seite, "Kunden");
    await tafel(seite).waitFor();
    await imMenue(seite, "Einstellungen");
    await arbeitend.waitFor();
    expect(await seite.getByLabel("Sicherungsdatei").count()).toBe(0);
    const dritte = await kontext.newPage();
    await dritte.goto("/dashboard");
    await tafel(dritte).getByRole("button", { name: "Wird wiederhergestellt …" }).waitFor();

    await loslassen();
    await seite
      .getByRole("status")
      .filter({ hasText: "Sicherung erfolgreich wiederhergestellt. ✓" })
      .waitFor();
    await expect
      .poll(() => seite.getByRole("button", { name: "Sicherung wiederherstellen" }).isEnabled())
      .toBe(true);
    await expect.poll(() => andereDialoge).toEqual([ERSETZT]);
    expect(dialoge).toEqual([WIEDERHERSTELLEN_FRAGE]);

    // The new data stand untouched, and every window shows them.
    const artikel = await tabelleLesen<{ artikelnummer: string; menge: number }>(seite, "articles");
    expect(artikel.map((a) => [a.artikelnummer, a.menge])).toEqual([["NACH-1", 1]]);
    expect(await tabelleLesen(seite, "movements")).toEqual([]);
    await zeile(andere, "NACH Artikel 1").waitFor();
    await dritte.getByRole("heading", { name: "Dashboard" }).waitFor();
    expect(await sperren(seite)).not.toContain("norvelta-arbeit:" + DB);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("Inventur: der Abschluss läuft einmal, auch wenn die Seite verlassen und wieder geöffnet wird", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/inventur", VORHER);
    const dialoge = dialogeAnnehmen(seite);
    await seite.getByRole("button", { name: "Inventur starten" }).click();
    for (const name of ["VOR Artikel 2", "VOR Artikel 3"]) {
      await zeile(seite, name).getByPlaceholder("gezählt").fill("11");
    }
    await seite.getByText("2 / 3 gezählt (67 %)").waitFor();

    // Another window shows the same count.
    const andere = await kontext.newPage();
    const andereDialoge = dialogeAnnehmen(andere);
    await andere.goto("/inventur");
    await andere.getByText("2 / 3 gezählt (67 %)").waitFor();

    const loslassen = await datenbankHalten(seite, DB, ["movements"]);
    await seite.getByRole("button", { name: "Abschließen" }).click();
    const arbeitend = seite.getByRole("button", { name: "Wird abgeschlossen …" });
    await arbeitend.waitFor();
    // There the finish shows as running too, and its button takes no click.
    const dort = andere.getByRole("button", { name: "Wird abgeschlossen …" });
    await dort.waitFor();
    expect(await dort.isDisabled()).toBe(true);
    await andere.getByText("Korrekturen gebucht: 0 von 2").waitFor();

    await imMenue(seite, "Kunden");
    await imMenue(seite, "Inventur");
    await arbeitend.waitFor();
    expect(await arbeitend.isDisabled()).toBe(true);
    await seite.getByText("Korrekturen gebucht: 0 von 2").waitFor();

    await loslassen();
    await seite.getByRole("heading", { name: "Abgeschlossene Inventuren" }).waitFor();
    await andere.getByRole("button", { name: "Inventur starten" }).waitFor();
    expect(dialoge).toHaveLength(1);
    expect(andereDialoge).toEqual([]);
    const bewegungen = await tabelleLesen<{ articleId: number; delta: number }>(seite, "movements");
    expect(bewegungen.map((b) => [b.articleId, b.delta]).sort()).toEqual([
      [2, 1],
      [3, 1],
    ]);
    const artikel = await tabelleLesen<{ id: number; menge: number }>(seite, "articles");
    expect(artikel.map((a) => [a.id, a.menge])).toEqual([
      [1, 1],
      [2, 11],
      [3, 11],
    ]);
    expect(await tabelleLesen(seite, "inventuren")).toHaveLength(1);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
