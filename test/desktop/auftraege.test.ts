// Orders and customers in the desktop program: an offer written in the dialog and accepted, and a
// customer created and found, on the sample data.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten, fensterGroesse, knoepfeInSicht, seitwaertsGerollt } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/auftraege");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

interface Auftrag {
  id: number;
  nummer: string;
  kunde: string;
  status: string;
  positionen: { label: string; menge: number }[];
}

describe("Aufträge und Kunden im Desktopprogramm", () => {
  it("schreibt ein Angebot im Dialog und nimmt es an", async () => {
    const vorher = await p.tabelle<Auftrag>("norvelta-demo", "auftraege");
    await (await p.knopf("Neuer Auftrag")).click();
    const d = await p.dialog("Neuer Auftrag");
    await (await p.feld("Kunde / Auftraggeber", d)).addValue("Kelbring Sanitär GmbH");
    await (await p.feld("Artikel hinzufügen", d)).addValue("r-1001");
    const treffer = await p.bis(async () => {
      const knopf = await d.$('[aria-label="Treffer"] button').getElement();
      return (await knopf.isExisting()) && (await knopf.getText()).includes("R-1001") && knopf;
    }, "den Treffer R-1001");
    await treffer.click();
    await p.eingeben(await p.feld("Menge für R-1001 · PVC-U Rohr DN 50", d), "2,5");
    await (await p.feld("Erst als Angebot anlegen (Kunde muss noch zusagen)", d)).click();
    await (await p.knopf("Angebot anlegen", d)).click();
    await p.weg(d);

    const neu = await p.bis(
      async () =>
        (await p.tabelle<Auftrag>("norvelta-demo", "auftraege")).find(
          (a) => !vorher.some((v) => v.id === a.id),
        ),
      "das neue Angebot in der Datenbank",
    );
    expect(neu).toMatchObject({
      kunde: "Kelbring Sanitär GmbH",
      status: "angebot",
      positionen: [{ label: "R-1001 · PVC-U Rohr DN 50", menge: 2.5 }],
    });

    const zeile = await p.zeile(neu.nummer);
    await (await p.knopf("Annehmen", zeile)).click();
    await p.textAbwarten("Offen", await p.zeile(neu.nummer));
    await p.bis(
      async () =>
        (await p.tabelle<Auftrag>("norvelta-demo", "auftraege")).find((a) => a.id === neu.id)
          ?.status === "offen",
      "den angenommenen Auftrag in der Datenbank",
    );
  });

  it("legt einen Kunden an und findet ihn über die Suche", async () => {
    await p.oeffnen("/kunden");
    await (await p.knopf("Neuer Kunde")).click();
    const d = await p.dialog("Neuer Kunde");
    await (await p.feld("Name / Firma *", d)).addValue("Bootsbau Friedrichsen");
    await (await p.feld("E-Mail", d)).addValue("werft@friedrichsen.example");
    await (await p.knopf("Speichern", d)).click();
    await p.weg(d);

    expect(
      (await p.tabelle<{ name: string; email: string }>("norvelta-demo", "kunden")).find(
        (k) => k.name === "Bootsbau Friedrichsen",
      ),
    ).toMatchObject({ email: "werft@friedrichsen.example" });
    await p.eingeben(await p.feld("Kunden suchen"), "friedrichsen");
    await p.bis(
      () =>
        p.browser.execute(() => {
          const z = Array.from(document.querySelectorAll("tbody tr"));
          return z.length === 1 && (z[0].textContent ?? "").includes("Bootsbau Friedrichsen");
        }),
      "nur „Bootsbau Friedrichsen“ in der Liste",
    );
  });
  it("lässt bei 1000 × 700 alle Knöpfe eines Auftrags und eines Angebots ohne Rollen klicken", async () => {
    const vorher = await p.browser.getWindowRect();
    try {
      await fensterGroesse(p, 1000, 700);
      await p.oeffnen("/auftraege");
      await p.zeile("A-2026-008");
      expect(await knoepfeInSicht(p, "A-2026-007")).toEqual([
        "Buchen",
        "Offenen Auftrag löschen",
        "Lieferschein drucken",
        "Lieferschein als PDF (öffnen, herunterladen, drucken)",
        "Rechnung drucken",
        "Rechnung als PDF (öffnen, herunterladen, drucken)",
        "Per E-Mail an den Kunden senden",
      ]);
      expect(await knoepfeInSicht(p, "A-2026-008")).toEqual([
        "Annehmen",
        "Angebot drucken",
        "Angebot als PDF (öffnen, herunterladen, drucken)",
        "Angebot per E-Mail an den Kunden senden",
        "Angebot löschen",
      ]);
      expect(await seitwaertsGerollt(p)).toBe(0);
      await (await p.knopf("Annehmen", await p.zeile("A-2026-008"))).click();
      await p.bis(
        async () =>
          (await p.tabelle<Auftrag>("norvelta-demo", "auftraege")).find(
            (a) => a.nummer === "A-2026-008",
          )?.status === "offen",
        "das angenommene Angebot A-2026-008 in der Datenbank",
      );
      expect(await seitwaertsGerollt(p)).toBe(0);
    } finally {
      await p.browser.setWindowSize(vorher.width, vorher.height);
    }
  });
});
