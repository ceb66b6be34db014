import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { browserFuerDatei } from "./browser";
import { demoSeite, seeden, type Saat } from "./artikel-hilfen";

const browser = browserFuerDatei();
const ANZAHL = 400;

const SAAT: Saat = {
  sektionen: [{ id: 1, name: "Lager", farbe: "#38bdf8" }],
  artikel: Array.from({ length: ANZAHL }, (_, i) => ({
    id: i + 1,
    artikelnummer: `F-${String(i + 1).padStart(4, "0")}`,
    name: `Fotoartikel ${i + 1}`,
    sectionId: 1,
    menge: 5,
  })),
};

/** Gives every article a PNG of its own colour, stored as the records hold photos. */
async function fotosSpeichern(seite: Page): Promise<void> {
  await seite.evaluate(async () => {
    const offen = await new Promise<IDBDatabase>((ok) => {
      const r = indexedDB.open("norvelta-demo");
      r.onsuccess = () => ok(r.result);
    });
    const alle = await new Promise<Array<{ id: number }>>((ok) => {
      const r = offen.transaction("articles").objectStore("articles").getAll();
      r.onsuccess = () => ok(r.result);
    });
    const leinwand = new OffscreenCanvas(16, 16);
    const ctx = leinwand.getContext("2d") as OffscreenCanvasRenderingContext2D;
    const fotos = [];
    for (const a of alle) {
      ctx.fillStyle = `rgb(${a.id % 256}, ${(a.id * 7) % 256}, ${(a.id * 13) % 256})`;
      ctx.fillRect(0, 0, 16, 16);
      const blob = await leinwand.convertToBlob({ type: "image/png" });
      fotos.push({ ...a, bild: { typ: "image/png", bytes: await blob.arrayBuffer() } });
    }
    const tx = offen.transaction("articles", "readwrite");
    for (const a of fotos) tx.objectStore("articles").put(a);
    await new Promise((ok) => (tx.oncomplete = ok));
    offen.close();
  });
}

/** Counts the object URLs the page makes and revokes. */
function urlsZaehlen(): void {
  const zaehler = { erzeugt: 0, freigegeben: 0 };
  (window as unknown as { __urls: typeof zaehler }).__urls = zaehler;
  const erzeugen = URL.createObjectURL.bind(URL);
  const freigeben = URL.revokeObjectURL.bind(URL);
  URL.createObjectURL = (o: Blob | MediaSource) => {
    zaehler.erzeugt += 1;
    return erzeugen(o);
  };
  URL.revokeObjectURL = (u: string) => {
    zaehler.freigegeben += 1;
    freigeben(u);
  };
}

const urls = (seite: Page) =>
  seite.evaluate(
    () => (window as unknown as { __urls: { erzeugt: number; freigegeben: number } }).__urls,
  );

/**
 * Whether the row of article `id` shows exactly the photo stored for it now: the image's bytes
 * against the record's.
 */
function zeigtGespeichertesFoto(seite: Page, id: number): Promise<boolean> {
  return seite.evaluate(async (id) => {
    const name = `Fotoartikel ${id}`;
    const img = [...document.querySelectorAll("tbody img")].find(
      (i) => i.getAttribute("alt") === name,
    ) as HTMLImageElement | undefined;
    if (!img || !img.complete || img.naturalWidth === 0) return false;
    const gezeigt = new Uint8Array(await (await fetch(img.src)).arrayBuffer());
    const offen = await new Promise<IDBDatabase>((ok) => {
      const r = indexedDB.open("norvelta-demo");
      r.onsuccess = () => ok(r.result);
    });
    const a = await new Promise<{ bild: { bytes: ArrayBuffer } }>((ok) => {
      const r = offen.transaction("articles").objectStore("articles").get(id);
      r.onsuccess = () => ok(r.result);
    });
    offen.close();
    const gespeichert = new Uint8Array(a.bild.bytes);
    return gezeigt.length === gespeichert.length && gezeigt.every((b, i) => b === gespeichert[i]);
  }, id);
}

function rollen(seite: Page, wohin: "ende" | "anfang"): Promise<void> {
  return seite.evaluate((wohin) => {
    const rahmen = document.querySelector(".tabellen-rahmen") as HTMLElement;
    rahmen.scrollTop = wohin === "ende" ? rahmen.scrollHeight : 0;
  }, wohin);
}

/** The stored photo of `id`: type and bytes. */
function gespeichertesFoto(seite: Page, id: number) {
  return seite.evaluate(async (id) => {
    const offen = await new Promise<IDBDatabase>((ok) => {
      const r = indexedDB.open("norvelta-demo");
      r.onsuccess = () => ok(r.result);
    });
    const a = await new Promise<{ name: string; bild: { typ: string; bytes: unknown } | null }>(
      (ok) => {
        const r = offen.transaction("articles").objectStore("articles").get(id);
        r.onsuccess = () => ok(r.result);
      },
    );
    offen.close();
    const b = a.bild;
    return {
      name: a.name,
      typ: b?.typ ?? null,
      bytes: b && b.bytes instanceof ArrayBuffer ? [...new Uint8Array(b.bytes)] : null,
    };
  }, id);
}

describe("Artikelfotos in der Liste", () => {
  it("zeigt die Fotos beim Rollen, behält eine begrenzte Zahl und folgt einem neuen Foto", async () => {
    const { kontext, seite, fehler } = await demoSeite(browser());
    await seeden(seite, "/artikel", SAAT);
    await fotosSpeichern(seite);
    await seite.addInitScript(urlsZaehlen);
    await seite.reload();

    await expect.poll(() => zeigtGespeichertesFoto(seite, 1)).toBe(true);
    await expect.poll(() => zeigtGespeichertesFoto(seite, 3)).toBe(true);
    const amAnfang = await urls(seite);

    // A few screens down, then to the end and back: the rows at the end show their own photos,
    // those at the start come back from memory without being read again.
    for (let schritt = 0; schritt < 4; schritt++) {
      await seite.evaluate(() => {
        const rahmen = document.querySelector(".tabellen-rahmen") as HTMLElement;
        rahmen.scrollTop += rahmen.clientHeight;
      });
      await seite.waitForTimeout(50);
    }
    await rollen(seite, "ende");
    await expect.poll(() => zeigtGespeichertesFoto(seite, ANZAHL)).toBe(true);
    const unten = await urls(seite);
    expect(unten.erzeugt).toBeGreaterThan(amAnfang.erzeugt);
    await rollen(seite, "anfang");
    await expect.poll(() => zeigtGespeichertesFoto(seite, 1)).toBe(true);
    expect((await urls(seite)).erzeugt).toBe(unten.erzeugt);

    // Through the whole list: the page keeps a bounded number of photos, not one per article.
    for (let schritt = 0; schritt < 60; schritt++) {
      await seite.evaluate(() => {
        const rahmen = document.querySelector(".tabellen-rahmen") as HTMLElement;
        rahmen.scrollTop += rahmen.clientHeight;
      });
      await seite.waitForTimeout(30);
    }
    await rollen(seite, "ende");
    await expect.poll(() => zeigtGespeichertesFoto(seite, ANZAHL)).toBe(true);
    const durch = await urls(seite);
    expect(durch.erzeugt).toBeGreaterThan(200);
    expect(durch.erzeugt - durch.freigegeben).toBeLessThanOrEqual(200);

    // A new photo from the dialog replaces the row's.
    await rollen(seite, "anfang");
    const zeile = seite.getByRole("row").filter({ hasText: "F-0002" });
    await zeile.getByRole("button", { name: "Bearbeiten" }).click();
    const d = seite.getByRole("dialog", { name: "Artikel bearbeiten" });
    await d.getByRole("button", { name: "Foto ändern" }).waitFor();
    const vorher = await gespeichertesFoto(seite, 2);
    const neuesPng = await seite.evaluate(async () => {
      const leinwand = new OffscreenCanvas(24, 24);
      const ctx = leinwand.getContext("2d") as OffscreenCanvasRenderingContext2D;
      ctx.fillStyle = "#ff00aa";
      ctx.fillRect(0, 0, 24, 24);
      const blob = await leinwand.convertToBlob({ type: "image/png" });
      return [...new Uint8Array(await blob.arrayBuffer())];
    });
    await d.getByLabel("Foto-Datei").setInputFiles({
      name: "neu.png",
      mimeType: "image/png",
      buffer: Buffer.from(neuesPng),
    });
    await d.getByRole("button", { name: "Speichern" }).click();
    await d.waitFor({ state: "detached" });
    await expect.poll(async () => (await gespeichertesFoto(seite, 2)).typ).toBe("image/jpeg");
    expect((await gespeichertesFoto(seite, 2)).bytes).not.toEqual(vorher.bytes);
    await expect.poll(() => zeigtGespeichertesFoto(seite, 2)).toBe(true);
    expect(fehler).toEqual([]);
    await kontext.close();
  });

  it.each<[string, (seite: Page) => Promise<void>]>([
    [
      "aus der Zeile",
      (seite) =>
        seite
          .getByRole("row")
          .filter({ hasText: "F-0003" })
          .getByRole("button", { name: "Bearbeiten" })
          .click(),
    ],
    [
      "aus der Detailansicht",
      async (seite) => {
        await seite.getByRole("cell", { name: "F-0003" }).click();
        await seite
          .getByRole("dialog", { name: "Fotoartikel 3" })
          .getByRole("button", { name: "Bearbeiten" })
          .click();
      },
    ],
  ])(
    "behält das Foto, wenn der Artikeldialog ohne Fotoänderung speichert (%s)",
    async (_, oeffnen) => {
      const { kontext, seite, fehler } = await demoSeite(browser());
      await seeden(seite, "/artikel", SAAT);
      await fotosSpeichern(seite);
      await seite.reload();
      await expect.poll(() => zeigtGespeichertesFoto(seite, 3)).toBe(true);
      const vorher = await gespeichertesFoto(seite, 3);
      expect(vorher.bytes?.length).toBeGreaterThan(0);

      await oeffnen(seite);
      const d = seite.getByRole("dialog", { name: "Artikel bearbeiten" });
      await d.getByRole("button", { name: "Foto ändern" }).waitFor();
      await d.getByLabel("Name *").fill("Umbenannt");
      await d.getByRole("button", { name: "Speichern" }).click();
      await d.waitFor({ state: "detached" });
      await expect.poll(async () => (await gespeichertesFoto(seite, 3)).name).toBe("Umbenannt");
      expect(await gespeichertesFoto(seite, 3)).toEqual({ ...vorher, name: "Umbenannt" });
      await seite
        .getByRole("row")
        .filter({ hasText: "F-0003" })
        .getByRole("img", { name: "Umbenannt" })
        .waitFor();
      expect(fehler).toEqual([]);
      await kontext.close();
    },
  );
});
