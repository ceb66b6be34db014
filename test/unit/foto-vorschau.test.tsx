// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { FotoVorschau } from "@/articles/FotoVorschau";
import type { GespeicherteDatei } from "@/basis/datei";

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
