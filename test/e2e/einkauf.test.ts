import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, tabelleLesen, type Saat, type SaatBewegung } from "./artikel-hilfen";

const browser = browserFuerDatei();

const TAG = 86_400_000;

// Dexie's own browser build: the second window commits as the pages do, and the page hears of it.
const dexieSkript = readFileSync(
  createRequire(import.meta.url).resolve("dexie/dist/dexie.js"),
  "utf8",
);

/** One withdrawal of `menge` two days ago: `menge` / 60 per day. */
function entnahme(articleId: number, menge: number): SaatBewegung {
  return {
    articleId,
    label: "x",
    delta: -menge,
    neuerBestand: 0,
    typ: "entnahme",
    createdAt: new Date(Date.now() - 2 * TAG).toISOString(),
  };
}

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Lager", farbe: "#fbbf24" }],
  artikel: [
    // 1 per day: 5 days of cover, proposal 30.
    {
      id: 1,
      artikelnummer: "S-1",
      name: "Schraube",
      sectionId: 1,
      menge: 5,
      ekPreis: 0.5,
      lieferant: " Bauer",
    },
    // 0.75 per day: 20 days, proposal 22.5.
    { id: 2, artikelnummer: "D-1", name: "Dübel", sectionId: 1, menge: 15, lieferant: "Bauer" },
    // Critical without withdrawals: proposal 2 × 10 − 2.
    {
      id: 3,
      artikelnummer: "K-1",
      name: "Kabel",
      sectionId: 1,
      menge: 2,
      einheit: "m",
      mindestbestand: 10,
      ekPreis: 1.2,
    },
    // 100 days of cover: not listed.
    { id: 4, artikelnummer: "P-1", name: "Platte", sectionId: 1, menge: 100, lieferant: "Bauer" },
    {
      id: 5,
      artikelnummer: "R-1",
      name: "Rohr",
      sectionId: 1,
      menge: 7,
      ekPreis: 2,
      lieferant: "Zander",
    },
    {
      id: 6,
      artikelnummer: "M-1",
      name: "Muffe",
      sectionId: 1,
      menge: 8,
      ekPreis: 1,
      lieferant: "Zander",
    },
  ],
  bewegungen: [entnahme(1, 60), entnahme(2, 45), entnahme(4, 60), entnahme(5, 60), entnahme(6, 60)],
};

function zeile(seite: Page, name: string) {
  return seite.locator("tbody tr").filter({ has: seite.getByText(name, { exact: true }) });
}

const menge = (seite: Page, name: string) => seite.getByLabel("Bestellmenge: " + name);
const haken = (seite: Page, name: string) => seite.getByLabel("Auswählen: " + name);
const druckKnopf = (seite: Page) =>
  seite.getByRole("button", { name: /^Bestellungen drucken \(\d+\)$/ });
const summe = (seite: Page) => seite.getByText(/Position\(en\) ausgewählt/).innerText();

/** Per row: name, stock, per day, cover with its colour class, supplier, price, quantity text. */
function zeilenLesen(seite: Page) {
  return seite.locator("tbody tr").evaluateAll((trs) =>
    trs.map((tr) => {
      const td = [...tr.querySelectorAll("td")];
      const reichweite = td[5].querySelector("span") as HTMLElement;
      return [
        (td[1].querySelector(".font-medium") as HTMLElement).innerText,
        td[3].innerText.replace(/\n/g, " | "),
        td[4].innerText,
        reichweite.innerText + " " + reichweite.className,
        td[2].innerText,
        td[6].innerText,
        (td[7].querySelector("input") as HTMLInputElement).value,
      ];
    }),
  );
}

describe("Einkaufsseite", () => {
  it("zeigt Reichweiten farbig und zählt nur Zeilen mit Haken und Menge über 0", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einkauf", SAAT);
    await expect
      .poll(() => zeilenLesen(seite))
      .toEqual([
        ["Kabel", "2 m | min. 10", "–", "kein Verbrauch text-mut", "–", "1,20\u00a0€", "18"],
        ["Schraube", "5 Stück", "1", "≈ 5 Tage font-bold text-bad", "Bauer", "0,50\u00a0€", "30"],
        ["Rohr", "7 Stück", "1", "≈ 7 Tage font-bold text-bad", "Zander", "2,00\u00a0€", "30"],
        ["Muffe", "8 Stück", "1", "≈ 8 Tage font-bold text-warn", "Zander", "1,00\u00a0€", "30"],
        ["Dübel", "15 Stück", "0,75", "≈ 20 Tage font-bold text-warn", "Bauer", "–", "22.5"],
      ]);
    await expect(
      zeile(seite, "Kabel").locator("td").nth(3).locator("span").getAttribute("class"),
    ).resolves.toContain("text-warn");
    await expect(druckKnopf(seite).innerText()).resolves.toBe("Bestellungen drucken (5)");
    await expect(summe(seite)).resolves.toBe(
      "5 Position(en) ausgewählt · Bestellwert ca. 126,60\u00a0€ (netto) · " +
        "Beim Drucken wird automatisch je Lieferant eine eigene Bestellung erstellt.",
    );

    for (const text of ["", "0", "abc"]) {
      await menge(seite, "Dübel").fill(text);
      await expect.poll(() => druckKnopf(seite).innerText()).toBe("Bestellungen drucken (4)");
    }
    await menge(seite, "Schraube").fill("2,5");
    const mitKomma = await summe(seite);
    expect(mitKomma).toContain("Bestellwert ca. 112,85\u00a0€");
    await menge(seite, "Schraube").fill("2.5");
    await expect(summe(seite)).resolves.toBe(mitKomma);
    await haken(seite, "Rohr").uncheck();
    await expect.poll(() => druckKnopf(seite).innerText()).toBe("Bestellungen drucken (3)");

    // One printed order per supplier, headed by its name.
    const [fenster] = await Promise.all([seite.waitForEvent("popup"), druckKnopf(seite).click()]);
    await fenster.locator("h2").first().waitFor();
    await expect(fenster.locator("h2").allInnerTexts()).resolves.toEqual([
      "Bestellung an: Ohne Lieferanten-Zuordnung",
      "Bestellung an: Bauer",
      "Bestellung an: Zander",
    ]);
    await expect(fenster.locator("table").nth(1).innerText()).resolves.toContain("2,5 Stück");
    await fenster.close();

    for (const name of ["Kabel", "Schraube", "Muffe"]) await haken(seite, name).uncheck();
    await expect.poll(() => druckKnopf(seite).isDisabled()).toBe(true);
    await expect(
      seite.getByRole("button", { name: "Wareneingang buchen" }).isDisabled(),
    ).resolves.toBe(true);
    await expect(seite.getByText("Bestellung an den Lieferanten senden").count()).resolves.toBe(0);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bucht den Wareneingang und behält danach Mengen und Haken der bleibenden Zeilen", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einkauf", SAAT);
    await menge(seite, "Muffe").fill("1");
    await menge(seite, "Rohr").fill("4");
    await haken(seite, "Rohr").uncheck();
    await menge(seite, "Dübel").fill("3");

    const fragen: string[] = [];
    seite.on("dialog", (d) => {
      fragen.push(d.type() + ": " + d.message());
      void d.accept();
    });
    await seite.getByRole("button", { name: "Wareneingang buchen" }).click();
    // Schraube, Kabel and Dübel leave the list; Muffe (8 + 1 days) and Rohr stay.
    await expect.poll(() => seite.locator("tbody tr").count()).toBe(2);
    expect(fragen).toEqual(["confirm: Wareneingang für 4 Positionen als Zugang ins Lager buchen?"]);
    await expect(menge(seite, "Muffe").inputValue()).resolves.toBe("1");
    await expect(haken(seite, "Muffe").isChecked()).resolves.toBe(false);
    await expect(menge(seite, "Rohr").inputValue()).resolves.toBe("4");
    await expect(haken(seite, "Rohr").isChecked()).resolves.toBe(false);
    await expect(druckKnopf(seite).innerText()).resolves.toBe("Bestellungen drucken (0)");

    const zugaenge = (
      await tabelleLesen<{ articleId: number; delta: number; typ: string; notiz: string }>(
        seite,
        "movements",
      )
    ).filter((m) => m.typ === "zugang");
    expect(zugaenge.map((m) => [m.articleId, m.delta, m.notiz])).toEqual([
      [3, 18, "Wareneingang"],
      [1, 30, "Wareneingang"],
      [6, 1, "Wareneingang"],
      [2, 3, "Wareneingang"],
    ]);
    await seite.goto("/bewegungen");
    await expect
      .poll(() => seite.locator("tbody tr").filter({ hasText: "Wareneingang" }).count())
      .toBe(4);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("bricht einen Wareneingang bei einem anderswo gelöschten Artikel mit k von n ab und bucht nichts doppelt", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einkauf", SAAT);
    await zeile(seite, "Dübel").waitFor();
    for (const name of ["Kabel", "Schraube"]) await haken(seite, name).uncheck();
    // Rohr stays listed after its booking (8 days of cover).
    await menge(seite, "Rohr").fill("1");

    // Another tab deletes Muffe through the articles page while the question is open here.
    const andere = await kontext.newPage();
    await andere.goto("/artikel");
    andere.on("dialog", (d) => void d.accept());
    const muffeDort = andere.getByRole("row").filter({ hasText: "Muffe" });
    await muffeDort.waitFor();

    const meldungen: string[] = [];
    seite.on("dialog", async (d) => {
      meldungen.push(d.type() + ": " + d.message());
      if (meldungen.length === 1) {
        await muffeDort.getByRole("button", { name: "Löschen" }).click();
        await muffeDort.waitFor({ state: "detached" });
      }
      await d.accept();
    });
    await seite.getByRole("button", { name: "Wareneingang buchen" }).click();
    await expect.poll(() => meldungen.length).toBe(2);
    expect(meldungen).toEqual([
      "confirm: Wareneingang für 3 Positionen als Zugang ins Lager buchen?",
      "alert: Wareneingang abgebrochen nach 1 von 3 Positionen: Artikel nicht gefunden",
    ]);
    await andere.close();
    // The booked line was unticked, the deleted one left the list: a retry books only Dübel.
    await expect.poll(() => zeile(seite, "Muffe").count()).toBe(0);
    await expect(haken(seite, "Rohr").isChecked()).resolves.toBe(false);
    await expect(druckKnopf(seite).innerText()).resolves.toBe("Bestellungen drucken (1)");
    await seite.getByRole("button", { name: "Wareneingang buchen" }).click();
    await expect.poll(() => meldungen.length).toBe(3);
    expect(meldungen[2]).toBe("confirm: Wareneingang für 1 Position als Zugang ins Lager buchen?");
    await expect.poll(() => zeile(seite, "Dübel").count()).toBe(0);
    const zugaenge = (
      await tabelleLesen<{ articleId: number; delta: number; typ: string }>(seite, "movements")
    ).filter((m) => m.typ === "zugang");
    expect(zugaenge.map((m) => [m.articleId, m.delta])).toEqual([
      [5, 1],
      [2, 22.5],
    ]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("nimmt einen in einem anderen Fenster kritisch gewordenen Artikel auf und behält die Eingaben", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einkauf", SAAT);
    await zeile(seite, "Dübel").waitFor();
    await menge(seite, "Rohr").fill("3");
    expect(await zeile(seite, "Platte").count()).toBe(0);

    // Another window raises the minimum stock of Platte: an edit, no booking.
    const andere = await kontext.newPage();
    await andere.goto("/impressum");
    await andere.addScriptTag({ content: dexieSkript });
    await andere.evaluate(async () => {
      interface Db {
        open(): Promise<unknown>;
        close(): void;
        table(n: string): { update(id: number, f: object): Promise<number> };
      }
      const D = (window as unknown as { Dexie: new (n: string) => Db }).Dexie;
      const d = new D("norvelta-demo");
      await d.open();
      await d.table("articles").update(4, { mindestbestand: 200 });
      d.close();
    });
    await andere.close();

    await zeile(seite, "Platte").waitFor();
    await expect(menge(seite, "Rohr").inputValue()).resolves.toBe("3");
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("schreibt je Lieferant eine E-Mail, merkt eine hier getippte Adresse und zeigt sie bei den Lieferanten", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/einkauf", {
      ...SAAT,
      meta: {
        briefkopf: "Muster GmbH\nMusterstraße 1",
        lieferantKontakte: JSON.stringify({
          Bauer: { email: "", telefon: "0421 555", ansprechpartner: "Frau K", notiz: "" },
        }),
        // Unreadable: counts as none.
        lieferantEmails: "{",
      },
    });
    await haken(seite, "Muffe").uncheck();
    const karte = seite
      .locator(".card")
      .filter({ hasText: "Bestellung an den Lieferanten senden" });
    const gruppe = (label: string) => karte.getByRole("listitem", { name: label, exact: true });
    await expect(karte.getByRole("listitem").allInnerTexts()).resolves.toEqual([
      "Ohne Lieferant\n1 Position · 21,60\u00a0€ netto\nSenden",
      "Bauer\n2 Positionen · 15,00\u00a0€ netto\nSenden",
      "Zander\n1 Position · 60,00\u00a0€ netto\nSenden",
    ]);

    // Active with an empty field too.
    const ohne = await gruppe("Ohne Lieferant")
      .getByRole("link", { name: "Senden" })
      .getAttribute("href");
    expect(ohne).toMatch(
      /^mailto:\?subject=Bestellung&body=Sehr%20geehrte%20Damen%20und%20Herren%2C%0A/,
    );

    await seite.getByLabel("E-Mail an Bauer").fill("einkauf@bauer.example?cc=x@y.example");
    const href =
      (await gruppe("Bauer").getByRole("link", { name: "Senden" }).getAttribute("href")) ?? "";
    const [an, rest] = href.slice("mailto:".length).split("?");
    expect(decodeURIComponent(an)).toBe("einkauf@bauer.example?cc=x@y.example");
    const felder = Object.fromEntries(
      rest.split("&").map((f) => {
        const [k, v] = f.split("=");
        return [k, decodeURIComponent(v)];
      }),
    );
    expect(felder).toEqual({
      subject: "Bestellung – Bauer",
      body: [
        "Sehr geehrte Damen und Herren bei Bauer,",
        "",
        "wir möchten folgende Artikel bestellen:",
        "",
        "1. S-1 · Schraube: 30 Stück – 15,00\u00a0€",
        "2. D-1 · Dübel: 22,5 Stück",
        "",
        "Warenwert (netto, Richtwert): 15,00\u00a0€",
        "Bitte bestätigen Sie uns Liefertermin und Preise.",
        "",
        "Mit freundlichen Grüßen",
        "Muster GmbH",
        "Musterstraße 1",
      ].join("\n"),
    });

    await expect
      .poll(async () => {
        const m = await tabelleLesen<{ key: string; wert: string }>(seite, "meta");
        return JSON.parse(m.find((e) => e.key === "lieferantKontakte")?.wert ?? "{}");
      })
      .toEqual({
        Bauer: {
          email: "einkauf@bauer.example?cc=x@y.example",
          telefon: "0421 555",
          ansprechpartner: "Frau K",
          notiz: "",
        },
      });
    await seite.getByLabel("E-Mail an Ohne Lieferant").fill(" lager@example.org");
    // The write runs after the keystroke; leaving the page before it lands would lose it.
    await expect
      .poll(async () => {
        const m = await tabelleLesen<{ key: string; wert: string }>(seite, "meta");
        const kontakte = JSON.parse(m.find((e) => e.key === "lieferantKontakte")?.wert ?? "{}");
        return kontakte["Ohne Lieferant"]?.email;
      })
      .toBe(" lager@example.org");

    await seite.goto("/lieferanten");
    const bauer = seite.locator("tbody tr").filter({ hasText: "Frau K" });
    await expect
      .poll(() => bauer.getByRole("link").getAttribute("href"))
      .toBe("mailto:einkauf%40bauer.example%3Fcc%3Dx%40y.example");

    // Typed as is, under the group's label, and offered again on the next visit.
    await seite.goto("/einkauf");
    await expect(seite.getByLabel("E-Mail an Ohne Lieferant").inputValue()).resolves.toBe(
      " lager@example.org",
    );
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
