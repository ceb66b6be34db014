import { readFile } from "node:fs/promises";
import type { jsPDF } from "jspdf";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Verleih, Werkzeug } from "@/basis/typen";
import { pdfLesen, stueck } from "../unit/pdf-lesen";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { chromiumMitKamera } from "./kamera";

// The camera of this browser shows the label of the tool without inventory number.
let browser: Browser;
beforeAll(async () => {
  browser = await chromiumMitKamera("WZ-7");
});
afterAll(async () => {
  await browser?.close();
});

const SAAT: Saat = {
  werkzeuge: [
    { id: 7, name: "Akkuschrauber 18 V", kategorie: "Bohren & Schrauben" },
    {
      id: 2,
      name: "Bohrhammer",
      inventarnummer: "WZ-001",
      status: "verliehen",
      anWen: "Fenja",
      ausgegebenAt: "2026-12-10T08:00:00+01:00",
      zurueckErwartetAt: "2026-12-15T12:00:00+01:00",
    },
    {
      id: 3,
      name: "Schweißgerät",
      inventarnummer: "WZ-005",
      status: "wartung",
      notiz: "Drahtvorschub klemmt",
    },
    { id: 4, name: "Säge", status: "defekt" },
  ],
  verleihe: [
    {
      werkzeugId: 2,
      werkzeugName: "Bohrhammer",
      anWen: "Fenja",
      ausgegebenAt: "2026-12-10T08:00:00+01:00",
      zurueckErwartetAt: "2026-12-15T12:00:00+01:00",
    },
    {
      werkzeugId: 4,
      werkzeugName: "Säge",
      anWen: "Hauke",
      ausgegebenAt: "2026-11-02T08:00:00+01:00",
      zurueckgegebenAt: "2026-11-03T16:00:00+01:00",
    },
  ],
};

const zeile = (seite: Page, name: string) => seite.getByRole("row").filter({ hasText: name });
const kpi = (seite: Page, label: string) =>
  seite.locator(".card").filter({ hasText: label }).locator(".text-2xl");

async function werkzeugSeite(zeit: string, pfad = "/werkzeuge") {
  const s = await demoSeite(browser);
  await s.seite.clock.setFixedTime(new Date(zeit));
  await s.kontext.addInitScript(() => {
    Date.prototype.constructor = Date;
  });
  await seeden(s.seite, pfad, SAAT);
  return s;
}

/** Records every dialog; `antwort` decides confirms, alerts are accepted. */
function dialoge(seite: Page, antwort: () => boolean = () => true) {
  const texte: string[] = [];
  seite.on("dialog", (d) => {
    texte.push(`${d.type()}: ${d.message()}`);
    void (d.type() === "alert" || antwort() ? d.accept() : d.dismiss());
  });
  return texte;
}

describe("Werkzeugseite", () => {
  it("legt an, verleiht mit Vorschlagsdatum, nimmt zurück, zeigt die Historie und löscht", async () => {
    const { kontext, seite, fehler } = await werkzeugSeite("2026-12-14T10:00:00+01:00");
    const texte = dialoge(seite);
    // Name index order: UTF-16 code units put "Sc" before "Sä".
    await expect(
      seite.locator("tbody tr td:first-child .font-medium").allTextContents(),
    ).resolves.toEqual(["Akkuschrauber 18 V", "Bohrhammer", "Schweißgerät", "Säge"]);
    await expect(kpi(seite, "Verfügbar").textContent()).resolves.toBe("1");
    await expect(kpi(seite, "Wartung / defekt").textContent()).resolves.toBe("2");
    await expect(kpi(seite, "Überfällig").textContent()).resolves.toBe("0");
    await zeile(seite, "Schweißgerät").getByText("Drahtvorschub klemmt").waitFor();
    await zeile(seite, "Säge").getByRole("button", { name: "Instand" }).waitFor();

    await seite.getByRole("button", { name: "Neues Werkzeug" }).click();
    const neu = seite.getByRole("dialog", { name: "Neues Werkzeug" });
    await neu.getByRole("button", { name: "Speichern" }).click();
    await neu.getByText("Bitte einen Namen eingeben.").waitFor();
    await neu.getByLabel("Bezeichnung *").fill(" Leiter ");
    await neu.getByLabel("Inventarnummer").fill("wz-001");
    await neu.getByRole("button", { name: "Speichern" }).click();
    await neu.getByText('Inventarnummer „wz-001" ist schon vergeben.').waitFor();
    await neu.getByLabel("Inventarnummer").fill("WZ-010");
    await neu.getByLabel("Status").selectOption({ label: "In Wartung" });
    await neu.getByRole("button", { name: "Speichern" }).click();
    await neu.waitFor({ state: "detached" });
    await zeile(seite, "Leiter").getByText("WZ-010").waitFor();
    await zeile(seite, "Leiter").getByText("In Wartung").waitFor();

    // A tool in maintenance is lent from its row.
    await zeile(seite, "Leiter").getByRole("button", { name: "Ausgeben" }).click();
    const aus = seite.getByRole("dialog", { name: '„Leiter" ausgeben' });
    await expect(aus.getByLabel("Zurück bis").inputValue()).resolves.toBe("2026-12-21");
    await expect(
      aus
        .locator("datalist option")
        .evaluateAll((os) => os.map((o) => (o as HTMLOptionElement).value)),
    ).resolves.toEqual(["Fenja", "Hauke"]);
    await aus.getByRole("button", { name: "Ausgeben" }).click();
    await aus.getByText("Bitte angeben, an wen das Werkzeug ausgegeben wird.").waitFor();
    await aus.getByLabel("An wen? *").fill(" Jan ");
    await aus.getByLabel("Notiz (optional)").fill("Baustelle Hafenstraße");
    await aus.getByRole("button", { name: "Ausgeben" }).click();
    await aus.waitFor({ state: "detached" });
    await zeile(seite, "Leiter").getByText("zurück bis 21.12.2026").waitFor();
    const leiter = (await tabelleLesen<Werkzeug>(seite, "werkzeuge")).find(
      (w) => w.name === "Leiter",
    );
    expect(leiter).toMatchObject({ status: "verliehen", anWen: "Jan" });
    // Local noon of the chosen day.
    expect(leiter?.zurueckErwartetAt?.toISOString()).toBe("2026-12-21T11:00:00.000Z");

    await zeile(seite, "Leiter").getByRole("button", { name: "Werkzeug löschen" }).click();
    expect(texte).toEqual(["alert: Bitte zuerst zurücknehmen, dann löschen."]);

    await zeile(seite, "Leiter").getByRole("button", { name: "Bearbeiten" }).click();
    const bearbeiten = seite.getByRole("dialog", { name: "Werkzeug bearbeiten" });
    await bearbeiten.getByText("Den Status ändern Sie, indem Sie es zurücknehmen.").waitFor();
    await expect(bearbeiten.getByLabel("Status").count()).resolves.toBe(0);
    await bearbeiten.getByLabel("Notiz").fill("lang");
    await bearbeiten.getByRole("button", { name: "Speichern" }).click();
    await bearbeiten.waitFor({ state: "detached" });

    await zeile(seite, "Leiter").getByRole("button", { name: "Verleih-Historie" }).click();
    const historie = seite.getByRole("dialog", { name: "Verleih-Historie: Leiter" });
    await historie.getByText("noch draußen").waitFor();
    await historie.getByText("Ausgegeben 14.12.2026 · Rückgabe bis 21.12.2026").waitFor();
    await historie.getByText('„Baustelle Hafenstraße"').waitFor();
    await historie.getByRole("button", { name: "Schließen" }).last().click();

    await zeile(seite, "Leiter").getByRole("button", { name: "Zurück" }).click();
    await zeile(seite, "Leiter").getByText("Verfügbar").waitFor();
    await zeile(seite, "Leiter").getByRole("button", { name: "Verleih-Historie" }).click();
    await historie.getByText("zurückgegeben").waitFor();
    await historie
      .getByText("Ausgegeben 14.12.2026 · Rückgabe bis 21.12.2026 · zurück am 14.12.2026")
      .waitFor();
    await historie.getByRole("button", { name: "Schließen" }).last().click();

    await zeile(seite, "Leiter").getByRole("button", { name: "Werkzeug löschen" }).click();
    await zeile(seite, "Leiter").waitFor({ state: "detached" });
    expect(texte.at(-1)).toBe('confirm: Werkzeug „Leiter" löschen?');
    const verleihe = await tabelleLesen<Verleih>(seite, "verleihe");
    expect(verleihe.filter((v) => v.werkzeugName === "Leiter")).toHaveLength(1);

    // An empty date field lends without a return day.
    await zeile(seite, "Akkuschrauber").getByRole("button", { name: "Ausgeben" }).click();
    const ohne = seite.getByRole("dialog", { name: '„Akkuschrauber 18 V" ausgeben' });
    await ohne.getByLabel("An wen? *").fill("Ole");
    await ohne.getByLabel("Zurück bis").fill("");
    await ohne.getByRole("button", { name: "Ausgeben" }).click();
    await zeile(seite, "Akkuschrauber").getByText("ohne festen Termin").waitFor();
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("markiert ab dem Folgetag überfällig, zählt die Etiketten der Tabelle und schreibt die Verleihliste", async () => {
    const { kontext, seite } = await werkzeugSeite("2026-12-15T23:59:00+01:00");
    await zeile(seite, "Bohrhammer").getByText("zurück bis 15.12.2026").waitFor();
    await expect(kpi(seite, "Überfällig").textContent()).resolves.toBe("0");

    // 00:30 in Berlin is still the 15th in UTC.
    await seite.clock.setFixedTime(new Date("2026-12-16T00:30:00+01:00"));
    await kontext.addInitScript(() => {
      // Blocked windows: the PDF is saved as a file. The label sheet's window is let through.
      const w = window as unknown as { fensterErlaubt?: boolean };
      const oeffnen = window.open.bind(window);
      window.open = (...a) => (w.fensterErlaubt ? oeffnen(...a) : null);
    });
    await seite.reload();
    await zeile(seite, "Bohrhammer").getByText("überfällig seit 15.12.2026").waitFor();
    await expect(kpi(seite, "Überfällig").textContent()).resolves.toBe("1");
    await expect(kpi(seite, "Verliehen").textContent()).resolves.toBe("1");
    await zeile(seite, "Bohrhammer").getByText("Verliehen", { exact: true }).waitFor();

    await seite.getByRole("button", { name: "Etiketten (4)" }).waitFor();
    await seite.getByRole("button", { name: "In Wartung" }).click();
    await seite.getByRole("button", { name: "Etiketten (1)" }).waitFor();
    await seite.getByRole("button", { name: "Alle", exact: true }).click();
    await seite.getByPlaceholder("Name, Nummer, Ausleiher …").fill("fenja");
    await expect(seite.locator("tbody tr").count()).resolves.toBe(1);

    const [download] = await Promise.all([
      seite.waitForEvent("download"),
      seite.getByRole("button", { name: "Liste als PDF" }).click(),
    ]);
    expect(download.suggestedFilename()).toBe("Verleihliste-2026-12-15.pdf");
    const roh = (await readFile(await download.path())).toString("latin1");
    const pdf = pdfLesen({ output: () => roh } as unknown as jsPDF);
    // Every tool, whatever the search shows; the overdue row bold.
    for (const name of ["Akkuschrauber 18 V", "Schweißgerät", "Säge"]) {
      expect(stueck(pdf, name).schrift).toBe("Helvetica");
    }
    expect(stueck(pdf, "Bohrhammer").schrift).toBe("Helvetica-Bold");
    expect(stueck(pdf, "ÜBERFÄLLIG").schrift).toBe("Helvetica-Bold");
    expect(stueck(pdf, "15.12.2026").schrift).toBe("Helvetica-Bold");

    const [fenster] = await Promise.all([
      kontext.waitForEvent("page"),
      seite.getByRole("button", { name: "Etiketten (1)" }).evaluate((knopf) => {
        (window as unknown as { fensterErlaubt: boolean }).fensterErlaubt = true;
        (knopf as HTMLButtonElement).click();
      }),
    ]);
    await fenster.waitForLoadState();
    await expect(fenster.locator(".etikett.bogen .nr").allTextContents()).resolves.toEqual([
      "WZ-001",
    ]);
    await kontext.close();
  });

  it("sucht mit q, und „Keine Treffer.“ ersetzt dann die Tabelle", async () => {
    const { kontext, seite } = await werkzeugSeite(
      "2026-12-14T10:00:00+01:00",
      "/werkzeuge?q=WZ-005",
    );
    await expect(seite.locator("tbody tr").count()).resolves.toBe(1);
    await seite.getByPlaceholder("Name, Nummer, Ausleiher …").fill("klemmt");
    await seite.getByText("Keine Treffer.").waitFor();
    await expect(
      seite.getByRole("button", { name: "Erstes Werkzeug anlegen" }).count(),
    ).resolves.toBe(0);
    await kontext.close();
  });
});

describe("Scan eines Werkzeug-Etiketts", () => {
  async function scannen(seite: Page) {
    await seite.getByRole("button", { name: "Scannen" }).click();
    await seite
      .getByRole("dialog", { name: "Barcode scannen" })
      .waitFor({ state: "detached", timeout: 20_000 });
  }

  it("öffnet mit scan=1 die Kamera, gibt das erkannte Werkzeug aus und nimmt es beim nächsten Scan zurück", async () => {
    const { kontext, seite } = await werkzeugSeite("2026-12-14T10:00:00+01:00");
    await kontext.grantPermissions(["camera"]);
    let zuruecknehmen = false;
    const texte = dialoge(seite, () => zuruecknehmen);
    await seite.goto("/werkzeuge?scan=1");
    const aus = seite.getByRole("dialog", { name: '„Akkuschrauber 18 V" ausgeben' });
    await aus.waitFor({ timeout: 20_000 });
    await expect(seite.getByRole("dialog", { name: "Barcode scannen" }).count()).resolves.toBe(0);
    await aus.getByLabel("An wen? *").fill("Jan");
    await aus.getByRole("button", { name: "Ausgeben" }).click();
    await zeile(seite, "Akkuschrauber").getByText("Jan").waitFor();

    await scannen(seite);
    await expect
      .poll(() => texte.at(-1))
      .toBe('confirm: „Akkuschrauber 18 V" ist an Jan verliehen. Jetzt zurücknehmen?');
    await expect(zeile(seite, "Akkuschrauber").getByText("Jan").count()).resolves.toBe(1);

    zuruecknehmen = true;
    await scannen(seite);
    await zeile(seite, "Akkuschrauber").getByText("Verfügbar").waitFor();
    expect(texte).toHaveLength(2);
    await kontext.close();
  });
});
