// Long jobs of the settings and count pages in real Chromium at 1000 × 700: the button shows the
// job working before the job's first write, in the same box, with its neighbours where they were,
// and a second click or pick meanwhile starts no second job. The database is held (see
// datenbank-halten.ts), so the job waits at its first step until released.
import type { Download, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { demoSeite, seeden, tabelleLesen, type Saat } from "./artikel-hilfen";
import { browserFuerDatei } from "./browser";
import { datenbankHalten } from "./datenbank-halten";
import { reiheMerken } from "./knopf-boxen";

const browser = browserFuerDatei();

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Rohre", farbe: "#fbbf24" }],
  artikel: [
    { id: 1, artikelnummer: "ART-1", name: "PVC-Rohr", sectionId: 1, menge: 8 },
    { id: 2, artikelnummer: "ART-2", name: "Muffe", sectionId: 1, menge: 3 },
  ],
};

const SICHERUNG = JSON.stringify({
  app: "quandor",
  version: 5,
  exportedAt: "2026-12-14T09:00:00.000Z",
  sections: [{ id: 5, name: "Platten", farbe: "#38bdf8", createdAt: "2026-12-01T08:00:00.000Z" }],
  articles: [],
  movements: [],
  inventuren: [],
  auftraege: [],
  kunden: [],
  werkzeuge: [],
  verleihe: [],
});

// Without article numbers every import creates new articles: a second run would show as doubles.
const CSV = "Name;Menge\nWinkel;5\nBogen;2\n";

interface Lauf {
  seite: Page;
  /** Texts of the page's dialogs so far; every dialog is accepted. */
  dialoge: string[];
  downloads: Download[];
}

const datei = (name: string, inhalt: string) => ({
  name,
  mimeType: "text/plain",
  buffer: Buffer.from(inhalt),
});

const namen = async (seite: Page, tabelle: string) =>
  (await tabelleLesen<{ name: string }>(seite, tabelle)).map((x) => x.name).sort();

interface Fall {
  arbeit: string;
  pfad: string;
  knopf: string;
  arbeitsText: string;
  /** Brings the page to the point where the job can be started; runs before the hold. */
  vorbereiten?: (seite: Page) => Promise<void>;
  /** Starts the job and, while it waits for the database, tries to start it a second time. */
  starten: (l: Lauf) => Promise<void>;
  /** Waits for the job's end as the user sees it and checks that it ran once. */
  ende: (l: Lauf) => Promise<void>;
  /** Replaces the data: its working sign stands on the notice that takes the page's place. */
  ersetzt?: boolean;
}

const FAELLE: Fall[] = [
  {
    arbeit: "Sicherung herunterladen",
    pfad: "/einstellungen",
    knopf: "Sicherung (JSON)",
    arbeitsText: "Sicherung wird erstellt …",
    starten: ({ seite }) => seite.getByRole("button", { name: "Sicherung (JSON)" }).dblclick(),
    ende: async ({ downloads }) => {
      await expect.poll(() => downloads.length).toBe(1);
      expect(downloads[0].suggestedFilename()).toMatch(/^quandor-sicherung-.*\.json$/);
    },
  },
  {
    arbeit: "Sicherung wiederherstellen",
    pfad: "/einstellungen",
    ersetzt: true,
    knopf: "Sicherung wiederherstellen",
    arbeitsText: "Wird wiederhergestellt …",
    starten: async ({ seite }) => {
      const wahl = seite.getByLabel("Sicherungsdatei");
      await wahl.setInputFiles(datei("sicherung.json", SICHERUNG));
      await seite.getByRole("button", { name: "Wird wiederhergestellt …" }).waitFor();
      // The page gives way to the notice that the data are being replaced: nothing to pick.
      expect(await wahl.count()).toBe(0);
    },
    ende: async ({ seite, dialoge }) => {
      await seite
        .getByRole("status")
        .filter({ hasText: "Sicherung erfolgreich wiederhergestellt. ✓" })
        .waitFor();
      expect(dialoge).toEqual([
        "Achtung: Die Wiederherstellung ERSETZT alle vorhandenen Daten (Sektionen, Artikel, Bewegungen, Inventuren). Fortfahren?",
      ]);
      expect(await namen(seite, "sections")).toEqual(["Platten"]);
      expect(await tabelleLesen(seite, "articles")).toEqual([]);
    },
  },
  {
    arbeit: "CSV-Import",
    pfad: "/einstellungen",
    knopf: "Artikel aus CSV importieren",
    arbeitsText: "Wird importiert …",
    starten: async ({ seite }) => {
      const wahl = seite.getByLabel("CSV-Datei");
      await wahl.setInputFiles(datei("artikel.csv", CSV));
      await seite.getByRole("button", { name: "Wird importiert …" }).waitFor();
      await wahl.setInputFiles(datei("artikel.csv", CSV));
    },
    ende: async ({ seite, dialoge }) => {
      await seite
        .getByRole("status")
        .filter({ hasText: "2 Artikel aus CSV importiert. ✓" })
        .waitFor();
      // The second pick came past the busy button: refused aloud.
      expect(dialoge).toEqual([
        "Es läuft bereits eine andere Arbeit: CSV-Import. Bitte warten Sie, bis sie fertig ist.",
      ]);
      expect(await namen(seite, "articles")).toEqual(["Bogen", "Muffe", "PVC-Rohr", "Winkel"]);
    },
  },
  {
    arbeit: "Alle Daten löschen",
    pfad: "/einstellungen",
    ersetzt: true,
    knopf: "Alle Daten löschen",
    arbeitsText: "Wird gelöscht …",
    starten: ({ seite }) => seite.getByRole("button", { name: "Alle Daten löschen" }).dblclick(),
    ende: async ({ seite, dialoge }) => {
      await seite.getByRole("status").filter({ hasText: "Alle Daten wurden gelöscht." }).waitFor();
      // Both questions once: the second click asked nothing.
      expect(dialoge).toEqual([
        "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
        "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
      ]);
      expect(await tabelleLesen(seite, "articles")).toEqual([]);
    },
  },
  {
    arbeit: "Inventur abschließen",
    pfad: "/inventur",
    knopf: "Abschließen",
    arbeitsText: "Wird abgeschlossen …",
    vorbereiten: async (seite) => {
      await seite.getByRole("button", { name: "Inventur starten" }).click();
      await seite
        .getByRole("row")
        .filter({ hasText: "PVC-Rohr" })
        .getByPlaceholder("gezählt")
        .fill("6");
      await seite.getByText("1 / 2 gezählt (50 %)").waitFor();
    },
    starten: ({ seite }) => seite.getByRole("button", { name: "Abschließen" }).dblclick(),
    ende: async ({ seite, dialoge }) => {
      await seite.getByRole("heading", { name: "Abgeschlossene Inventuren" }).waitFor();
      expect(dialoge).toHaveLength(1);
      // One correction booked, not two.
      const bewegungen = await tabelleLesen<{ delta: number }>(seite, "movements");
      expect(bewegungen.map((b) => b.delta)).toEqual([-2]);
      expect(await tabelleLesen(seite, "inventuren")).toHaveLength(1);
    },
  },
];

describe("Lange Arbeiten", () => {
  it.each(FAELLE)(
    "$arbeit: zeigt die Arbeit vor dem ersten Schreiben am selben Platz und startet beim zweiten Klick nichts",
    async (fall) => {
      const { kontext, seite, fehler } = await demoSeite(browser());
      await seite.setViewportSize({ width: 1000, height: 700 });
      await seeden(seite, fall.pfad, SAAT);
      const lauf: Lauf = { seite, dialoge: [], downloads: [] };
      seite.on("dialog", (d) => {
        lauf.dialoge.push(d.message());
        void d.accept();
      });
      seite.on("download", (d) => lauf.downloads.push(d));
      await fall.vorbereiten?.(seite);
      const reihe = await reiheMerken(seite.getByRole("button", { name: fall.knopf }));
      const vorher = await reihe();

      const loslassen = await datenbankHalten(seite, "norvelta-demo");
      await fall.starten(lauf);
      const arbeitend = seite.getByRole("button", { name: fall.arbeitsText });
      await arbeitend.waitFor();
      expect(await arbeitend.isDisabled()).toBe(true);
      expect(await arbeitend.getAttribute("aria-busy")).toBe("true");
      if (fall.ersetzt) {
        await seite.getByRole("heading", { name: "Die Daten werden ersetzt" }).waitFor();
      } else {
        expect(await reihe()).toEqual(vorher);
      }
      expect(lauf.downloads).toEqual([]);
      await loslassen();

      await fall.ende(lauf);
      if (fall.pfad === "/einstellungen") {
        const knopf = seite.getByRole("button", { name: fall.knopf });
        await expect.poll(() => knopf.isEnabled()).toBe(true);
      }
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );
});

// Six batches, each with a section of its own: the sections list grows while the import runs.
const CSV_MIT_SEKTIONEN =
  "Name;Sektion;Menge\n" +
  Array.from({ length: 6000 }, (_, i) => `Teil ${i};Regal ${Math.floor(i / 1000) + 1};1`).join(
    "\n",
  );

describe("Lange Arbeiten, während sie Zeilen anlegen", () => {
  it("CSV-Import: neue Sektionen schieben den laufenden Knopf nicht weg", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seite.setViewportSize({ width: 1000, height: 700 });
    await seeden(seite, "/einstellungen", SAAT);
    const knopf = seite.getByRole("button", { name: "Artikel aus CSV importieren" });
    await knopf.scrollIntoViewIfNeeded();
    const reiheY = () =>
      knopf.evaluate((k) =>
        [...k.parentElement!.children].map((e) => e.getBoundingClientRect().top + scrollY),
      );
    const vorher = await reiheY();

    // Each change of the sections list while the button works: where the button row stands then.
    await knopf.evaluate((k) => {
      const liste = [...document.querySelectorAll("section")].find((s) =>
        s.textContent?.startsWith("Sektionen verwalten"),
      );
      if (!liste) throw new Error("Keine Sektionenkarte");
      const w = window as unknown as { __proben: { sektionen: number; y: number[] }[] };
      w.__proben = [];
      new MutationObserver(() => {
        if (k.getAttribute("aria-busy") !== "true") return;
        const y = [...k.parentElement!.children].map(
          (e) => e.getBoundingClientRect().top + scrollY,
        );
        w.__proben.push({ sektionen: liste.querySelectorAll("li").length, y });
      }).observe(liste, { childList: true, subtree: true });
    });

    await seite.getByLabel("CSV-Datei").setInputFiles(datei("artikel.csv", CSV_MIT_SEKTIONEN));
    await seite
      .getByRole("status")
      .filter({ hasText: "6000 Artikel aus CSV importiert. ✓" })
      .waitFor({ timeout: 30_000 });

    const proben = await seite.evaluate(
      () => (window as unknown as { __proben: { sektionen: number; y: number[] }[] }).__proben,
    );
    // The list did grow while the button worked, or the check below would prove nothing.
    expect(Math.max(...proben.map((p) => p.sektionen))).toBeGreaterThan(1);
    for (const p of proben) expect(p.y).toEqual(vorher);
    expect(fehler).toEqual([]);
    await kontext.close();
  });
});
