import type { Browser, BrowserContext, Dialog, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import type { Regal } from "@/plan/lagerplan";
import { chromiumStarten, neueSeite } from "./browser";
import { zaehlen } from "./rahmen-hilfen";

const DB = "norvelta-demo";

let browser: Browser;
let kontext: BrowserContext;
let fehler: string[];
/** The plan the demo data set wrote; every test starts from it. */
let demoPlanText: string;

/** The stored plan text, read with plain IndexedDB beside the page's own connection. */
function planLesen(seite: Page): Promise<string | null> {
  return seite.evaluate(
    (name) =>
      new Promise<string | null>((ok, nein) => {
        const a = indexedDB.open(name);
        a.onerror = () => nein(a.error);
        a.onsuccess = () => {
          const g = a.result.transaction("meta").objectStore("meta").get("lagerplan");
          g.onsuccess = () => {
            a.result.close();
            ok((g.result?.wert as string | undefined) ?? null);
          };
        };
      }),
    DB,
  );
}

function planSchreiben(seite: Page, wert: string): Promise<void> {
  return seite.evaluate(
    ([name, w]) =>
      new Promise<void>((ok, nein) => {
        const a = indexedDB.open(name);
        a.onerror = () => nein(a.error);
        a.onsuccess = () => {
          const tx = a.result.transaction("meta", "readwrite");
          tx.objectStore("meta").put({ key: "lagerplan", wert: w });
          tx.oncomplete = () => {
            a.result.close();
            ok();
          };
        };
      }),
    [DB, wert] as const,
  );
}

async function gespeicherteRegale(seite: Page): Promise<Regal[]> {
  return (JSON.parse((await planLesen(seite)) ?? "{}") as { regale: Regal[] }).regale;
}

/**
 * The plan page on the demo data set with its plan as the demo wrote it. Dialogs are recorded;
 * prompts take the next of `antworten` (cancelled when there is none), confirms are accepted.
 */
async function planSeite(antworten: (string | null)[] = []) {
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => fehler.push(String(e)));
  await seite.setViewportSize({ width: 1600, height: 1000 });
  await seite.goto("/impressum");
  await planSchreiben(seite, demoPlanText);
  const dialoge: string[] = [];
  seite.on("dialog", (d: Dialog) => {
    dialoge.push(d.message());
    if (d.type() === "prompt") {
      const a = antworten.shift();
      void (a === undefined || a === null ? d.dismiss() : d.accept(a));
    } else void d.accept();
  });
  await seite.goto("/lagerplan");
  await seite.getByRole("heading", { name: "Lagerplan" }).waitFor();
  return { seite, dialoge };
}

const regalIn = (seite: Page, name: string) => seite.locator(`[title^="${name} · "]`);

beforeAll(async () => {
  browser = await chromiumStarten();
  const neu = await neueSeite(browser);
  kontext = neu.kontext;
  fehler = neu.fehler;
  await kontext.addInitScript(() => localStorage.setItem("norvelta.demo", "1"));
  // The demo banner fills the database once; the plan is its last but one step.
  const seite = neu.seite;
  await seite.goto("/impressum");
  // Counted only once the page's store has created the database, never creating it here.
  const angelegt = () =>
    seite.evaluate(async (name) => {
      const db = (await indexedDB.databases()).find((d) => d.name === name);
      return (db?.version ?? 0) >= 80;
    }, DB);
  await vi.waitFor(async () => expect(await angelegt()).toBe(true), { timeout: 30_000 });
  await vi.waitFor(async () => expect((await zaehlen(seite, DB)).verleihe).toBe(3), {
    timeout: 30_000,
    interval: 100,
  });
  demoPlanText = (await planLesen(seite)) as string;
  expect(demoPlanText).toContain("Halle 1 · Regal A2");
  await seite.close();
});

afterAll(async () => {
  expect(fehler).toEqual([]);
  await browser?.close();
});

describe("Lagerplan", () => {
  it("öffnet die Beispieldaten in 3D mit Analyse und findet ein Regal samt Weg", async () => {
    const { seite } = await planSeite();
    expect(await seite.getByRole("button", { name: "3D-Halle" }).getAttribute("aria-pressed")).toBe(
      "true",
    );
    const analyse = seite.locator("section", { hasText: "Laufweg-Analyse" });
    const text = ((await analyse.textContent()) ?? "").replace(/\s+/g, " ");
    expect(text).toContain(
      "Geschätzter Laufweg für Entnahmen: ca. 22 Minuten pro Monat (4 Std./Jahr)",
    );
    expect(text).not.toContain("Tausch-Tipp");
    expect(await analyse.locator("tbody tr").first().locator("td").allTextContents()).toEqual([
      "Halle 1 · Regal A2",
      "46×",
      "12.4 m",
      "8.6 min",
    ]);
    expect(await analyse.locator("tbody tr").count()).toBe(8);
    const a3 = regalIn(seite, "Halle 1 · Regal A3");
    expect(await a3.getAttribute("title")).toBe("Halle 1 · Regal A3 · 0 Zugriffe (60 Tage)");

    const suche = seite.getByPlaceholder("Wo ist …? (z. B. Schrauben, R-1001, Platten)");
    await suche.fill("R");
    expect(await seite.getByText(/liegt in|Nichts gefunden/).count()).toBe(0);
    await suche.fill("R-1001");
    const zeile = seite.getByText(/liegt in/);
    expect(((await zeile.textContent()) ?? "").replace(/\s+/g, " ")).toBe(
      "PVC-U Rohr DN 50 liegt in Halle 1 · Regal A2 – ca. 17.5 m vom Tor (16 Sek. zu Fuß). Der Weg leuchtet im Plan.",
    );
    await seite.getByText("Hier!").waitFor();
    expect(await seite.locator("polyline[stroke-dasharray]").getAttribute("points")).toBe(
      "588,644 112,644 112,140",
    );
    await suche.fill("gibt es nicht");
    await seite
      .getByText("Nichts gefunden – der Lagerort des Artikels muss zu einem Regalnamen passen.")
      .waitFor();
    expect(await seite.locator("polyline[stroke-dasharray]").count()).toBe(0);

    // The same search in 2D: 52 px a cell, and the found shelf's path stays drawn.
    await suche.fill("R-1001");
    await seite.getByRole("button", { name: "2D bearbeiten" }).click();
    expect(await seite.locator("polyline[stroke-dasharray]").getAttribute("points")).toBe(
      "546,598 104,598 104,130",
    );
    await seite.close();
  });

  it("zieht im 2D-Editor nur bis zum Rand, schreibt einmal beim Loslassen und nie ohne Bewegung", async () => {
    const { seite } = await planSeite();
    await seite.getByRole("button", { name: "2D bearbeiten" }).click();
    const regal = regalIn(seite, "Halle 2 · Fach B2");
    const box = (await regal.boundingBox())!;
    const raster = (await regal.locator("..").boundingBox())!;

    // A press without movement selects and writes nothing.
    await regal.click();
    await seite.getByText("Das steht in Halle 2 · Fach B2:").waitFor();
    expect(await planLesen(seite)).toBe(demoPlanText);

    await seite.mouse.move(box.x + 20, box.y + 20);
    await seite.mouse.down();
    // Past the right edge: the grid point 21 would put the 2-cell shelf outside.
    for (const x of [box.x + 80, raster.x + 800, raster.x + 1090]) {
      await seite.mouse.move(x, box.y + 20);
    }
    // Nothing is written while the drag runs.
    expect(await planLesen(seite)).toBe(demoPlanText);
    await seite.mouse.up();
    await expect
      .poll(async () => (await gespeicherteRegale(seite)).find((r) => r.name.endsWith("B2"))?.x)
      .toBe(20);
    expect(await regal.evaluate((e) => (e as HTMLElement).style.left)).toBe(`${52 * 20 + 3}px`);

    // At x 20 the shelf widens to 2 cells at most, and narrows to 1 at least.
    for (const knopf of ["Breiter", "Breiter", "Schmaler", "Schmaler", "Höher"]) {
      await seite.getByRole("button", { name: knopf, exact: true }).click();
    }
    await expect
      .poll(async () => (await gespeicherteRegale(seite)).find((r) => r.name.endsWith("B2")))
      .toMatchObject({ x: 20, y: 2, w: 1, h: 2 });
    await seite.close();
  });

  it("legt Regale an, benennt um, entfernt und meldet fehlende neue Lagerorte", async () => {
    const { seite, dialoge } = await planSeite(["  ", "<b>x</b>", null, "Regal Z9"]);
    await seite.getByRole("button", { name: "2D bearbeiten" }).click();

    await seite.getByRole("button", { name: "Regale aus Lagerorten" }).click();
    await expect.poll(() => dialoge.length).toBe(1);
    expect(dialoge[0]).toBe(
      'Keine neuen Lagerorte gefunden. Tragen Sie bei Ihren Artikeln Lagerorte ein (z. B. "Regal A2") – daraus entstehen hier die Regale.',
    );

    // A blank answer adds nothing; a name is shown as text, never as markup.
    await seite.getByRole("button", { name: "Regal", exact: true }).click();
    await seite.getByRole("button", { name: "Regal", exact: true }).click();
    await regalIn(seite, "<b>x</b>").waitFor();
    expect(await seite.locator("b").count()).toBe(0);
    const regale = await gespeicherteRegale(seite);
    expect(regale).toHaveLength(14);
    // The first free 2 x 1 place, row by row.
    expect(regale[13]).toMatchObject({ name: "<b>x</b>", x: 0, y: 0, w: 2, h: 1 });

    await regalIn(seite, "<b>x</b>").click();
    await seite
      .getByText(
        'Kein Artikel zugeordnet – trage bei Artikeln als Lagerort „<b>x</b>" ein, dann erscheinen sie hier.',
      )
      .waitFor();
    // Cancelled rename: nothing changes; then a real one.
    await seite.getByRole("button", { name: "Umbenennen" }).click();
    await seite.getByRole("button", { name: "Umbenennen" }).click();
    await regalIn(seite, "Regal Z9").waitFor();
    expect(dialoge[3]).toBe(
      'Neuer Name (muss im Lagerort der Artikel vorkommen, z. B. "Regal A2"):',
    );
    await expect
      .poll(async () => (await gespeicherteRegale(seite)).map((r) => r.name).at(-1))
      .toBe("Regal Z9");

    await seite.getByRole("button", { name: "Regal vom Plan entfernen" }).click();
    await expect.poll(async () => (await gespeicherteRegale(seite)).length).toBe(13);
    expect(await seite.getByText("Das steht in").count()).toBe(0);

    // The gate goes without a question; "Leeren" asks first.
    await seite.getByTitle("Tor – Start und Ziel jedes Laufwegs").click();
    await seite.getByRole("button", { name: "Tor entfernen" }).click();
    await seite.getByRole("button", { name: "Tor platzieren" }).waitFor();
    await seite
      .getByText(
        "Platzieren Sie noch das Tor (Start jedes Laufwegs) – dann startet die Laufweg-Analyse.",
      )
      .waitFor();
    const vorLeeren = dialoge.length;
    await seite.getByRole("button", { name: "Leeren" }).click();
    expect(dialoge[vorLeeren]).toBe(
      "Kompletten Lagerplan leeren? (Artikel und Daten bleiben unberührt)",
    );
    await expect
      .poll(() => planLesen(seite))
      .toBe('{"version":2,"sektionen":{},"regale":[],"tor":null}');
    expect(dialoge.length).toBe(vorLeeren + 1);
    await seite.close();
  });

  it("wählt Regale in 3D per Klick, aber nicht mit dem Klick, der ein Drehen beendet", async () => {
    const { seite } = await planSeite();
    const b1 = regalIn(seite, "Halle 2 · Fach B1").getByText("Fach B1", { exact: true });
    const panel = seite.getByText("Das steht in Halle 2 · Fach B1:");

    // A press that moves a little still selects.
    const box = (await b1.boundingBox())!;
    await seite.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await seite.mouse.down();
    await seite.mouse.move(box.x + box.width / 2 + 2, box.y + box.height / 2 + 1);
    await seite.mouse.up();
    await panel.waitFor();

    // The selection survives a view switch, both ways.
    await seite.getByRole("button", { name: "2D bearbeiten" }).click();
    await panel.waitFor();
    await regalIn(seite, "Halle 1 · Regal A2").click();
    await seite.getByRole("button", { name: "3D-Halle" }).click();
    await seite.getByText("Das steht in Halle 1 · Regal A2:").waitFor();

    // A turning drag that starts on a shelf, and a click on that shelf right after it.
    await seite.evaluate(() => {
      const w = window as unknown as { losgelassen: number };
      window.addEventListener("pointerup", () => (w.losgelassen = performance.now()), true);
    });
    const bb = (await b1.boundingBox())!;
    await seite.mouse.move(bb.x + bb.width / 2, bb.y + bb.height / 2);
    await seite.mouse.down();
    await seite.mouse.move(bb.x + bb.width / 2 + 120, bb.y + bb.height / 2, { steps: 4 });
    await seite.mouse.up();
    const nach = await b1.evaluate((e) => {
      const spaet = performance.now() - (window as unknown as { losgelassen: number }).losgelassen;
      (e as HTMLElement).click();
      return spaet;
    });
    // The click is ignored only within 200 ms; a slower machine cannot show it.
    if (nach < 200)
      expect(await seite.getByText("Das steht in Halle 1 · Regal A2:").count()).toBe(1);
    // After that, a click selects again.
    await expect
      .poll(async () => {
        await b1.click();
        return panel.count();
      })
      .toBe(1);
    await seite.close();
  });

  it("zoomt mit dem Mausrad, ohne die Seite zu rollen, und dreht mit den Knöpfen", async () => {
    const { seite } = await planSeite();
    await seite.setViewportSize({ width: 1280, height: 700 });
    const boden = seite.locator('div[style*="rotateX"]').first();
    const transform = () => boden.evaluate((e) => (e as HTMLElement).style.transform);
    expect(await transform()).toBe("rotateX(55deg) rotateZ(-45deg) scale3d(0.72, 0.72, 0.72)");
    const buehne = await boden.evaluate((e) => {
      const stage = e.parentElement as HTMLElement;
      stage.scrollIntoView({ block: "center" });
      const r = stage.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await seite.mouse.move(buehne.x, buehne.y);
    const vorher = await seite.evaluate(() => window.scrollY);
    await seite.mouse.wheel(0, -100);
    await expect.poll(transform).toContain("scale3d(0.7776");
    expect(await seite.evaluate(() => window.scrollY)).toBe(vorher);

    await seite.getByRole("button", { name: "drehen" }).first().click();
    await expect.poll(transform).toContain("rotateZ(-90deg)");
    await seite.getByRole("button", { name: "Von oben" }).click();
    await expect.poll(transform).toBe("rotateX(82deg) rotateZ(0deg) scale3d(0.68, 0.68, 0.68)");
    await seite.close();
  });

  it("überschreibt einen in einem anderen Tab geänderten Plan nicht, sondern lädt ihn neu", async () => {
    const { seite, dialoge } = await planSeite();
    await seite.getByRole("button", { name: "2D bearbeiten" }).click();
    const fremd = JSON.stringify({
      version: 2,
      sektionen: {},
      regale: [{ id: "f1", name: "Fremdes Regal", x: 3, y: 3, w: 2, h: 1 }],
      tor: null,
    });
    const zweite = await kontext.newPage();
    await zweite.goto("/impressum");
    await planSchreiben(zweite, fremd);
    await zweite.close();

    await regalIn(seite, "Halle 1 · Regal A2").click();
    await seite.getByRole("button", { name: "Breiter", exact: true }).click();
    await expect
      .poll(() => dialoge)
      .toEqual(["Der Lagerplan wurde inzwischen an anderer Stelle geändert und wird neu geladen."]);
    await regalIn(seite, "Fremdes Regal").waitFor();
    expect(await regalIn(seite, "Halle 1 · Regal A2").count()).toBe(0);
    expect(await planLesen(seite)).toBe(fremd);

    // The next change builds on the reloaded plan and is written.
    await seite.getByRole("button", { name: "Tor platzieren" }).click();
    await expect
      .poll(async () => JSON.parse((await planLesen(seite)) ?? "{}").tor)
      .toEqual({
        x: 0,
        y: 0,
      });
    expect((await gespeicherteRegale(seite)).map((r) => r.name)).toEqual(["Fremdes Regal"]);
    await seite.close();
  });

  it("öffnet einen unlesbaren Plan als leeren Plan in 2D; die erste Änderung überschreibt ihn", async () => {
    const seite = await kontext.newPage();
    await seite.goto("/impressum");
    await planSchreiben(seite, "{kein json");
    await seite.goto("/lagerplan");
    await seite
      .getByText(
        'Tipp: „Regale aus Lagerorten" erzeugt Ihre Regale automatisch – danach das Tor platzieren, und die Laufweg-Analyse startet.',
      )
      .waitFor();
    expect(
      await seite.getByRole("button", { name: "2D bearbeiten" }).getAttribute("aria-pressed"),
    ).toBe("true");
    expect(await seite.getByPlaceholder(/Wo ist/).count()).toBe(0);
    await seite.getByRole("button", { name: "Regale aus Lagerorten" }).click();
    await expect.poll(async () => (await gespeicherteRegale(seite)).length).toBe(13);
    const regale = await gespeicherteRegale(seite);
    expect(regale.slice(0, 3).map((r) => [r.name, r.x, r.y])).toEqual([
      ["Halle 1 · Regal A2", 0, 0],
      ["Halle 1 · Regal A3", 2, 0],
      ["Halle 1 · Regal A4", 4, 0],
    ]);
    await seite.close();
  });
  it("steht in der 3D-Halle nach einer Änderung bald still: keine endlose Animation", async () => {
    const { seite } = await planSeite();
    await regalIn(seite, "Halle 1 · Regal A2").waitFor();
    await seite.getByPlaceholder("Wo ist …? (z. B. Schrauben, R-1001, Platten)").fill("R-1001");
    await seite.getByText("Hier!").waitFor();
    const laufend = () =>
      seite.evaluate(() =>
        document
          .querySelector(".halle-3d")!
          .getAnimations({ subtree: true })
          .map((a) => a.effect!.getComputedTiming().iterations),
      );
    // The found shelf's walk and badge and the critical shelves move for a while, never for ever.
    const runden = await laufend();
    expect(runden.length).toBeGreaterThan(0);
    expect(runden.filter((n) => n === Infinity)).toEqual([]);
    await expect.poll(laufend, { timeout: 15_000, interval: 500 }).toEqual([]);
    await seite.close();
  });

  it.each(["dark", "light"])(
    "beschriftet jedes Regal in der 3D-Halle lesbar (Thema %s)",
    async (thema) => {
      const { seite } = await planSeite();
      await seite.evaluate((t) => document.documentElement.setAttribute("data-theme", t), thema);
      await regalIn(seite, "Halle 1 · Regal A2").waitFor();
      // Per shelf: WCAG contrast of its label on its top face, laid over the hall's floor.
      const kontraste = await seite.evaluate(() => {
        const c = document.createElement("canvas").getContext("2d", { willReadFrequently: true })!;
        const rgb = (farbe: string, unter: string) => {
          c.fillStyle = unter;
          c.fillRect(0, 0, 1, 1);
          c.fillStyle = farbe;
          c.fillRect(0, 0, 1, 1);
          return Array.from(c.getImageData(0, 0, 1, 1).data.slice(0, 3));
        };
        const css = (f: number[]) => `rgb(${f.join(",")})`;
        const hell = (f: number[]) =>
          f
            .map((v) => v / 255)
            .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
            .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
        const boden = getComputedStyle(document.querySelector(".halle-3d > div")!).backgroundColor;
        return Array.from(document.querySelectorAll('[title$="Zugriffe (60 Tage)"]')).map((r) => {
          const deckel = r.lastElementChild!;
          const flaeche = rgb(getComputedStyle(deckel).backgroundColor, boden);
          const text = rgb(getComputedStyle(deckel).color, css(flaeche));
          const [a, b] = [hell(text), hell(flaeche)].sort((x, y) => y - x);
          return (a + 0.05) / (b + 0.05);
        });
      });
      expect(kontraste.length).toBeGreaterThan(0);
      expect(Math.min(...kontraste)).toBeGreaterThanOrEqual(4.5);
      await seite.close();
    },
  );

  it("zeigt beim Öffnen zuerst den Rahmen der Seite, dann die Halle", async () => {
    const seite = await kontext.newPage();
    seite.on("pageerror", (e) => fehler.push(String(e)));
    await seite.setViewportSize({ width: 1600, height: 1000 });
    await seite.goto("/impressum");
    await planSchreiben(seite, demoPlanText);
    // Records whether the heading ever stood while the hall had not been drawn yet.
    await seite.addInitScript(() => {
      const w = window as unknown as { rahmenVorHalle: boolean };
      w.rahmenVorHalle = false;
      new MutationObserver(() => {
        const titel = Array.from(document.querySelectorAll("h1")).some(
          (h) => h.textContent === "Lagerplan",
        );
        const regal = document.querySelector('[title$="Zugriffe (60 Tage)"]') !== null;
        if (titel && !regal) w.rahmenVorHalle = true;
      }).observe(document, { subtree: true, childList: true });
    });
    await seite.goto("/lagerplan");
    await regalIn(seite, "Halle 1 · Regal A2").waitFor();
    expect(
      await seite.evaluate(() => (window as unknown as { rahmenVorHalle: boolean }).rahmenVorHalle),
    ).toBe(true);
    await seite.close();
  });
});
