// Settings in the desktop program: the theme chosen survives a restart of the program, and the
// program ends when the session's view closes.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Programm, programmStarten, type Umgebung, umgebungAnlegen } from "./programm";
import { demoStarten } from "./wege";

let umgebung: Umgebung;
let p: Programm | undefined;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
});
afterAll(async () => {
  await p?.beenden();
  await umgebung?.entfernen();
});

const theme = (q: Programm) =>
  q.browser.execute(() => document.documentElement.dataset.theme ?? "dunkel");

describe("Einstellungen im Desktopprogramm", () => {
  it("behält das helle Farbschema über einen Neustart des Programms", async () => {
    p = await programmStarten(umgebung);
    await demoStarten(p, "/einstellungen");
    expect(await theme(p)).toBe("dunkel");
    await (await p.knopf("Hell")).click();
    await p.bis(async () => (await theme(p!)) === "light", "das helle Farbschema");

    // Closing the driven view right after the change ends the program; the next start finds
    // the stored theme.
    expect(await p.beenden()).toBe(true);
    p = await programmStarten(umgebung);
    await p.bis(
      async () => (await p!.browser.getUrl()).startsWith("norvelta://"),
      "die erste Seite",
    );
    expect(await theme(p)).toBe("light");
    expect(await p.speicher("quandor.theme")).toBe("light");
  });
});
