// The settings page's cloud card in real Chromium against the tests' own sync service: the
// export's own "/api/sync" answers 404, so the page turns to http://sync.localhost, which the
// browser maps to the service.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { cloudTokenAbleiten, passwortHash } from "@/accounts/krypto";
// @ts-expect-error plain ES module without types
import { syncDienstStarten } from "../sync-dienst.mjs";
import { seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { basisUrl, chromiumStarten } from "./browser";
import { datenbankHalten } from "./datenbank-halten";
import { konto } from "./rahmen-hilfen";

interface Dienst {
  port: number;
  anfragen: { aktion: string; roh: string }[];
  zaehlen(aktion?: string): number;
  modusSetzen(m: "normal" | "503" | "ablehnen" | "kaputt"): void;
  kopie(email: string, token: string): { daten: string; aktualisiert: string } | null;
  kopieSetzen(email: string, token: string, daten: string): { aktualisiert: string };
  zuruecksetzen(): void;
  beenden(): Promise<void>;
}

const KONTO = { ...konto(), cloudToken: "ef".repeat(32) };
const DB = "norvelta-k" + KONTO.id;

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  artikel: [
    { id: 1, artikelnummer: "ART-1", name: "PVC-Rohr", sectionId: 1, menge: 10 },
    { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 4 },
  ],
};

const ORTSZEIT = new Intl.DateTimeFormat("de-DE", {
  dateStyle: "medium",
  timeStyle: "short",
  timeZone: "Europe/Berlin",
});

const UEBERSCHREIBEN =
  "Die Cloud-Sicherung ist neuer als der letzte Abgleich dieses Geräts oder das Lager hier ist leer. Trotzdem mit den Daten dieses Geräts überschreiben?";
const LADEN =
  "Aus der Cloud laden? Die Daten auf DIESEM Gerät werden durch die Cloud-Sicherung ERSETZT.";

let dienst: Dienst;
let browser: Browser;

beforeAll(async () => {
  dienst = await syncDienstStarten(0);
  browser = await chromiumStarten([
    `--host-resolver-rules=MAP sync.localhost 127.0.0.1:${dienst.port}`,
  ]);
});

afterAll(async () => {
  await browser?.close();
  await dienst?.beenden();
});

beforeEach(() => {
  dienst.zuruecksetzen();
});

/** A valid backup without stock data, padded with blanks to `bytes`. */
function leereKopie(bytes: number): string {
  const text = JSON.stringify({
    app: "quandor",
    version: 5,
    exportedAt: "2026-12-14T09:00:00.000Z",
    sections: [],
    articles: [],
    movements: [],
    inventuren: [],
    auftraege: [],
    kunden: [],
    werkzeuge: [],
    verleihe: [],
  });
  return text + " ".repeat(bytes - text.length);
}

async function geraet(
  k: Record<string, unknown> = KONTO,
): Promise<{ kontext: BrowserContext; seite: Page; fehler: string[] }> {
  const kontext = await browser.newContext({
    baseURL: basisUrl(),
    locale: "de-DE",
    timezoneId: "Europe/Berlin",
  });
  await kontext.addInitScript((konto) => {
    localStorage.setItem("norvelta.konten", JSON.stringify([konto]));
    localStorage.setItem("norvelta.aktiv", konto.id as string);
  }, k);
  const seite = await kontext.newPage();
  const fehler: string[] = [];
  seite.on("pageerror", (e) => fehler.push(String(e)));
  return { kontext, seite, fehler };
}

function dialoge(seite: Page) {
  const texte: string[] = [];
  const antworten: boolean[] = [];
  seite.on("dialog", (d) => {
    texte.push(d.message());
    void (antworten.shift() === false ? d.dismiss() : d.accept());
  });
  return { texte, antworten };
}

const cloudKarte = (seite: Page) => seite.getByRole("region", { name: "Cloud-Sicherung (Beta)" });
const hinweis = (seite: Page, text: string) =>
  seite.getByRole("status").filter({ hasText: text }).waitFor();

async function meta(seite: Page, key: string): Promise<string | undefined> {
  const alle = await tabelleLesen<{ key: string; wert: string }>(seite, "meta", DB);
  return alle.find((m) => m.key === key)?.wert;
}

describe("Cloud-Karte", () => {
  it.each<[string, Record<string, unknown>, (k: BrowserContext) => Promise<unknown>, string]>([
    [
      "ohne Token",
      konto(),
      async () => undefined,
      "Bitte einmal ab- und wieder anmelden, um die Cloud-Sicherung für dieses Konto freizuschalten.",
    ],
    [
      "Dienst nicht eingerichtet (503)",
      KONTO,
      async () => dienst.modusSetzen("503"),
      "Die Cloud-Sicherung wird gerade eingerichtet – in Kürze verfügbar.",
    ],
    [
      "Dienst nicht erreichbar",
      KONTO,
      (k) => k.route("http://sync.localhost/**", (r) => r.abort()),
      "Cloud nicht erreichbar: offline",
    ],
  ])("%s: nur der Hinweis, keine Knöpfe", async (_fall, k, vorher, text) => {
    const { kontext, seite, fehler } = await geraet(k);
    await vorher(kontext);
    await seite.goto("/einstellungen");
    const karte = cloudKarte(seite);
    await karte.getByText(text).waitFor();
    expect(await karte.getByRole("button").count()).toBe(0);
    expect(await karte.getByRole("checkbox").count()).toBe(0);
    if (!("cloudToken" in k)) expect(dienst.anfragen).toEqual([]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("sichert, fragt vor dem Überschreiben einer neueren Kopie, lädt und meldet Fehler", async () => {
    const alt = dienst.kopieSetzen(KONTO.email, KONTO.cloudToken, leereKopie(300));
    const { kontext, seite, fehler } = await geraet();
    // The automatic step stays off here: only the card's buttons transfer. The frame's first
    // step on the seeding's first load, before the switch is off, finds the service not set up,
    // so it neither restores the copy over the seeded data nor records a sync.
    dienst.modusSetzen("503");
    await seeden(seite, "/einstellungen", { ...SAAT, meta: { syncAn: "0" } }, DB);
    dienst.modusSetzen("normal");
    await seite.reload();
    const d = dialoge(seite);
    const karte = cloudKarte(seite);
    const letzte = karte.getByText("Letzte Sicherung:");
    await expect
      .poll(() => letzte.textContent())
      .toBe(`Letzte Sicherung: ${ORTSZEIT.format(new Date(alt.aktualisiert))} · 1 KB`);
    expect(await karte.getByRole("checkbox").isChecked()).toBe(false);
    expect(await karte.getByText("Zuletzt abgeglichen:").count()).toBe(0);
    const sichern = karte.getByRole("button", { name: "Jetzt in die Cloud sichern" });

    // This device never synced: the copy counts as newer. Declined, nothing goes up.
    d.antworten.push(false);
    await sichern.click();
    await expect.poll(() => d.texte).toEqual([UEBERSCHREIBEN]);
    await expect.poll(() => sichern.isEnabled()).toBe(true);
    expect(dienst.zaehlen("sichern")).toBe(0);

    await sichern.click();
    await hinweis(seite, "In die Cloud gesichert. ✓");
    const wolke = () => JSON.parse(dienst.kopie(KONTO.email, KONTO.cloudToken)?.daten ?? "null");
    expect(wolke().articles.map((a: { name: string }) => a.name)).toEqual(["PVC-Rohr", "Muffe"]);
    const neu = dienst.kopie(KONTO.email, KONTO.cloudToken)?.aktualisiert ?? "";
    await expect.poll(() => letzte.textContent()).toContain(ORTSZEIT.format(new Date(neu)));
    await karte.getByText("Zuletzt abgeglichen:").waitFor();
    expect(await meta(seite, "syncServerstand")).toBe(neu);

    // The copy is this device's own now: no question.
    await sichern.click();
    await expect.poll(() => dienst.zaehlen("sichern")).toBe(2);
    expect(d.texte).toHaveLength(2);

    // Another device uploads after this page asked: the click asks the service afresh.
    dienst.kopieSetzen(KONTO.email, KONTO.cloudToken, leereKopie(1536));
    d.antworten.push(false);
    await sichern.click();
    await expect.poll(() => d.texte.length).toBe(3);
    expect(d.texte[2]).toBe(UEBERSCHREIBEN);
    await expect.poll(() => letzte.textContent()).toContain("· 2 KB");
    expect(dienst.zaehlen("sichern")).toBe(2);

    const laden = karte.getByRole("button", { name: "Aus der Cloud laden" });
    d.antworten.push(false);
    await laden.click();
    await expect.poll(() => d.texte.length).toBe(4);
    expect(d.texte[3]).toBe(LADEN);
    expect(await tabelleLesen(seite, "articles", DB)).toHaveLength(2);
    await laden.click();
    await hinweis(seite, "Cloud-Sicherung geladen. ✓");
    expect(await tabelleLesen(seite, "articles", DB)).toEqual([]);
    await seite.getByText("Noch keine Sektionen angelegt.").waitFor();

    // Nothing here any more: an upload would wipe the cloud's stock, so it asks.
    d.antworten.push(false);
    await sichern.click();
    await expect.poll(() => d.texte.length).toBe(6);
    expect(d.texte[5]).toBe(UEBERSCHREIBEN);

    dienst.modusSetzen("ablehnen");
    await sichern.click();
    await expect.poll(() => d.texte.length).toBe(8);
    expect(d.texte.slice(6)).toEqual([
      UEBERSCHREIBEN,
      "Sichern fehlgeschlagen: Zugang verweigert.",
    ]);
    await laden.click();
    await expect.poll(() => d.texte.length).toBe(10);
    expect(d.texte.slice(8)).toEqual([LADEN, "Laden fehlgeschlagen: Zugang verweigert."]);
    // The page mounts anew after a download and asks the service for its state: once it answers
    // again, the button is back.
    dienst.modusSetzen("normal");
    await seite.reload();
    // An answer that is not JSON throws; the button is free again afterwards.
    await laden.waitFor();
    dienst.modusSetzen("kaputt");
    await laden.click();
    await expect.poll(() => d.texte.length).toBe(12);
    expect(d.texte[11]).toMatch(/^Laden fehlgeschlagen: ./);
    // The job is over in the whole program.
    await expect
      .poll(() => seite.evaluate(async () => (await navigator.locks.query()).held?.length))
      .toBe(0);
    dienst.modusSetzen("normal");
    await seite.reload();
    await expect.poll(() => laden.isEnabled()).toBe(true);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it.each([
    {
      arbeit: "Sichern",
      knopf: "Jetzt in die Cloud sichern",
      arbeitsText: "Wird gesichert …",
      // This device never synced, so the upload asks once before it goes up.
      fragen: [UEBERSCHREIBEN],
      hinweisText: "In die Cloud gesichert. ✓",
      sichern: 1,
      artikel: 2,
    },
    {
      arbeit: "Laden",
      knopf: "Aus der Cloud laden",
      arbeitsText: "Wird geladen …",
      fragen: [LADEN],
      hinweisText: "Cloud-Sicherung geladen. ✓",
      sichern: 0,
      artikel: 0,
    },
  ])(
    "$arbeit: zeigt die Arbeit vor dem ersten Schreiben und startet beim zweiten Klick nichts",
    async ({ knopf, arbeitsText, fragen, hinweisText, sichern, artikel }) => {
      dienst.kopieSetzen(KONTO.email, KONTO.cloudToken, leereKopie(300));
      const { kontext, seite, fehler } = await geraet();
      dienst.modusSetzen("503");
      await seeden(seite, "/einstellungen", { ...SAAT, meta: { syncAn: "0" } }, DB);
      dienst.modusSetzen("normal");
      await seite.reload();
      const d = dialoge(seite);
      const karte = cloudKarte(seite);
      await karte.getByText("Letzte Sicherung:").waitFor();

      const loslassen = await datenbankHalten(seite, DB);
      await karte.getByRole("button", { name: knopf }).dblclick();
      // A download replaces the data: the page gives way to the notice of that, with its button.
      const arbeitend = seite.getByRole("button", { name: arbeitsText });
      await arbeitend.waitFor();
      expect(await arbeitend.isDisabled()).toBe(true);
      // One cloud job at a time: the other button waits as well.
      for (const b of await karte.getByRole("button").all())
        expect(await b.isDisabled()).toBe(true);
      expect(dienst.zaehlen("sichern")).toBe(0);
      await loslassen();

      await hinweis(seite, hinweisText);
      expect(d.texte).toEqual(fragen);
      expect(dienst.zaehlen("sichern")).toBe(sichern);
      expect(await tabelleLesen(seite, "articles", DB)).toHaveLength(artikel);
      await expect.poll(() => karte.getByRole("button", { name: knopf }).isEnabled()).toBe(true);
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );

  it("nach einem Sichern von Hand und neuen Änderungen lädt der nächste Takt ohne Konflikt hoch", async () => {
    const { kontext, seite, fehler } = await geraet();
    await seeden(seite, "/einstellungen", SAAT, DB);
    // The frame's first step uploads the seeded data.
    await expect.poll(() => dienst.zaehlen("sichern"), { timeout: 20_000 }).toBe(1);
    const d = dialoge(seite);
    const karte = cloudKarte(seite);
    expect(await karte.getByRole("checkbox").isChecked()).toBe(true);
    const zuletzt = karte.getByText("Zuletzt abgeglichen:");
    await zuletzt.waitFor();

    const sektionen = seite.getByRole("region", { name: "Sektionen verwalten" });
    const neueSektion = async (name: string) => {
      await sektionen.getByPlaceholder("Neue Sektion, z. B. Rohre").fill(name);
      await sektionen.getByRole("button", { name: "Anlegen" }).click();
      await sektionen.getByRole("listitem").filter({ hasText: name }).waitFor();
    };
    await neueSektion("Platten");
    await karte.getByRole("button", { name: "Jetzt in die Cloud sichern" }).click();
    await hinweis(seite, "In die Cloud gesichert. ✓");
    expect(dienst.zaehlen("sichern")).toBe(2);

    await neueSektion("Bleche");
    await expect
      .poll(
        async () => {
          await seite.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
          return dienst.zaehlen("sichern");
        },
        { timeout: 20_000, interval: 500 },
      )
      .toBe(3);
    expect(await seite.getByText("Cloud-Abgleich: Welcher Stand soll gelten?").count()).toBe(0);
    const namen = JSON.parse(
      dienst.kopie(KONTO.email, KONTO.cloudToken)?.daten ?? "null",
    ).sections.map((s: { name: string }) => s.name);
    expect(namen).toEqual(["Rohre", "Platten", "Bleche"]);
    expect(d.texte).toEqual([]);

    // The switch writes meta "syncAn"; the automatic step then stays silent.
    await karte.getByRole("checkbox").uncheck();
    await expect.poll(() => meta(seite, "syncAn")).toBe("0");
    await karte.getByRole("checkbox").check();
    await expect.poll(() => meta(seite, "syncAn")).toBe("1");
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});

describe("Passwortwechsel", () => {
  it("meldet den neuen Token dem Dienst, die Cloud-Kopie bleibt erreichbar", async () => {
    const salz = "a1".repeat(16);
    const k = {
      ...konto(),
      salz,
      pwHash: await passwortHash("geheim123", salz),
      cloudToken: await cloudTokenAbleiten(konto().email, "geheim123"),
    };
    dienst.kopieSetzen(k.email, k.cloudToken, leereKopie(200));
    const { kontext, seite, fehler } = await geraet(k);
    await seite.goto("/einstellungen");
    // The frame's first step loads the cloud copy into the empty device: the page gives way
    // meanwhile and mounts anew, without a form opened before.
    await expect.poll(() => dienst.zaehlen("laden"), { timeout: 20_000 }).toBe(1);
    const karte = seite.getByRole("region", { name: "Konto" });
    await karte.getByRole("button", { name: "Passwort ändern" }).click();
    await seite.getByLabel("Bisheriges Passwort").fill("geheim123");
    await seite.getByLabel("Neues Passwort (min. 8 Zeichen)").fill("neuesPasswort1");
    await karte.getByRole("button", { name: "Speichern" }).click();
    await hinweis(seite, "Passwort geändert. ✓");

    await expect.poll(() => dienst.zaehlen("token_wechseln")).toBe(1);
    const neuerToken = await cloudTokenAbleiten(k.email, "neuesPasswort1");
    const wechsel = dienst.anfragen.find((a) => a.aktion === "token_wechseln") as { roh: string };
    expect(JSON.parse(wechsel?.roh ?? "null")).toEqual({
      aktion: "token_wechseln",
      email: k.email,
      token: k.cloudToken,
      neuerToken,
    });
    expect(dienst.kopie(k.email, k.cloudToken)).toBeNull();
    expect(dienst.kopie(k.email, neuerToken)).not.toBeNull();
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
