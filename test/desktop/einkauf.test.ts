// Purchasing and suppliers in the desktop program: a goods receipt booked through the confirm
// dialog, and a supplier's order address stored and offered as a mail link, on the sample data.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/einkauf");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

const DB = "norvelta-demo";
type Artikel = { id: number; name: string; menge: number };
type Bewegung = { articleId: number; delta: number; typ: string; notiz: string };

describe("Einkauf und Lieferanten im Desktopprogramm", () => {
  it("bucht den Wareneingang der Vorschlagsliste über die Rückfrage", async () => {
    const name = await p.bis(
      () =>
        p.browser.execute(
          () => document.querySelector("tbody tr td:nth-child(2) .font-medium")?.textContent,
        ),
      "die erste Zeile der Vorschlagsliste",
    );
    const vorher = (await p.tabelle<Artikel>(DB, "articles")).find((a) => a.name === name)!;
    await p.eingeben(await p.feld("Bestellmenge: " + name), "5");
    const haken = await p.feld("Auswählen: " + name);
    if (!(await haken.isSelected())) await haken.click();

    await (await p.knopf("Wareneingang buchen")).click();
    const frage = await p.dialogBeantworten({ knopf: "ok" });
    const n = Number(/^Wareneingang für (\d+) Position/.exec(frage)?.[1]);
    expect(n).toBeGreaterThan(0);
    const eingaenge = await p.bis(async () => {
      const b = (await p.tabelle<Bewegung>(DB, "movements")).filter(
        (m) => m.typ === "zugang" && m.notiz === "Wareneingang",
      );
      return b.length === n && b;
    }, `${n} Wareneingänge im Journal`);
    expect(eingaenge).toContainEqual(expect.objectContaining({ articleId: vorher.id, delta: 5 }));
    expect((await p.tabelle<Artikel>(DB, "articles")).find((a) => a.id === vorher.id)?.menge).toBe(
      vorher.menge + 5,
    );
  });

  it("speichert die Bestelladresse eines Lieferanten und bietet sie als E-Mail-Link an", async () => {
    await p.oeffnen("/lieferanten");
    await (await p.knopf("Kontaktdaten bearbeiten", await p.zeile("Normteilkontor"))).click();
    const d = await p.dialog("Lieferant: Normteilkontor");
    await (await p.feld("E-Mail (für Bestellungen)", d)).addValue("bestellung@normteil.example");
    await (await p.feld("Ansprechpartner", d)).addValue("Frau Ahlers");
    await (await p.knopf("Speichern", d)).click();
    await p.weg(d);

    const meta = await p.tabelle<{ key: string; wert: string }>(DB, "meta");
    const kontakte = JSON.parse(meta.find((m) => m.key === "lieferantKontakte")?.wert ?? "{}");
    expect(kontakte.Normteilkontor).toMatchObject({
      email: "bestellung@normteil.example",
      ansprechpartner: "Frau Ahlers",
    });
    const zeile = await p.zeile("Normteilkontor");
    await p.textAbwarten("Frau Ahlers", zeile);
    // The address is encoded whole, so it cannot add headers to the mail.
    expect(await (await p.link("bestellung@normteil.example", zeile)).getAttribute("href")).toBe(
      "mailto:bestellung%40normteil.example",
    );
  });
});
