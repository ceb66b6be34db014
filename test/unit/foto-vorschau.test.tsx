// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FotoVorschau } from "@/articles/FotoVorschau";
import { FOTO_PLATZ, gehalteneFotos } from "@/articles/fotoVorrat";
import { fotoMarke, type Dateiinhalt, type GespeicherteDatei } from "@/basis/datei";
import { artikelDatensatz } from "./fixtures/artikel";
import { frischeDb } from "./hilfen";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const JPEG = new Uint8Array([0xff, 0xd8, 0xff, 0xd9]);
let urls: Blob[] = [];
const wurzeln: ReturnType<typeof createRoot>[] = [];

beforeEach(() => {
  urls = [];
  // jsdom has no object URLs: each Blob handed over gets a numbered one.
  URL.createObjectURL = vi.fn((b: Blob) => `blob:test/${urls.push(b)}`);
  URL.revokeObjectURL = vi.fn();
});
afterEach(() => {
  for (const w of wurzeln.splice(0)) act(() => w.unmount());
});

function zeigen(bild: GespeicherteDatei | null, gross: boolean): HTMLElement {
  const el = document.createElement("div");
  const wurzel = createRoot(el);
  wurzeln.push(wurzel);
  act(() => wurzel.render(<FotoVorschau bild={bild} name="Rohr" gross={gross} />));
  return el;
}

/** jsdom's Blob has no arrayBuffer(); its FileReader reads it. */
function bytesVon(blob: Blob): Promise<number[]> {
  return new Promise((ok) => {
    const leser = new FileReader();
    leser.onload = () => ok([...new Uint8Array(leser.result as ArrayBuffer)]);
    leser.readAsArrayBuffer(blob);
  });
}

/** What the view shows: the photo, the small placeholder, or nothing. */
function gezeigt(el: HTMLElement): string {
  if (el.querySelector("img")) return "foto";
  return el.querySelector("svg") ? "platzhalter" : "nichts";
}

it.each<[string, () => GespeicherteDatei | null, boolean, string, string]>([
  [
    "stored content",
    () => ({ typ: "image/jpeg", bytes: JPEG.slice().buffer }),
    true,
    "foto",
    "platzhalter",
  ],
  [
    "a Blob of an earlier version",
    () => new Blob([JPEG], { type: "image/jpeg" }),
    true,
    "foto",
    "platzhalter",
  ],
  ["no photo", () => null, false, "platzhalter", "platzhalter"],
])("%s: small before and after a failed load", async (_fall, bild, mitUrl, vorher, nachher) => {
  const el = zeigen(bild(), false);
  expect(gezeigt(el)).toBe(vorher);
  if (mitUrl) {
    // The URL carries the photo's bytes and type, whichever form it was stored in.
    expect(urls).toHaveLength(1);
    expect(urls[0].type).toBe("image/jpeg");
    expect(await bytesVon(urls[0])).toEqual([...JPEG]);
  }
  // A stored file that is gone fails to load: the row shows its placeholder, not a broken image.
  act(() => el.querySelector("img")?.dispatchEvent(new Event("error")));
  expect(gezeigt(el)).toBe(nachher);
});

it("the large view shows nothing for a photo that cannot be loaded, and a new photo again", () => {
  const el = document.createElement("div");
  const wurzel = createRoot(el);
  wurzeln.push(wurzel);
  const erstes = new Blob([JPEG], { type: "image/jpeg" });
  act(() => wurzel.render(<FotoVorschau bild={erstes} name="Rohr" gross />));
  expect(gezeigt(el)).toBe("foto");
  act(() => el.querySelector("img")?.dispatchEvent(new Event("error")));
  expect(gezeigt(el)).toBe("nichts");
  const neues = { typ: "image/jpeg", bytes: JPEG.slice().buffer };
  act(() => wurzel.render(<FotoVorschau bild={neues} name="Rohr" gross />));
  expect(gezeigt(el)).toBe("foto");
});

describe("Fotos der Zeilen aus dem Vorrat", () => {
  function inhalt(saat: number): Dateiinhalt {
    return { typ: "image/jpeg", bytes: new Uint8Array([0xff, 0xd8, saat, 0xff, 0xd9]).buffer };
  }

  async function zeile(id: number, bild: Dateiinhalt | null) {
    const el = document.createElement("div");
    const wurzel = createRoot(el);
    act(() => wurzel.render(<FotoVorschau artikelId={id} bild={fotoMarke(bild)} name="Rohr" />));
    return { el, wurzel };
  }

  it("liest das Foto einmal, zeigt es wieder sofort und folgt einem neuen Foto", async () => {
    const d = frischeDb();
    await d.articles.bulkAdd([artikelDatensatz({ id: 1, bild: inhalt(1) })]);

    const erste = await zeile(1, inhalt(1));
    expect(gezeigt(erste.el)).toBe("platzhalter");
    await vi.waitFor(() => expect(gezeigt(erste.el)).toBe("foto"));
    expect(urls).toHaveLength(1);
    expect(await bytesVon(urls[0])).toEqual([0xff, 0xd8, 1, 0xff, 0xd9]);
    act(() => erste.wurzel.unmount());

    // Scrolled back: shown in the first frame, without another read.
    const wieder = await zeile(1, inhalt(1));
    expect(gezeigt(wieder.el)).toBe("foto");
    expect(urls).toHaveLength(1);

    await d.articles.update(1, { bild: inhalt(2) });
    act(() =>
      wieder.wurzel.render(<FotoVorschau artikelId={1} bild={fotoMarke(inhalt(2))} name="Rohr" />),
    );
    await vi.waitFor(() => expect(urls).toHaveLength(2));
    await vi.waitFor(() =>
      expect(wieder.el.querySelector("img")?.getAttribute("src")).toBe("blob:test/2"),
    );
    expect(await bytesVon(urls[1])).toEqual([0xff, 0xd8, 2, 0xff, 0xd9]);
    // The replaced photo's URL is let go once no row shows it.
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:test/1");
    act(() => wieder.wurzel.unmount());
  });

  it("hält nur eine begrenzte Zahl nicht gezeigter Fotos und gibt die übrigen frei", async () => {
    const d = frischeDb();
    const anzahl = FOTO_PLATZ + 30;
    await d.articles.bulkAdd(
      Array.from({ length: anzahl }, (_, i) =>
        artikelDatensatz({ id: i + 1, artikelnummer: `A-${i + 1}`, bild: inhalt(i % 250) }),
      ),
    );
    // Photos an earlier test left unshown go first.
    const vorher = gehalteneFotos();
    // Scrolling: a screenful of rows at a time, each shown and then left behind.
    for (let von = 1; von <= anzahl; von += 15) {
      const zeilen = await Promise.all(
        Array.from({ length: Math.min(15, anzahl - von + 1) }, (_, i) =>
          zeile(von + i, inhalt((von + i - 1) % 250)),
        ),
      );
      await vi.waitFor(() => zeilen.forEach((z) => expect(gezeigt(z.el)).toBe("foto")));
      for (const z of zeilen) act(() => z.wurzel.unmount());
    }
    expect(urls).toHaveLength(anzahl);
    expect(gehalteneFotos()).toBe(FOTO_PLATZ);
    const freigegeben = vi.mocked(URL.revokeObjectURL).mock.calls.map(([u]) => u);
    // Then the earliest shown.
    expect(freigegeben).toHaveLength(vorher + 30);
    expect(freigegeben.slice(vorher)).toEqual(
      Array.from({ length: 30 }, (_, i) => `blob:test/${i + 1}`),
    );
  });
});
