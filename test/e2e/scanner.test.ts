// Camera scanner in real Chromium: the fake capture device plays a video of a QR code that the
// test renders itself; the articles page shows the dialog.
import { existsSync } from "node:fs";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { neueSeite } from "./browser";
import { chromiumMitKamera } from "./kamera";

const CODE = "NV-SCAN-4711";

// Every stream the page gets is recorded, so the test can see whether the camera was stopped.
function kameraBeobachten(kontext: BrowserContext, art: "echt" | "verweigert" | "warten") {
  return kontext.addInitScript((modus) => {
    const w = window as unknown as {
      __stroeme: MediaStream[];
      __freigeben?: () => void;
    };
    w.__stroeme = [];
    const md = navigator.mediaDevices;
    if (!md) return;
    const echt = md.getUserMedia.bind(md);
    md.getUserMedia = async (c) => {
      if (modus === "verweigert") throw new DOMException("Permission denied", "NotAllowedError");
      if (modus === "warten") await new Promise<void>((ok) => (w.__freigeben = ok));
      const s = await echt(c);
      w.__stroeme.push(s);
      return s;
    };
  }, art);
}

const kameraAus = (seite: Page) =>
  seite.evaluate(() => {
    const w = window as unknown as { __stroeme: MediaStream[] };
    return w.__stroeme.map((s) => s.getTracks().every((t) => t.readyState === "ended"));
  });

let browser: Browser;
beforeAll(async () => {
  browser = await chromiumMitKamera(CODE);
});
afterAll(async () => {
  await browser?.close();
});

async function artikelSeite(art: "echt" | "verweigert" | "warten") {
  const { kontext, seite, fehler } = await neueSeite(browser);
  await kontext.grantPermissions(["camera"]);
  await kontext.addInitScript(() => localStorage.setItem("norvelta.demo", "1"));
  await kameraBeobachten(kontext, art);
  await seite.goto("/artikel");
  await seite.getByRole("button", { name: "Scannen" }).click();
  return { kontext, seite, fehler, dialog: seite.getByRole("dialog", { name: "Barcode scannen" }) };
}

// The dialog is reached through the articles page; an export without it has nothing to show.
describe.skipIf(!existsSync(".next-export/artikel.html"))("Kamera-Scanner", () => {
  it("liest den QR-Code der Kamera einmal, schließt und stoppt die Kamera", async () => {
    const { kontext, seite, fehler, dialog } = await artikelSeite("echt");
    await expect(
      dialog.getByText("Barcode vor die Kamera halten – er wird automatisch erkannt.").isVisible(),
    ).resolves.toBe(true);
    await dialog.waitFor({ state: "detached", timeout: 20_000 });
    await expect(seite.getByRole("searchbox", { name: "Suchen" }).inputValue()).resolves.toBe(CODE);
    expect(await kameraAus(seite)).toEqual([true]);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it("zeigt den Startfehler mit Tipp und bleibt offen, bis man schließt", async () => {
    const { kontext, seite, dialog } = await artikelSeite("verweigert");
    await dialog
      .getByText(
        "Kamera konnte nicht gestartet werden (Permission denied). Tipp: Ein USB-Barcode-Scanner funktioniert ohne Kamera direkt im Suchfeld.",
      )
      .waitFor();
    expect(await dialog.locator("video").count()).toBe(0);
    await dialog.getByRole("button", { name: "Schließen" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect(seite.getByRole("searchbox", { name: "Suchen" }).inputValue()).resolves.toBe("");
    await kontext.close();
  });

  it("stoppt die Kamera sofort, wenn der Zugriff erst nach dem Schließen kommt", async () => {
    const { kontext, seite, dialog } = await artikelSeite("warten");
    await seite.waitForFunction(
      () => !!(window as unknown as { __freigeben?: () => void }).__freigeben,
    );
    await dialog.getByRole("button", { name: "Schließen" }).click();
    await dialog.waitFor({ state: "detached" });
    await seite.evaluate(() => (window as unknown as { __freigeben: () => void }).__freigeben());
    await seite.waitForFunction(
      () => (window as unknown as { __stroeme: MediaStream[] }).__stroeme.length === 1,
    );
    await expect.poll(() => kameraAus(seite)).toEqual([true]);
    // The code in view must not arrive after the close.
    await seite.waitForTimeout(1500);
    await expect(seite.getByRole("searchbox", { name: "Suchen" }).inputValue()).resolves.toBe("");
    await kontext.close();
  });
});
