import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";
// The framework's own writer of the metadata route files, as the build runs it.
import { resolveRouteData } from "next/dist/build/webpack/loaders/metadata/resolve-route-data";
import { afterEach, describe, expect, it, vi } from "vitest";
import { manifestDaten, robotsDaten, sitemapDaten } from "@/app/seitenDateien";
import { konfigFehler } from "@/basis/konfig";
// @ts-expect-error plain ES module without types
import { iconsErzeugen } from "../../tools/icons.mjs";

describe("Site-Dateien", () => {
  it("schreibt die Robots-Datei mit der Site-Adresse und abschließendem Zeilenende", () => {
    expect(resolveRouteData(robotsDaten("https://x.example"), "robots")).toBe(
      "User-Agent: *\nAllow: /\nDisallow: /api/\n\nSitemap: https://x.example/sitemap.xml\n",
    );
  });

  it("listet genau die fünf öffentlichen Seiten in der Sitemap, jedes Element auf eigener Zeile", () => {
    const url = (pfad: string, freq: string, prio: string) =>
      `<url>\n<loc>https://x.example${pfad}</loc>\n<changefreq>${freq}</changefreq>\n<priority>${prio}</priority>\n</url>\n`;
    expect(resolveRouteData(sitemapDaten("https://x.example"), "sitemap")).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        '<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">\n' +
        url("/", "weekly", "1") +
        url("/demo", "monthly", "0.8") +
        url("/registrieren", "monthly", "0.7") +
        url("/impressum", "yearly", "0.2") +
        url("/datenschutz", "yearly", "0.2") +
        "</urlset>\n",
    );
  });

  it("hält die Schlüssel des Manifests in ihrer Reihenfolge", () => {
    const text = resolveRouteData(manifestDaten(), "manifest");
    expect(Object.keys(JSON.parse(text))).toEqual([
      "name",
      "short_name",
      "description",
      "id",
      "start_url",
      "scope",
      "lang",
      "display",
      "orientation",
      "background_color",
      "theme_color",
      "icons",
    ]);
    expect(JSON.parse(text).icons).toEqual([
      { src: "/icon-192.png", sizes: "192x192", type: "image/png" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png", purpose: "any" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ]);
  });
});

/** Width, height, colour type and the first pixel's RGBA of a non-interlaced 8-bit PNG. */
function pngLesen(png: Buffer) {
  expect(png.subarray(0, 8)).toEqual(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
  const idat: Buffer[] = [];
  let kopf = { breite: 0, hoehe: 0, tiefe: 0, farbtyp: 0 };
  for (let pos = 8; pos < png.length;) {
    const laenge = png.readUInt32BE(pos);
    const art = png.toString("latin1", pos + 4, pos + 8);
    const daten = png.subarray(pos + 8, pos + 8 + laenge);
    if (art === "IHDR") {
      kopf = {
        breite: daten.readUInt32BE(0),
        hoehe: daten.readUInt32BE(4),
        tiefe: daten[8],
        farbtyp: daten[9],
      };
    }
    if (art === "IDAT") idat.push(daten);
    pos += 12 + laenge;
  }
  // Every filter leaves the first pixel of the first row as it is (no left or upper
  // neighbour), so its bytes follow the row's filter byte unchanged.
  const roh = inflateSync(Buffer.concat(idat));
  return { ...kopf, ersterPixel: [...roh.subarray(1, 5)] };
}

describe("Icons", () => {
  let ordner: string | undefined;
  afterEach(async () => {
    if (ordner) await rm(ordner, { recursive: true, force: true });
  });

  it("zeichnet beide PNG in ihrer Größe mit Alphakanal, die Ecken durchsichtig", async () => {
    ordner = await mkdtemp(join(tmpdir(), "norvelta-icons-"));
    const pfade: string[] = await iconsErzeugen("public/icon.svg", ordner);
    const bilder = await Promise.all(pfade.map(async (p) => pngLesen(await readFile(p))));
    expect(bilder).toEqual([
      { breite: 192, hoehe: 192, tiefe: 8, farbtyp: 6, ersterPixel: [0, 0, 0, 0] },
      { breite: 512, hoehe: 512, tiefe: 8, farbtyp: 6, ersterPixel: [0, 0, 0, 0] },
    ]);
  });
});

describe("Build-Werte", () => {
  const gut = {
    webseiteUrl: "https://x.example",
    betreiberEmail: "betreiber@x.example",
    betreiberAnschrift: ["Musterstraße 1", "12345 Beispielstadt", "Deutschland"],
  };

  it.each([
    ["https://x.example/", "NORVELTA_WEBSEITE_URL"],
    ["x.example", "NORVELTA_WEBSEITE_URL"],
    ["/shop", "NORVELTA_WEBSEITE_URL"],
    ["ftp://x.example", "NORVELTA_WEBSEITE_URL"],
    ["https://x.example?a=1", "NORVELTA_WEBSEITE_URL"],
  ])("weist die Site-Adresse %s ab", (webseiteUrl, variable) => {
    const fehler = konfigFehler({ ...gut, webseiteUrl });
    expect(fehler).toHaveLength(1);
    expect(fehler[0]).toContain(variable);
    expect(fehler[0]).toContain(`„${webseiteUrl}"`);
  });

  it.each([
    "Max <max@x.example>",
    "mailto:max@x.example",
    "max@x.example?cc=y@z.example",
    "max@localhost",
    "max x@x.example",
  ])("weist die Betreiber-Adresse %s ab", (betreiberEmail) => {
    const fehler = konfigFehler({ ...gut, betreiberEmail });
    expect(fehler).toEqual([expect.stringContaining("NORVELTA_BETREIBER_EMAIL")]);
  });

  it.each([[["Musterstraße 1", "12345 Beispielstadt"]], [["Musterstraße 1", "", "Deutschland"]]])(
    "verlangt drei Zeilen Anschrift: %j",
    (betreiberAnschrift) => {
      expect(konfigFehler({ ...gut, betreiberAnschrift })).toEqual([
        expect.stringContaining("NORVELTA_BETREIBER_ANSCHRIFT"),
      ]);
    },
  );

  it.each([
    ["https://x.example", "a.b+c@mail-x.example"],
    ["http://127.0.0.1:3000", "x@y.de"],
    ["https://x.example/lager", "x@y.de"],
  ])("nimmt %s mit %s an", (webseiteUrl, betreiberEmail) => {
    expect(konfigFehler({ ...gut, webseiteUrl, betreiberEmail })).toEqual([]);
  });

  describe("beim Laden der Build-Konfiguration", () => {
    afterEach(() => {
      vi.unstubAllEnvs();
      vi.resetModules();
    });

    it('bricht mit einer klaren Meldung ab, wenn die Site-Adresse auf „/" endet', async () => {
      vi.stubEnv("NORVELTA_WEBSEITE_URL", "https://x.example/");
      vi.resetModules();
      await expect(import("@/next.config")).rejects.toThrow(
        /Der Build wurde abgebrochen:\n- NORVELTA_WEBSEITE_URL muss eine absolute Adresse/,
      );
    });

    it("übergibt gültige Werte an die Seiten", async () => {
      vi.stubEnv("NORVELTA_WEBSEITE_URL", "https://x.example");
      vi.resetModules();
      const { default: config } = await import("@/next.config");
      expect(config.env?.NORVELTA_WEBSEITE_URL).toBe("https://x.example");
    });
  });
});
