// Stock-taking, tools and the warehouse plan in the desktop program, on the sample data: one
// article counted and corrected, a tool lent and taken back, a shelf added in 2D and the hall
// opened in 3D.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
  p = await programmStarten(umgebung);
  await demoStarten(p, "/inventur");
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

const DB = "norvelta-demo";
type Artikel = { id: number; artikelnummer: string; menge: number };
type Bewegung = { articleId: number; delta: number; typ: string; notiz: string };

/** Stored shelves of the plan. */
async function regale(): Promise<{ name: string }[]> {
  const meta = await p.tabelle<{ key: string; wert: string }>(DB, "meta");
  return JSON.parse(meta.find((m) => m.key === "lagerplan")?.wert ?? "{}").regale ?? [];
}

const sichtbar = (titel: string) =>
  p.browser.execute(
    (t: string) =>
      Array.from(document.querySelectorAll(`[title^="${t} · "]`)).some(
        (e) => e.getClientRects().length > 0,
      ),
    titel,
  );

describe("Inventur, Werkzeuge und Lagerplan im Desktopprogramm", () => {
  it("zählt einen Artikel, schließt die Inventur ab und bucht die Differenz", async () => {
    await (await p.knopf("Inventur starten")).click();
    await p.textAbwarten("Inventur läuft");
    const rohr = (await p.tabelle<Artikel>(DB, "articles")).find(
      (a) => a.artikelnummer === "R-1001",
    )!;
    await p.eingeben(await p.feld("Gezählt: PVC-U Rohr DN 50"), String(rohr.menge + 2));
    await p.textAbwarten("1 / 14 gezählt");

    await (await p.knopf("Abschließen")).click();
    expect(await p.dialogBeantworten({ knopf: "ok" })).toMatch(
      /^1 Artikel gezählt, 1 Differenz\(en\)/,
    );
    await p.textAbwarten("Abgeschlossene Inventuren");
    const korrektur = await p.bis(
      async () =>
        (await p.tabelle<Bewegung>(DB, "movements")).find(
          (m) => m.typ === "inventur" && m.articleId === rohr.id,
        ),
      "die Korrekturbuchung der Inventur",
    );
    expect(korrektur).toMatchObject({ delta: 2, notiz: "Inventur" });
    expect((await p.tabelle<Artikel>(DB, "articles")).find((a) => a.id === rohr.id)?.menge).toBe(
      rohr.menge + 2,
    );
  });

  it("gibt ein Werkzeug aus und nimmt es wieder zurück", async () => {
    await p.oeffnen("/werkzeuge");
    const name = "Laser-Entfernungsmesser 50 m";
    await (await p.knopf("Ausgeben", await p.zeile(name))).click();
    const d = await p.dialog(`„${name}" ausgeben`);
    await (await p.feld("An wen? *", d)).addValue("Jan Ostermann");
    await (await p.knopf("Ausgeben", d)).click();
    await p.weg(d);
    await p.textAbwarten("Jan Ostermann", await p.zeile(name));
    type Werkzeug = { name: string; status: string; anWen: string | null };
    const werkzeug = async () =>
      (await p.tabelle<Werkzeug>(DB, "werkzeuge")).find((w) => w.name === name);
    expect(await werkzeug()).toMatchObject({ status: "verliehen", anWen: "Jan Ostermann" });

    await (await p.knopf("Zurück", await p.zeile(name))).click();
    await p.textAbwarten("Verfügbar", await p.zeile(name));
    await p.bis(
      async () => (await werkzeug())?.status === "verfuegbar",
      "das zurückgenommene Werkzeug",
    );
    const verleihe = await p.tabelle<{
      werkzeugName: string;
      anWen: string;
      zurueckgegebenAt: string | null;
    }>(DB, "verleihe");
    expect(verleihe.filter((v) => v.anWen === "Jan Ostermann")).toEqual([
      expect.objectContaining({ werkzeugName: name, zurueckgegebenAt: expect.any(String) }),
    ]);
  });

  it("stellt im 2D-Plan ein Regal auf und zeigt es in der 3D-Halle", async () => {
    await p.oeffnen("/lagerplan");
    await p.bis(() => sichtbar("Werkstatt · Schrank D1"), "die Beispielhalle in 3D");
    await (await p.knopf("2D bearbeiten")).click();
    await (await p.knopf("Regal")).click();
    await p.dialogBeantworten({ text: 'Name des Regals (z. B. "Regal A2"):', eingabe: "Regal Z9" });
    await p.bis(() => sichtbar("Regal Z9"), "das neue Regal im 2D-Plan");
    await p.bis(
      async () => (await regale()).some((r) => r.name === "Regal Z9"),
      "das neue Regal im gespeicherten Plan",
    );

    const halle = await p.knopf("3D-Halle");
    await halle.click();
    await p.bis(
      async () => (await halle.getAttribute("aria-pressed")) === "true",
      "die 3D-Ansicht",
    );
    // The new shelf stands in the hall's 3D scene.
    await p.bis(
      () =>
        p.browser.execute(() => {
          const szene = Array.from(document.querySelectorAll("div")).find(
            (d) => d.style.perspective,
          );
          return !!szene?.querySelector('[title^="Regal Z9 · "]');
        }),
      "das neue Regal in der 3D-Halle",
    );
  });
});
