// The same road in the desktop program (WebKitGTK under WebDriver) and in Chromium: open the
// articles, search, book 1 by article number through the dialog. Prints figures; asserts nothing.
// Run: NORVELTA_DESKTOP_BENCH=1 npx vitest run --config vitest.desktop.config.ts
import type { Page } from "playwright-core";
import { it } from "vitest";
// @ts-expect-error plain ES module without types
import { exportImBrowser } from "./browser.mjs";
import { type Programm, programmStarten, umgebungAnlegen } from "../test/desktop/programm";
import { demoStarten } from "../test/desktop/wege";

const RUNDEN = Number(process.env.BENCH_RUNDEN ?? 5);
const median = (w: number[]) => [...w].sort((a, b) => a - b)[Math.floor(w.length / 2)];

async function wegDesktop(p: Programm): Promise<number> {
  const beginn = performance.now();
  await p.oeffnen("/artikel");
  const suche = await p.feld("Suchen");
  await p.eingeben(suche, "Muttern");
  await p.zeile("Muttern M8 VA");
  await p.eingeben(suche, "R-1001\uE007");
  const d = await p.dialog("Buchung: PVC-U Rohr DN 50");
  await (await p.feld("Menge (m)", d)).setValue("1");
  await (await p.knopf("Buchen", d)).click();
  await p.weg(d);
  return performance.now() - beginn;
}

async function wegChromium(seite: Page, basis: string): Promise<number> {
  const beginn = performance.now();
  await seite.goto(basis + "/artikel");
  const suche = seite.getByRole("searchbox", { name: "Suchen" });
  await suche.fill("Muttern");
  await seite.getByRole("row").filter({ hasText: "Muttern M8 VA" }).waitFor();
  await suche.fill("R-1001");
  await suche.press("Enter");
  const d = seite.getByRole("dialog", { name: "Buchung: PVC-U Rohr DN 50" });
  await d.getByLabel("Menge (m)").fill("1");
  await d.getByRole("button", { name: "Buchen" }).click();
  await d.waitFor({ state: "detached" });
  return performance.now() - beginn;
}

it("Weg Artikelsuche und Buchung: Desktopprogramm neben Chromium", async () => {
  const umgebung = await umgebungAnlegen();
  const starts: number[] = [];
  const desktop: number[] = [];
  try {
    for (let i = 0; i < RUNDEN; i++) {
      const p = await programmStarten(umgebung);
      starts.push(p.startMs);
      if (i === 0) await demoStarten(p, "/artikel");
      await wegDesktop(p); // warm
      desktop.push(await wegDesktop(p));
      await p.beenden();
    }
  } finally {
    await umgebung.entfernen();
  }

  const { browser, url, beenden } = await exportImBrowser();
  const chromium: number[] = [];
  try {
    const kontext = await browser.newContext({ viewport: { width: 1280, height: 820 } });
    await kontext.addInitScript(() => localStorage.setItem("norvelta.demo", "1"));
    const seite = await kontext.newPage();
    await seite.goto(url + "/artikel");
    await seite.getByRole("row").filter({ hasText: "R-1001" }).waitFor();
    await wegChromium(seite, url); // warm
    for (let i = 0; i < RUNDEN; i++) chromium.push(await wegChromium(seite, url));
  } finally {
    await beenden();
  }

  const f = (ms: number) => `${Math.round(ms)} ms`;
  console.log(
    [
      `Desktopprogramm unter WebDriver (Median aus ${RUNDEN}):`,
      `  Sitzungsstart (Treiber, Programm, Sitzung)   ${f(median(starts))}`,
      `  Weg Artikel: Suche, Buchung per Nummer       ${f(median(desktop))}`,
      `Chromium (playwright-core), derselbe Weg        ${f(median(chromium))}`,
      `Verhältnis Desktop/Chromium                    ${(median(desktop) / median(chromium)).toFixed(2)}`,
    ].join("\n"),
  );
}, 600_000);
