// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { BILD_FEHLER, BILD_UNLESBAR, bildVerkleinern, zielGroesse } from "@/articles/bild";
import { blobZuDataUrl, dataUrlZuBlob, KEINE_DATA_URL } from "@/basis/dataUrl";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("zielGroesse", () => {
  it.each([
    [4000, 3000, 800, 800, 600],
    [600, 400, 800, 600, 400],
    [5000, 2, 800, 800, 1],
    [300, 1200, 400, 100, 400],
    [801, 801, 800, 800, 800],
  ])("%i x %i within %i gives %i x %i", (b, h, max, zb, zh) => {
    expect(zielGroesse(b, h, max)).toEqual({ breite: zb, hoehe: zh });
  });
});

describe("data URLs", () => {
  it("turns content into a data URL and back with type and bytes intact", async () => {
    const bytes = new Uint8Array([0, 1, 2, 250, 255, 10, 13]);
    const url = await blobZuDataUrl(new Blob([bytes], { type: "image/png" }));
    expect(url).toBe("data:image/png;base64,AAEC+v8KDQ==");
    const zurueck = await dataUrlZuBlob(url);
    expect(zurueck.type).toBe("image/png");
    expect(new Uint8Array(await zurueck.arrayBuffer())).toEqual(bytes);
  });

  it.each(["https://example.org/foto.jpg", "/api/sync", "blob:x", ""])(
    "refuses %j without fetching it",
    async (text) => {
      const abruf = vi.fn();
      vi.stubGlobal("fetch", abruf);
      await expect(dataUrlZuBlob(text)).rejects.toThrow(KEINE_DATA_URL);
      expect(abruf).not.toHaveBeenCalled();
    },
  );

  it("rejects a data URL that cannot be fetched", async () => {
    await expect(dataUrlZuBlob("data:image/png;base64")).rejects.toThrow();
  });
});

describe("bildVerkleinern", () => {
  function leinwandAttrappe(blob: Blob | null) {
    const aufrufe: string[] = [];
    const ctx = {
      fillStyle: "",
      fillRect: (...a: number[]) => aufrufe.push(`fill ${ctx.fillStyle} ${a.join(" ")}`),
      drawImage: (_b: unknown, ...a: number[]) => aufrufe.push(`draw ${a.join(" ")}`),
    };
    const canvas = {
      width: 0,
      height: 0,
      getContext: () => ctx,
      toBlob: (cb: (b: Blob | null) => void, typ: string, q: number) => {
        aufrufe.push(`encode ${typ} ${q} ${canvas.width}x${canvas.height}`);
        cb(blob);
      },
    };
    const echt = document.createElement.bind(document);
    vi.spyOn(document, "createElement").mockImplementation(((tag: string) =>
      tag === "canvas" ? canvas : echt(tag)) as typeof document.createElement);
    return aufrufe;
  }

  it("fills white before drawing, scales down and encodes JPEG 0.85", async () => {
    const close = vi.fn();
    vi.stubGlobal("createImageBitmap", async () => ({ width: 4000, height: 3000, close }));
    const jpeg = new Blob(["j"], { type: "image/jpeg" });
    const aufrufe = leinwandAttrappe(jpeg);
    expect(await bildVerkleinern(new Blob(["png"]))).toBe(jpeg);
    expect(aufrufe).toEqual([
      "fill #ffffff 0 0 800 600",
      "draw 0 0 800 600",
      "encode image/jpeg 0.85 800x600",
    ]);
    expect(close).toHaveBeenCalled();
  });

  it("passes the longest side for the logo", async () => {
    vi.stubGlobal("createImageBitmap", async () => ({ width: 1000, height: 500, close() {} }));
    const aufrufe = leinwandAttrappe(new Blob(["j"]));
    await bildVerkleinern(new Blob(["x"]), 400);
    expect(aufrufe.at(-1)).toBe("encode image/jpeg 0.85 400x200");
  });

  it("rejects an undecodable file with a German message", async () => {
    vi.stubGlobal("createImageBitmap", async () => {
      throw new DOMException("The source image could not be decoded.", "InvalidStateError");
    });
    await expect(bildVerkleinern(new Blob(["kein Bild"]))).rejects.toThrow(BILD_UNLESBAR);
  });

  it("rejects when the encoder gives no Blob", async () => {
    vi.stubGlobal("createImageBitmap", async () => ({ width: 10, height: 10, close() {} }));
    leinwandAttrappe(null);
    await expect(bildVerkleinern(new Blob(["x"]))).rejects.toThrow(BILD_FEHLER);
  });
});
