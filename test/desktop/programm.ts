// Road tests in the desktop program itself: WebKit's WebDriver (WebKitWebDriver) drives the
// test build `build-test/norvelta --automation` in its own Xvfb, with a fresh HOME and XDG
// folders per test file. Nothing here mocks the program: what the road sees is what users see.
//
// A new road for a page (one file per page under test/desktop/):
//
//   const umgebung = await umgebungAnlegen();                // Xvfb and empty folders
//   let p: Programm;
//   beforeAll(async () => { p = await programmStarten(umgebung); });
//   afterAll(async () => { await p?.beenden(); await umgebung.entfernen(); });
//
//   it("…", async () => {
//     await p.oeffnen("/artikel");
//     await (await p.knopf("Neuer Artikel")).click();
//     await p.dialogBeantworten({ text: "Name der neuen Sektion:", eingabe: "Sanitär" });
//     expect(await p.tabelle("norvelta-demo", "sections")).toMatchObject([{ name: "Sanitär" }]);
//   });
//
// `p.browser` is the webdriverio session for anything the helpers do not cover. Elements are
// found by the German texts the pages show (button and link names, field labels, dialog
// titles), like the Chromium tests do. Pages' alert/confirm/prompt are WebKit's GTK dialogs,
// answered through WebDriver's alert commands. Every wait has a generous limit and a message.
import { type ChildProcess, spawn } from "node:child_process";
import {
  appendFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { remote } from "webdriverio";

export const PROGRAMM = resolve(process.env.NORVELTA_TESTPROGRAMM ?? "build-test/norvelta");
export const URSPRUNG = "norvelta://localhost";
const WARTEN_MS = 30_000;

/** One Xvfb and one set of folders; several program starts (a restart) share them. */
export interface Umgebung {
  wurzel: string;
  home: string;
  downloads: string;
  env: NodeJS.ProcessEnv;
  entfernen(): Promise<void>;
}

const laufend = new Set<ChildProcess>();

// A test that dies still ends its processes: the driver runs in its own process group with the
// program and WebKit's helpers below it.
function gruppeBeenden(kind: ChildProcess, signal: NodeJS.Signals = "SIGKILL") {
  if (kind.pid === undefined || kind.exitCode !== null || kind.signalCode !== null) return;
  try {
    process.kill(-kind.pid, signal);
  } catch {
    // already gone
  }
}
process.once("exit", () => {
  for (const kind of laufend) gruppeBeenden(kind);
});

function beendet(kind: ChildProcess, ms: number): Promise<boolean> {
  if (kind.exitCode !== null || kind.signalCode !== null) return Promise.resolve(true);
  return new Promise((ok) => {
    const uhr = setTimeout(() => ok(false), ms);
    kind.once("exit", () => {
      clearTimeout(uhr);
      ok(true);
    });
  });
}

async function stoppen(kind: ChildProcess): Promise<void> {
  gruppeBeenden(kind, "SIGTERM");
  if (!(await beendet(kind, 5000))) {
    gruppeBeenden(kind, "SIGKILL");
    await beendet(kind, 5000);
  }
  laufend.delete(kind);
}

export async function umgebungAnlegen(): Promise<Umgebung> {
  const wurzel = mkdtempSync(join(tmpdir(), "norvelta-desktop-"));
  const home = join(wurzel, "home");
  const ordner = {
    HOME: home,
    XDG_DATA_HOME: join(wurzel, "data"),
    XDG_CONFIG_HOME: join(wurzel, "config"),
    XDG_CACHE_HOME: join(wurzel, "cache"),
    XDG_RUNTIME_DIR: join(wurzel, "run"),
  };
  for (const pfad of Object.values(ordner)) mkdirSync(pfad, { recursive: true, mode: 0o700 });

  // Xvfb picks a free display itself and names it on fd 3.
  const xvfb = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
    {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
      detached: true,
    },
  );
  laufend.add(xvfb);
  const anzeige = await new Promise<string>((ok, fehler) => {
    const uhr = setTimeout(
      () => fehler(new Error("Xvfb meldete binnen 20 s keine Anzeige.")),
      20_000,
    );
    xvfb.once("error", fehler);
    xvfb.stdio[3]!.once("data", (d: Buffer) => {
      clearTimeout(uhr);
      ok(String(d).trim());
    });
  });
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    ...ordner,
    XDG_DATA_DIRS: `${ordner.XDG_DATA_HOME}:/usr/share`,
    DISPLAY: ":" + anzeige,
    NO_AT_BRIDGE: "1",
    MESA_SHADER_CACHE_DISABLE: "true",
    // No session bus: not the caller's, and none that GLib would start through dbus-launch
    // (dbus-x11) when the address is unset, whose daemon outlives the program.
    DBUS_SESSION_BUS_ADDRESS: "unix:path=" + join(wurzel, "kein-bus"),
  };
  delete env.WAYLAND_DISPLAY;
  return {
    wurzel,
    home,
    downloads: join(home, "Downloads"),
    env,
    async entfernen() {
      await stoppen(xvfb);
      // NORVELTA_DESKTOP_BEHALTEN=1 keeps the folders (Downloads, programm.log) for a look.
      if (process.env.NORVELTA_DESKTOP_BEHALTEN) console.log(`Desktop-Ordner behalten: ${wurzel}`);
      else rmSync(wurzel, { recursive: true, force: true, maxRetries: 3, retryDelay: 200 });
    },
  };
}

function freierPort(): Promise<number> {
  return new Promise((ok, fehler) => {
    const server = createServer();
    server.once("error", fehler);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address() as { port: number };
      server.close(() => ok(port));
    });
  });
}

async function treiberStarten(
  env: NodeJS.ProcessEnv,
  protokoll: string,
): Promise<{ treiber: ChildProcess; port: number }> {
  for (let versuch = 1; ; versuch++) {
    const port = await freierPort();
    const treiber = spawn("WebKitWebDriver", [`--port=${port}`], {
      env,
      stdio: ["ignore", "ignore", "pipe"],
      detached: true,
    });
    laufend.add(treiber);
    // The driver's and the program's messages, for a failed road.
    let meldung = "";
    treiber.stderr!.on("data", (d: Buffer) => {
      meldung += String(d);
      appendFileSync(protokoll, d);
    });
    const ende = Date.now() + 10_000;
    while (Date.now() < ende && treiber.exitCode === null) {
      const bereit = await fetch(`http://127.0.0.1:${port}/status`).then(
        (r) => r.ok,
        () => false,
      );
      if (bereit) return { treiber, port };
      await new Promise((r) => setTimeout(r, 100));
    }
    await stoppen(treiber);
    // The port may have been taken by another test between choosing and binding it.
    if (versuch === 3) throw new Error(`WebKitWebDriver startete nicht: ${meldung.trim()}`);
  }
}

export interface StartOptionen {
  /** Arguments of the program; without "--automation" no session can start. */
  argumente?: string[];
  /** Limit for the session start; a program that takes no session leaves the request hanging. */
  zeitlimitMs?: number;
  /** Limit for any one request, such as a long script; the session start's limit unless set. */
  anfrageLimitMs?: number;
}

export interface Programm {
  browser: WebdriverIO.Browser;
  umgebung: Umgebung;
  /** Milliseconds from starting the driver to the open session. */
  startMs: number;
  oeffnen(pfad: string): Promise<void>;
  knopf(name: string, innerhalb?: WebdriverIO.Element): Promise<WebdriverIO.Element>;
  link(name: string, innerhalb?: WebdriverIO.Element): Promise<WebdriverIO.Element>;
  feld(label: string, innerhalb?: WebdriverIO.Element): Promise<WebdriverIO.Element>;
  dialog(titel: string): Promise<WebdriverIO.Element>;
  zeile(text: string): Promise<WebdriverIO.Element>;
  /** Replaces a field's text by typing, as a user would (WebDriver's clear bypasses React). */
  eingeben(feld: WebdriverIO.Element, text: string): Promise<void>;
  textAbwarten(text: string | RegExp, innerhalb?: WebdriverIO.Element): Promise<void>;
  weg(element: WebdriverIO.Element): Promise<void>;
  bis<T>(bedingung: () => Promise<T | false | null | undefined>, was: string): Promise<T>;
  dialogBeantworten(antwort: DialogAntwort): Promise<string>;
  tabelle<T = Record<string, unknown>>(datenbank: string, tabelle: string): Promise<T[]>;
  speicher(schluessel: string): Promise<string | null>;
  downloadAbwarten(name: RegExp): Promise<{ pfad: string; inhalt: Buffer }>;
  /** Ends the session, then the driver; true when the program ended with its driven view. */
  beenden(): Promise<boolean>;
  /**
   * Kills the program with all of WebKit's processes at once (SIGKILL), as a power cut of the
   * program would: nothing gets to write out or end its work. The folders stay for a restart.
   */
  abwuergen(): Promise<void>;
}

export interface DialogAntwort {
  /** The dialog's message, checked when given. */
  text?: string;
  /** "abbrechen" dismisses (Cancel); otherwise OK. */
  knopf?: "ok" | "abbrechen";
  /** Typed into a prompt before OK. */
  eingabe?: string;
}

type Art = "knopf" | "link" | "feld" | "dialog" | "zeile" | "text";

// Runs in the page: the first visible element of a kind whose accessible name (or text) matches,
// once the page can take input. Before it has hydrated (`data-bereit`, frame/bereit.ts) a click
// does nothing and typed text may be moved or emptied; a document without the app's scripts
// (a print window, a page whose scripts never ran) has nothing to wait for.
function findenImSeitenkontext(
  art: Art,
  name: string,
  innerhalb: Element | null,
): Element | null | false {
  const bereit =
    document.documentElement.dataset.bereit !== "nein" ||
    (document.readyState === "complete" && !("next" in window));
  if (!bereit) return false;
  const wurzel: ParentNode = innerhalb ?? document;
  const sichtbar = (el: Element) =>
    (el as HTMLElement).offsetParent !== null || el.getClientRects().length > 0;
  const rein = (t: string | null | undefined) => (t ?? "").replace(/\s+/g, " ").trim();
  // The rendered text: a button that keeps room for its other label holds it hidden.
  const eigenerName = (el: Element) =>
    rein(el.getAttribute("aria-label")) ||
    rein((el as HTMLElement).innerText ?? el.textContent) ||
    rein(el.getAttribute("title"));
  const auswahl: Record<Art, string> = {
    knopf: "button, [role=button]",
    link: "a[href]",
    feld: "input, select, textarea",
    dialog: "[role=dialog]",
    zeile: "tr",
    text: "body *",
  };
  for (const el of Array.from(wurzel.querySelectorAll(auswahl[art]))) {
    if (!sichtbar(el)) continue;
    if (art === "feld") {
      const f = el as HTMLInputElement;
      const labels = Array.from(f.labels ?? []).map((l) => rein(l.textContent));
      if (labels.includes(name) || rein(f.getAttribute("aria-label")) === name) return el;
    } else if (art === "dialog") {
      const titelId = el.getAttribute("aria-labelledby");
      const titel = titelId ? rein(document.getElementById(titelId)?.textContent) : "";
      if (titel === name || rein(el.getAttribute("aria-label")) === name) return el;
    } else if (art === "zeile" || art === "text") {
      const t = rein(el.textContent);
      const treffer = art === "text" ? t === name : t.includes(name);
      if (
        treffer &&
        (art === "zeile" || !Array.from(el.children).some((k) => rein(k.textContent) === name))
      )
        return el;
    } else if (eigenerName(el) === name) {
      return el;
    }
  }
  return null;
}

export async function programmStarten(
  umgebung: Umgebung,
  optionen: StartOptionen = {},
): Promise<Programm> {
  if (!existsSync(PROGRAMM)) {
    throw new Error(`Kein Testprogramm unter ${PROGRAMM}: zuerst \`make test-build\` ausführen.`);
  }
  const zeitlimit = optionen.zeitlimitMs ?? 60_000;
  const beginn = Date.now();
  const { treiber, port } = await treiberStarten(
    umgebung.env,
    join(umgebung.wurzel, "programm.log"),
  );
  let browser: WebdriverIO.Browser;
  try {
    const sitzung = remote({
      hostname: "127.0.0.1",
      port,
      logLevel: "silent",
      connectionRetryCount: 0,
      connectionRetryTimeout: optionen.anfrageLimitMs ?? zeitlimit,
      capabilities: {
        "webkitgtk:browserOptions": {
          binary: PROGRAMM,
          args: optionen.argumente ?? ["--automation"],
        },
      } as WebdriverIO.Capabilities,
    });
    sitzung.catch(() => undefined);
    let uhr: NodeJS.Timeout | undefined;
    const abgelaufen = new Promise<never>((_, fehler) => {
      uhr = setTimeout(
        () =>
          fehler(
            new Error(
              `Die Sitzung im Desktopprogramm startete nicht binnen ${zeitlimit / 1000} s. ` +
                `Nimmt ${PROGRAMM} Automatisierung an (gebaut mit NORVELTA_AUTOMATION=ON, ` +
                `gestartet mit --automation)?`,
            ),
          ),
        zeitlimit,
      );
    });
    browser = await Promise.race([sitzung, abgelaufen]).finally(() => clearTimeout(uhr));
  } catch (e) {
    await stoppen(treiber);
    throw e;
  }
  const startMs = Date.now() - beginn;

  const finden = async (art: Art, name: string, innerhalb?: WebdriverIO.Element) => {
    let element: WebdriverIO.Element | undefined;
    let bereit = true;
    await browser
      .waitUntil(
        async () => {
          const ref = await browser.execute(
            findenImSeitenkontext,
            art,
            name,
            (innerhalb ?? null) as never,
          );
          bereit = ref !== false;
          if (!ref) return false;
          element = await browser.$(ref as never).getElement();
          return true;
        },
        { timeout: WARTEN_MS, interval: 100 },
      )
      .catch(async (e: unknown) => {
        const warum = bereit ? "erschien nicht" : "erschien nicht: die Seite wurde nie bereit";
        await bildBeiFehler(browser, `${art} ${name}`);
        throw new Error(`${art} „${name}“ ${warum} (${String(e)})`);
      });
    return element!;
  };

  const p: Programm = {
    browser,
    umgebung,
    startMs,
    async oeffnen(pfad) {
      await browser.url(URSPRUNG + pfad);
      await p.bis(
        () =>
          browser
            .execute(
              () =>
                document.documentElement.dataset.bereit !== "nein" ||
                (document.readyState === "complete" && !("next" in window)),
            )
            // A page load in between ends the script: not ready yet.
            .catch(() => false),
        `die fertig geladene Seite ${pfad}`,
      );
    },
    knopf: (name, innerhalb) => finden("knopf", name, innerhalb),
    link: (name, innerhalb) => finden("link", name, innerhalb),
    feld: (label, innerhalb) => finden("feld", label, innerhalb),
    dialog: (titel) => finden("dialog", titel),
    zeile: (text) => finden("zeile", text),
    async eingeben(feld, text) {
      await feld.click();
      await browser.execute((el: HTMLElement) => (el as HTMLInputElement).select(), feld as never);
      await browser.keys(["Backspace"]);
      if (text) await feld.addValue(text);
    },
    async textAbwarten(text, innerhalb) {
      // innerText, as shown: upper-case labels come upper case.
      const muster = text instanceof RegExp ? [text.source, text.flags] : null;
      await browser.waitUntil(
        () =>
          browser.execute(
            (t: string, m: string[] | null, el: HTMLElement | null) => {
              const inhalt = (el ?? document.body).innerText;
              return m === null ? inhalt.includes(t) : new RegExp(m[0], m[1]).test(inhalt);
            },
            String(text),
            muster,
            (innerhalb ?? null) as never,
          ),
        { timeout: WARTEN_MS, interval: 100, timeoutMsg: `Text „${String(text)}“ erschien nicht` },
      );
    },
    async weg(element) {
      await element.waitForExist({ reverse: true, timeout: WARTEN_MS });
    },
    async bis(bedingung, was) {
      let wert: unknown;
      try {
        await browser.waitUntil(async () => Boolean((wert = await bedingung())), {
          timeout: WARTEN_MS,
          interval: 100,
          timeoutMsg: `Gewartet auf: ${was}`,
        });
      } catch (e) {
        await bildBeiFehler(browser, was);
        throw e;
      }
      return wert as never;
    },
    async dialogBeantworten({ text, knopf = "ok", eingabe }) {
      const meldung = await p.bis(
        () =>
          browser.getAlertText().then(
            (t) => t ?? "",
            () => null,
          ),
        `einen Dialog${text ? ` „${text}“` : ""}`,
      );
      if (text !== undefined && meldung !== text) {
        throw new Error(`Der Dialog sagt „${meldung}“, erwartet war „${text}“.`);
      }
      if (eingabe !== undefined) await browser.sendAlertText(eingabe);
      if (knopf === "ok") await browser.acceptAlert();
      else await browser.dismissAlert();
      return meldung;
    },
    tabelle: (datenbank, tabelle) =>
      browser.execute(
        (db: string, t: string) =>
          new Promise((ok, fehler) => {
            const anfrage = indexedDB.open(db);
            anfrage.onerror = () =>
              anfrage.error?.name === "AbortError" ? ok([]) : fehler(anfrage.error);
            // Not created by the page yet: read nothing and create nothing, or the page's own
            // first open would find an empty database of version 1.
            anfrage.onupgradeneeded = () => anfrage.transaction!.abort();
            anfrage.onsuccess = () => {
              const d = anfrage.result;
              if (!d.objectStoreNames.contains(t)) {
                d.close();
                ok([]);
                return;
              }
              const alle = d.transaction(t).objectStore(t).getAll();
              alle.onsuccess = () => {
                d.close();
                // Dates cross the wire as ISO texts.
                ok(JSON.parse(JSON.stringify(alle.result)));
              };
              alle.onerror = () => fehler(alle.error);
            };
          }),
        datenbank,
        tabelle,
      ) as never,
    speicher: (schluessel) => browser.execute((k: string) => localStorage.getItem(k), schluessel),
    async downloadAbwarten(name) {
      // A file counts once WebKit has finished writing it (its temporary name is gone).
      const pfad = await p.bis(async () => {
        if (!existsSync(umgebung.downloads)) return null;
        const dateien = readdirSync(umgebung.downloads);
        if (dateien.some((d) => d.endsWith(".wkdownload"))) return null;
        const treffer = dateien.find((d) => name.test(d));
        return treffer ? join(umgebung.downloads, treffer) : null;
      }, `eine Datei ${name} im Download-Ordner`);
      return { pfad, inhalt: readFileSync(pfad) };
    },
    async beenden() {
      const programm = kinderVon(treiber.pid);
      // Closing the driven window ends the program the way a user's close does, so WebKit
      // writes out local storage; the driver itself would kill the program at session end.
      try {
        await browser.closeWindow();
      } catch {
        // no window left
      }
      const programmEnde = await Promise.all(programm.map((pid) => prozessEnde(pid, 10_000)));
      try {
        await browser.deleteSession();
      } catch {
        // the program is gone; the driver is ended below either way
      }
      await stoppen(treiber);
      return programm.length > 0 && programmEnde.every(Boolean);
    },
    async abwuergen() {
      // Taken first: once killed, the tree falls apart. A helper process in a session of its
      // own (WebKit's sandbox) is outside the driver's group and is killed by its id.
      const alle = nachfahren(treiber.pid);
      gruppeBeenden(treiber);
      for (const pid of alle) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // already gone with the group
        }
      }
      await Promise.all(alle.map((pid) => prozessEnde(pid, 10_000)));
      await beendet(treiber, 5000);
      laufend.delete(treiber);
    },
  };
  return p;
}

/** Every process below `pid`, children before their own children. */
function nachfahren(pid: number | undefined): number[] {
  const alle: number[] = [];
  for (let offen = kinderVon(pid); offen.length > 0;) {
    const naechste = offen.shift() as number;
    alle.push(naechste);
    offen.push(...kinderVon(naechste));
  }
  return alle;
}

/** A screenshot of what the road saw when a wait ran out, under test-results/desktop/. */
async function bildBeiFehler(browser: WebdriverIO.Browser, was: string): Promise<void> {
  try {
    const ordner = resolve("test-results", "desktop");
    mkdirSync(ordner, { recursive: true });
    const name = `${Date.now()}-${was.replace(/[^\p{L}\p{N}]+/gu, "-").slice(0, 60)}.png`;
    await browser.saveScreenshot(join(ordner, name));
    console.error(`Bildschirmfoto: test-results/desktop/${name}`);
  } catch {
    // no window left to show
  }
}

/** Process ids of a process's direct children. */
export function kinderVon(pid: number | undefined): number[] {
  if (pid === undefined) return [];
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((t) =>
      readFileSync(`/proc/${pid}/task/${t}/children`, "utf8")
        .split(" ")
        .filter(Boolean)
        .map(Number),
    );
  } catch {
    return [];
  }
}

/** Waits until a process has ended; true when it did within the limit. */
export async function prozessEnde(pid: number, ms: number): Promise<boolean> {
  const ende = Date.now() + ms;
  while (Date.now() < ende) {
    if (!existsSync(`/proc/${pid}`) || /\) Z /.test(safeStat(pid))) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  return false;
}

function safeStat(pid: number): string {
  try {
    return readFileSync(`/proc/${pid}/stat`, "utf8");
  } catch {
    return "";
  }
}
