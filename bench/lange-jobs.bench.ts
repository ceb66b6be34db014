// The long jobs and the heavy pages in the engine users run (the desktop program: WebKitGTK,
// data on disk, driven through WebDriver like the desktop roads) beside Chromium with an
// on-disk profile, on one data set: the restore from a file, "Alle Daten löschen", the cloud
// load, "/artikel" and the dashboard. Each long job also gives the longest gap between two
// frames while it ran and the longest stretch of the page's own work, and each engine the storage
// floor (IndexedDB alone doing the same bulk work) and its page process's memory after the
// restore. The backup download and "Beispieldaten laden" are clicked: in the desktop program
// with a real X click, timed until the button's pixels on the X server change (build-test/
// bild_probe); in headless Chromium by the page's first frame after the working label. Prints
// figures; asserts nothing.
// Run: NORVELTA_DESKTOP_BENCH=1 npx vitest run --config vitest.desktop.config.ts
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { it } from "vitest";
// @ts-expect-error plain ES module without types
import { syncDienstStarten } from "../test/sync-dienst.mjs";
import { type Programm, programmStarten, umgebungAnlegen } from "../test/desktop/programm";
// @ts-expect-error plain ES module without types
import { exportMitProfil } from "./browser.mjs";
// @ts-expect-error plain ES module without types
import { buendeln } from "./buendeln.mjs";
// @ts-expect-error plain ES module without types
import { festhalten } from "./groessen.mjs";
// @ts-expect-error plain ES module without types
import { seitenProzessSpeicher } from "./speicher.mjs";

// The dashboard bench's set (articles, movements, orders, tools, hall plan) and the customers of
// a shop after some years.
const UMFANG = {
  artikel: Number(process.env.BENCH_ARTIKEL ?? 20_000),
  bewegungen: Number(process.env.BENCH_BEWEGUNGEN ?? 200_000),
  auftraege: 5_000,
  kunden: 2_000,
  werkzeuge: 500,
  regale: 200,
};
const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 3);
const DB = "norvelta-demo";
const KONTO = {
  id: "be4c4ba5e001",
  name: "Bench",
  email: "bench-jobs@beispiel.example",
  pwHash: "",
  salz: "",
  seit: "2026-01-02T10:00:00.000Z",
  rolle: "nutzer",
  cloudToken: "bf".repeat(32),
};
const RESTORE_TEXT = "Sicherung erfolgreich wiederhergestellt. ✓";
const GELOESCHT_TEXT = "Alle Daten wurden gelöscht.";

type Art = "chromium" | "desktop";

/** What the measurement needs of an engine; both implement it the same way in the page. */
interface Motor {
  art: Art;
  oeffnen(pfad: string): Promise<void>;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  ausfuehren<T>(fn: (arg: any) => T | Promise<T>, arg?: unknown): Promise<T>;
  skript(code: string): Promise<void>;
  /** Chooses a file for the file input `label`, answering the question it opens with yes. */
  dateiWaehlen(label: string, pfad: string): Promise<void>;
  /** Clicks the button `name`, answering `fragen` questions with yes. */
  klicken(name: string, fragen: number): Promise<void>;
  /** The page process's memory, in bytes. */
  speicher(): number;
  /**
   * Clicks the button `name` as a person does and answers, in ms, when its pixels on the screen
   * changed; null where the engine's screen is not ours to read (Chromium headless).
   */
  klickAufDemSchirm(name: string): Promise<number | null>;
}

function chromiumMotor(seite: Page, basis: string): Motor {
  // Questions are answered yes at once; the page's confirm wrapper notes the moment.
  seite.on("dialog", (d) => void d.accept());
  return {
    art: "chromium",
    async oeffnen(pfad) {
      await seite.goto(basis + pfad);
    },
    ausfuehren: (fn, arg) => seite.evaluate(fn, arg),
    async skript(code) {
      await seite.addScriptTag({ content: code });
    },
    async dateiWaehlen(label, pfad) {
      await seite.locator(`input[aria-label="${label}"]`).setInputFiles(pfad);
    },
    async klicken(name) {
      await seite.getByRole("button", { name, exact: true }).click();
    },
    speicher: () => seitenProzessSpeicher("--type=renderer"),
    async klickAufDemSchirm(name) {
      await seite.getByRole("button", { name, exact: true }).click();
      return null;
    },
  };
}

function desktopMotor(p: Programm): Motor {
  const antworten = async (n: number) => {
    for (let i = 0; i < n; i++) await p.dialogBeantworten({});
  };
  return {
    art: "desktop",
    async oeffnen(pfad) {
      await p.oeffnen(pfad);
    },
    ausfuehren: (fn, arg) => p.browser.execute(fn as never, arg as never) as never,
    async skript(code) {
      await p.browser.execute(code);
    },
    async dateiWaehlen(label, pfad) {
      // The host's chooser is a GTK dialog outside the page: the file goes to the input, and the
      // question it opens is answered while the choice still waits.
      const gewaehlt = (await p.browser.$(`input[aria-label="${label}"]`)).addValue(pfad);
      await antworten(1);
      await gewaehlt;
    },
    async klicken(name, fragen) {
      await (await p.knopf(name)).click();
      await antworten(fragen);
    },
    speicher: () => seitenProzessSpeicher("WebKitWebProcess"),
    async klickAufDemSchirm(name) {
      // The page's box in CSS pixels; the web view fills the window's width below its menu bar,
      // on a display without a window manager or scaling.
      await p.browser.execute((n: string) => {
        const k = [...document.querySelectorAll("button")].find(
          (b) => b.innerText.replace(/\s+/g, " ").trim() === n,
        );
        if (!k) throw new Error(`Kein Knopf „${n}“`);
        k.scrollIntoView({ block: "center", behavior: "instant" });
      }, name);
      // Two frames: the scrolled page is on the screen before the probe takes its picture.
      const box = (await p.browser.executeAsync((n: string, fertig: (b: unknown) => void) => {
        const k = [...document.querySelectorAll("button")].find(
          (b) => b.innerText.replace(/\s+/g, " ").trim() === n,
        )!;
        requestAnimationFrame(() =>
          requestAnimationFrame(() => {
            const r = k.getBoundingClientRect();
            fertig({ x: r.left, y: r.top, w: r.width, h: r.height, hoehe: innerHeight });
          }),
        );
      }, name)) as { x: number; y: number; w: number; h: number; hoehe: number };
      const f = probe(p.umgebung.env, ["fenster"]);
      const x = Math.round(f.fenster_x + box.x);
      const y = Math.round(f.fenster_y + f.fenster_h - box.hoehe + box.y);
      // BILD_PROBE_PPM=prefix keeps the pictures before and after, one pair per button.
      const ppm = process.env.BILD_PROBE_PPM;
      const env = ppm
        ? { ...p.umgebung.env, BILD_PROBE_PPM: `${ppm}-${name.replace(/\W+/g, "_")}` }
        : p.umgebung.env;
      const a = probe(env, [
        "klick",
        String(x),
        String(y),
        String(Math.floor(box.w)),
        String(Math.floor(box.h)),
        "10000",
      ]);
      return a.bild_ms < 0 ? null : a.bild_ms;
    },
  };
}

// Built by `make test-build` beside the test program.
const BILD_PROBE = "build-test/bild_probe";

/** Runs the screen probe on the program's display; its key=value lines as numbers. */
function probe(env: NodeJS.ProcessEnv, args: string[]): Record<string, number> {
  if (!existsSync(BILD_PROBE)) throw new Error(`Keine Probe unter ${BILD_PROBE}: \`make bench\`.`);
  const aus = execFileSync(BILD_PROBE, args, { env, encoding: "utf8", timeout: 30_000 });
  return Object.fromEntries(
    aus
      .trim()
      .split("\n")
      .map((z) => z.split("="))
      .map(([k, v]) => [k, Number(v)]),
  );
}

// --- In the page. A confirm answered yes starts the job's clock; from then the frames are
// watched until the notice `text` stands in the page, at the first frame painted after it.
interface Job {
  antwort: number;
  ende: number;
  /** The first frame after the answer, in ms after it; 0 until it came. */
  erstesBild: number;
  /** The longest gap between two frames after that first one. */
  luecke: number;
  letztes: number;
  /** The longest gap between two runs of a 10 ms timer: how long the page's thread was busy. */
  belegt: number;
  letzterTakt: number;
  text: string;
}

function jobMessen(text: string): void {
  const w = window as unknown as { __job?: Job; __jobEingebaut?: boolean };
  const job: Job = {
    antwort: 0,
    ende: 0,
    erstesBild: 0,
    luecke: 0,
    letztes: 0,
    belegt: 0,
    letzterTakt: 0,
    text,
  };
  w.__job = job;
  const beginnen = (j: Job) => {
    j.antwort = performance.now();
    j.letztes = j.antwort;
    j.erstesBild = 0;
    j.luecke = 0;
    j.letzterTakt = j.antwort;
    j.belegt = 0;
  };
  if (!w.__jobEingebaut) {
    w.__jobEingebaut = true;
    const frage = window.confirm.bind(window);
    window.confirm = (m?: string) => {
      const ja = frage(m);
      if (w.__job && !w.__job.ende) beginnen(w.__job);
      return ja;
    };
    const bild = () => {
      const j = w.__job;
      if (j && j.antwort && !j.ende) {
        const jetzt = performance.now();
        if (j.erstesBild === 0) j.erstesBild = jetzt - j.antwort;
        else j.luecke = Math.max(j.luecke, jetzt - j.letztes);
        j.letztes = jetzt;
      }
      requestAnimationFrame(bild);
    };
    requestAnimationFrame(bild);
    // A frame gap while this timer kept running is the engine's, not the page's work.
    setInterval(() => {
      const j = w.__job;
      if (j && j.antwort && !j.ende) {
        const jetzt = performance.now();
        j.belegt = Math.max(j.belegt, jetzt - j.letzterTakt);
        j.letzterTakt = jetzt;
      }
    }, 10);
    new MutationObserver(() => {
      const j = w.__job;
      if (!j || !j.antwort || j.ende || !document.body.textContent?.includes(j.text)) return;
      requestAnimationFrame(() => setTimeout(() => (j.ende = performance.now()), 0));
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  }
  // A job without a question (the cloud load) starts now.
  if (text === "") beginnen(job);
}

interface JobErgebnis {
  dauer: number;
  erstesBild: number;
  luecke: number;
  belegt: number;
}

function jobStand(): JobErgebnis | null {
  const j = (window as unknown as { __job?: Job }).__job;
  if (!j || !j.ende) return null;
  return {
    dauer: j.ende - j.antwort,
    erstesBild: j.erstesBild,
    luecke: j.luecke,
    belegt: j.belegt,
  };
}

// --- In the page. A job started by a click: from the click's own time to the first frame after
// the button shows it working, and the longest run of the page's own work until the button is
// idle again or gone (the sample data's card goes with the first records).
interface KlickJob {
  klick: number;
  bild: number;
  ende: number;
  belegt: number;
  letzterTakt: number;
}

function klickJobMessen(name: string): void {
  const knopf = [...document.querySelectorAll("button")].find(
    (b) => b.innerText.replace(/\s+/g, " ").trim() === name,
  );
  if (!knopf) throw new Error(`Kein Knopf „${name}“`);
  const j: KlickJob = { klick: 0, bild: 0, ende: 0, belegt: 0, letzterTakt: 0 };
  (window as unknown as { __klickJob: KlickJob }).__klickJob = j;
  knopf.addEventListener(
    "click",
    (e) => {
      // The input event's own time: what came before the page saw it counts too.
      j.klick = e.timeStamp;
      j.letzterTakt = performance.now();
    },
    { capture: true, once: true },
  );
  new MutationObserver((_, mo) => {
    if (j.klick === 0 || j.bild !== 0 || knopf.getAttribute("aria-busy") !== "true") return;
    mo.disconnect();
    requestAnimationFrame(() => setTimeout(() => (j.bild = performance.now() - j.klick), 0));
  }).observe(knopf, { attributes: true });
  const takt = setInterval(() => {
    if (j.klick === 0) return;
    const jetzt = performance.now();
    j.belegt = Math.max(j.belegt, jetzt - j.letzterTakt);
    j.letzterTakt = jetzt;
    if (j.bild !== 0 && (!knopf.isConnected || knopf.getAttribute("aria-busy") !== "true")) {
      j.ende = jetzt - j.klick;
      clearInterval(takt);
    }
  }, 10);
}

function klickJobStand(): KlickJob | null {
  const j = (window as unknown as { __klickJob?: KlickJob }).__klickJob;
  return j && j.ende ? j : null;
}

/** After a page load: the page time when `sel` first stands in the page and a frame painted. */
function bisGemalt(arg: { sel: string; text?: string }): Promise<number> {
  const da = () =>
    [...document.querySelectorAll(arg.sel)].some(
      (e) => arg.text === undefined || (e.textContent ?? "").includes(arg.text),
    );
  return new Promise((ok, nein) => {
    const uhr = setTimeout(
      () =>
        nein(
          new Error(
            `${arg.sel} ${arg.text ?? ""} erschien nicht binnen 5 Minuten auf ${location.pathname}: ` +
              document.body.innerText.slice(0, 300),
          ),
        ),
      300_000,
    );
    const gemalt = () =>
      requestAnimationFrame(() =>
        setTimeout(() => {
          clearTimeout(uhr);
          ok(performance.now());
        }, 0),
      );
    if (da()) return gemalt();
    const mo = new MutationObserver(() => {
      if (da()) {
        mo.disconnect();
        gemalt();
      }
    });
    mo.observe(document, { subtree: true, childList: true, characterData: true });
  });
}

// --- Outside the page.
const median = (w: number[]) => [...w].sort((a, b) => a - b)[Math.floor(w.length / 2)];
const warten = (ms: number) => new Promise((r) => setTimeout(r, ms));
const s1 = (ms: number) => `${(ms / 1000).toFixed(1)} s`;

async function jobAbwarten(m: Motor): Promise<JobErgebnis> {
  const ende = Date.now() + 15 * 60_000;
  while (Date.now() < ende) {
    const stand = await m.ausfuehren(jobStand);
    if (stand) return stand;
    await warten(250);
  }
  throw new Error("Der Hinweis am Ende der Arbeit erschien nicht binnen 15 Minuten.");
}

interface KlickErgebnis {
  /** Click → working label painted, on the screen (desktop) or by the page's frames. */
  schirm: number | null;
  /** The same by the page's own clock. */
  seite: number;
  dauer: number;
  belegt: number;
}

async function klickJob(m: Motor, name: string): Promise<KlickErgebnis> {
  await m.ausfuehren(klickJobMessen, name);
  const schirm = await m.klickAufDemSchirm(name);
  const angekommen = await m.ausfuehren(
    () => (window as unknown as { __klickJob: KlickJob }).__klickJob.klick !== 0,
  );
  if (!angekommen) throw new Error(`Der Klick auf „${name}“ kam nicht an.`);
  const ende = Date.now() + 15 * 60_000;
  while (Date.now() < ende) {
    const j = await m.ausfuehren(klickJobStand);
    if (j) return { schirm, seite: j.bild, dauer: j.ende, belegt: j.belegt };
    await warten(250);
  }
  throw new Error(`„${name}“ endete nicht binnen 15 Minuten.`);
}

async function seitenZeit(m: Motor, pfad: string, sel: string, text?: string): Promise<number> {
  const zeiten: number[] = [];
  for (let r = 0; r < RUNDEN; r++) {
    await m.oeffnen(pfad);
    zeiten.push(await m.ausfuehren(bisGemalt, { sel, text }));
  }
  return median(zeiten);
}

interface Ergebnis {
  artikel: number;
  kennzahlen: number;
  empfehlungen: number;
  wiederherstellen: JobErgebnis;
  schreibBoden: number;
  speicherVorher: number;
  speicherNachher: number;
  speicherNeuGeladen: number;
  herunterladen: KlickErgebnis;
  cloud: JobErgebnis;
  loeschen: JobErgebnis;
  beispiel: KlickErgebnis;
  leerBoden: number;
  datensaetze: number;
}

async function messen(
  m: Motor,
  skripte: { fuellen: string; sync: string; boden: string },
  sicherung: (m: Motor) => Promise<string>,
): Promise<Ergebnis> {
  const t0 = Date.now();
  await m.oeffnen("/404.html");
  await m.ausfuehren(() => {
    localStorage.setItem("norvelta.demo", "1");
    localStorage.setItem("norvelta.demoGefuellt", "1");
  });
  // The bundle carries React through the store's hooks module; the export has its own.
  await m.ausfuehren(() => {
    (window as unknown as { process: unknown }).process = { env: { NODE_ENV: "production" } };
  });
  await m.skript(skripte.fuellen);
  await m.ausfuehren(
    (z: unknown) =>
      (
        window as unknown as { benchLangeJobs: { fuellen(z: unknown): Promise<void> } }
      ).benchLangeJobs.fuellen(z),
    UMFANG,
  );
  const log = (t: string) => console.log(`[${m.art}] ${t}`);
  console.log(`[${m.art}] gefüllt in ${((Date.now() - t0) / 1000).toFixed(0)} s`);

  const artikel = await seitenZeit(m, "/artikel", "tbody tr[data-index]");
  log(`/artikel ${Math.round(artikel)} ms`);
  const kennzahlen = await seitenZeit(m, "/dashboard", "a.card", "Artikel" + UMFANG.artikel);
  const empfehlungen = await seitenZeit(m, "/dashboard", "h2, h3", "Ihr KI-Lagerleiter empfiehlt");

  await m.oeffnen("/einstellungen");
  await m.ausfuehren(bisGemalt, { sel: "h1" });
  const herunterladen = await klickJob(m, "Sicherung (JSON)");
  log(`Sicherung heruntergeladen in ${s1(herunterladen.dauer)}`);

  const datei = await sicherung(m);
  log("Sicherungsdatei da");
  await m.oeffnen("/einstellungen");
  await m.ausfuehren(bisGemalt, { sel: "h1" });
  const speicherVorher = m.speicher();
  await m.ausfuehren(jobMessen, RESTORE_TEXT);
  await m.dateiWaehlen("Sicherungsdatei", datei);
  const wiederherstellen = await jobAbwarten(m);
  console.log(`[${m.art}] wiederhergestellt in ${(wiederherstellen.dauer / 1000).toFixed(1)} s`);
  await warten(30_000);
  const speicherNachher = m.speicher();
  // What the page itself still holds goes with a new page load; what stays then is the
  // process's own.
  await m.oeffnen("/einstellungen");
  await m.ausfuehren(bisGemalt, { sel: "h1" });
  await warten(10_000);
  const speicherNeuGeladen = m.speicher();
  log("Speicher gemessen");

  // The cloud load on a page outside the frame, under an account of its own for that step
  // only, so that no sync step of the frame runs meanwhile.
  const dienst = await syncDienstStarten(0);
  let cloud: JobErgebnis;
  try {
    await m.oeffnen("/404.html");
    await m.ausfuehren((k) => {
      localStorage.setItem("norvelta.konten", JSON.stringify([k]));
      localStorage.setItem("norvelta.aktiv", (k as { id: string }).id);
    }, KONTO);
    await m.skript(skripte.sync.replaceAll("__SYNC_DIENST__", dienst.url));
    type Sync = { benchSync: Record<string, (n: string) => Promise<{ dauer: number }>> };
    await m.ausfuehren((db: string) => (window as unknown as Sync).benchSync.hochladen(db), DB);
    await m.ausfuehren(jobMessen, "");
    const geladen = await m.ausfuehren(
      (db: string) => (window as unknown as Sync).benchSync.herunterladen(db),
      DB,
    );
    const stand = await m.ausfuehren(() => {
      const j = (window as unknown as { __job: Job }).__job;
      return { erstesBild: j.erstesBild, luecke: j.luecke, belegt: j.belegt };
    });
    cloud = { dauer: geladen.dauer, ...stand };
    log(`Cloud geladen in ${Math.round(geladen.dauer)} ms`);
    await m.ausfuehren(() => {
      localStorage.removeItem("norvelta.konten");
      localStorage.removeItem("norvelta.aktiv");
    });
  } finally {
    await dienst.beenden();
  }

  await m.skript(skripte.boden);
  const boden = await m.ausfuehren(
    (db: string) =>
      (
        window as unknown as {
          benchBoden: {
            messen(n: string): Promise<{ datensaetze: number; schreiben: number; leeren: number }>;
          };
        }
      ).benchBoden.messen(db),
    DB,
  );

  await m.oeffnen("/einstellungen");
  await m.ausfuehren(bisGemalt, { sel: "h1" });
  await m.ausfuehren(jobMessen, GELOESCHT_TEXT);
  await m.klicken("Alle Daten löschen", 2);
  const loeschen = await jobAbwarten(m);

  // The emptied data set: the dashboard offers the sample data.
  await m.oeffnen("/dashboard");
  await m.ausfuehren(bisGemalt, { sel: "button", text: "Beispieldaten laden" });
  const beispiel = await klickJob(m, "Beispieldaten laden");

  return {
    artikel,
    kennzahlen,
    empfehlungen,
    wiederherstellen,
    schreibBoden: boden.schreiben,
    speicherVorher,
    speicherNachher,
    speicherNeuGeladen,
    herunterladen,
    cloud,
    loeschen,
    beispiel,
    leerBoden: boden.leeren,
    datensaetze: boden.datensaetze,
  };
}

function festhaltenAlle(art: Art, e: Ergebnis): void {
  const f = (k: string, w: number) => festhalten("normal", `platte_${art}_${k}`, w);
  f("artikel_nav", e.artikel);
  f("dashboard_kpi", e.kennzahlen);
  f("dashboard_empf", e.empfehlungen);
  if (e.herunterladen.schirm !== null) f("download_schirm", e.herunterladen.schirm);
  f("download_zeichen", e.herunterladen.seite);
  f("download_belegt", e.herunterladen.belegt);
  if (e.beispiel.schirm !== null) f("beispiel_schirm", e.beispiel.schirm);
  f("beispiel_zeichen", e.beispiel.seite);
  f("beispiel_belegt", e.beispiel.belegt);
  f("sicherung_datei", e.wiederherstellen.dauer);
  f("sicherung_erstes_bild", e.wiederherstellen.erstesBild);
  f("sicherung_luecke", e.wiederherstellen.luecke);
  f("sicherung_belegt", e.wiederherstellen.belegt);
  f("sicherung_boden", e.schreibBoden);
  f("speicher_nachher", e.speicherNachher);
  f("speicher_neu_geladen", e.speicherNeuGeladen);
  f("cloud_laden", e.cloud.dauer);
  f("cloud_erstes_bild", e.cloud.erstesBild);
  f("cloud_luecke", e.cloud.luecke);
  f("cloud_belegt", e.cloud.belegt);
  f("alle_loeschen", e.loeschen.dauer);
  f("loeschen_erstes_bild", e.loeschen.erstesBild);
  f("loeschen_luecke", e.loeschen.luecke);
  f("loeschen_belegt", e.loeschen.belegt);
  f("loeschen_boden", e.leerBoden);
}

it("Lange Arbeiten und schwere Seiten: Desktopprogramm neben Chromium, Daten auf der Platte", async () => {
  const skripte = {
    fuellen: await buendeln("./lange-jobs-seite.ts"),
    // The address of the tests' own sync service is known per engine only; a marker stands in.
    sync: await buendeln("./sync-seite.ts", { NORVELTA_WEBSEITE_URL: "__SYNC_DIENST__" }),
    boden: await buendeln("./boden-seite.ts"),
  };
  const ordner = mkdtempSync(join(tmpdir(), "norvelta-lange-jobs-"));
  const ergebnisse = new Map<Art, Ergebnis>();
  let sicherungsDatei = "";
  let dateiGroesse = 0;
  try {
    // Chromium first: its download of the backup is the file both engines restore.
    const { kontext, url, beenden } = (await exportMitProfil()) as {
      kontext: BrowserContext;
      url: string;
      beenden(): Promise<void>;
    };
    try {
      const seite = await kontext.newPage();
      await seite.setViewportSize({ width: 1280, height: 900 });
      seite.on("pageerror", (e) => console.error("Seitenfehler (Chromium):", String(e)));
      const e = await messen(chromiumMotor(seite, url), skripte, async () => {
        await seite.goto(url + "/einstellungen");
        const [download] = await Promise.all([
          seite.waitForEvent("download", { timeout: 600_000 }),
          seite.getByRole("button", { name: "Sicherung (JSON)" }).click(),
        ]);
        sicherungsDatei = join(ordner, "sicherung.json");
        await download.saveAs(sicherungsDatei);
        dateiGroesse = statSync(sicherungsDatei).size;
        return sicherungsDatei;
      });
      ergebnisse.set("chromium", e);
    } finally {
      await beenden();
    }

    const umgebung = await umgebungAnlegen();
    try {
      // Filling and the floor are single scripts of minutes in this engine.
      const p = await programmStarten(umgebung, { anfrageLimitMs: 20 * 60_000 });
      try {
        await p.browser.setTimeout({ script: 15 * 60_000 });
        ergebnisse.set(
          "desktop",
          await messen(desktopMotor(p), skripte, async () => sicherungsDatei),
        );
      } finally {
        await p.beenden();
      }
    } finally {
      await umgebung.entfernen();
    }
  } finally {
    rmSync(ordner, { recursive: true, force: true });
  }

  for (const [art, e] of ergebnisse) festhaltenAlle(art, e);
  const c = ergebnisse.get("chromium")!;
  const d = ergebnisse.get("desktop")!;
  const ms = (x: number) => `${Math.round(x)} ms`;
  const s = (x: number) => (x >= 1000 ? `${(x / 1000).toFixed(1)} s` : ms(x));
  const mb = (b: number) => `${Math.round(b / 1048576)} MB`;
  // Chromium runs headless here: its figure is the page's first frame after the label.
  const schirm = (k: KlickErgebnis) => (k.schirm === null ? "–" : ms(k.schirm));
  const zeilen: [string, (e: Ergebnis) => string][] = [
    ["„/artikel“: Navigation → Liste gemalt", (e) => s(e.artikel)],
    ["„/dashboard“: Navigation → Kennzahlen gemalt", (e) => s(e.kennzahlen)],
    ["„/dashboard“: Navigation → Empfehlungen gemalt", (e) => s(e.empfehlungen)],
    ["„Sicherung (JSON)“: Klick → Arbeitszeichen auf dem Schirm", (e) => schirm(e.herunterladen)],
    [
      "  Klick → Arbeitszeichen, erstes Bild nach der Uhr der Seite",
      (e) => ms(e.herunterladen.seite),
    ],
    ["  Klick → Knopf wieder frei", (e) => s(e.herunterladen.dauer)],
    ["  längste Zeit, die die Seite selbst belegt war", (e) => s(e.herunterladen.belegt)],
    ["Wiederherstellen aus Datei: Antwort → Hinweis", (e) => s(e.wiederherstellen.dauer)],
    ["  Antwort → erstes Bild", (e) => s(e.wiederherstellen.erstesBild)],
    ["  danach längste Lücke zwischen zwei Bildern", (e) => s(e.wiederherstellen.luecke)],
    ["  längste Zeit, die die Seite selbst belegt war", (e) => s(e.wiederherstellen.belegt)],
    ["  IndexedDB allein: dieselben Datensätze schreiben", (e) => s(e.schreibBoden)],
    ["  Seitenprozess: vorher", (e) => mb(e.speicherVorher)],
    ["  Seitenprozess: 30 s nach dem Ende", (e) => mb(e.speicherNachher)],
    ["  Seitenprozess: danach neu geladen", (e) => mb(e.speicherNeuGeladen)],
    ["Cloud-Sicherung laden", (e) => s(e.cloud.dauer)],
    ["  Aufruf → erstes Bild", (e) => s(e.cloud.erstesBild)],
    ["  danach längste Lücke zwischen zwei Bildern", (e) => s(e.cloud.luecke)],
    ["  längste Zeit, die die Seite selbst belegt war", (e) => s(e.cloud.belegt)],
    ["„Alle Daten löschen“: zweite Antwort → Hinweis", (e) => s(e.loeschen.dauer)],
    ["  Antwort → erstes Bild", (e) => s(e.loeschen.erstesBild)],
    ["  danach längste Lücke zwischen zwei Bildern", (e) => s(e.loeschen.luecke)],
    ["  längste Zeit, die die Seite selbst belegt war", (e) => s(e.loeschen.belegt)],
    ["  IndexedDB allein: die vier Tabellen leeren", (e) => s(e.leerBoden)],
    ["„Beispieldaten laden“: Klick → Arbeitszeichen auf dem Schirm", (e) => schirm(e.beispiel)],
    ["  Klick → Arbeitszeichen, erstes Bild nach der Uhr der Seite", (e) => ms(e.beispiel.seite)],
    [
      "  längste Zeit, die die Seite selbst belegt war, bis die Karte geht",
      (e) => s(e.beispiel.belegt),
    ],
  ];
  const breite = Math.max(...zeilen.map(([t]) => t.length));
  console.log(
    [
      `Lange Arbeiten, Daten auf der Platte: ${c.datensaetze} Datensätze ` +
        `(${UMFANG.artikel} Artikel, ${UMFANG.bewegungen} Bewegungen, ${UMFANG.auftraege} Aufträge, ` +
        `${UMFANG.kunden} Kunden), Sicherung ${mb(dateiGroesse)}, Seiten als Median aus ${RUNDEN}`,
      `${"".padEnd(breite)}  ${"Chromium".padStart(12)}  ${"Desktopprogramm".padStart(16)}`,
      ...zeilen.map(([t, f]) => `${t.padEnd(breite)}  ${f(c).padStart(12)}  ${f(d).padStart(16)}`),
    ].join("\n"),
  );
}, 3_600_000);
