// Content of the site files that the build writes beside the pages: web manifest, robots file
// and sitemap. The framework turns these records into the files' text.
import type { MetadataRoute } from "next";

export const PRODUKT_TITEL = "Norvelta – Lager & Inventur mit KI";
export const THEME_FARBE = "#0a0e14";

/** Keys in the order the manifest lists them. */
export function manifestDaten(): MetadataRoute.Manifest {
  return {
    name: "Norvelta – Lager & Inventur",
    short_name: "Norvelta",
    description:
      "Lagerverwaltung mit Sektionen, Artikelnummern, Buchungen, Inventur, Barcode-Scanner und KI-Assistent.",
    id: "/dashboard",
    start_url: "/dashboard",
    scope: "/",
    lang: "de",
    display: "standalone",
    orientation: "any",
    background_color: THEME_FARBE,
    theme_color: THEME_FARBE,
    icons: [
      { src: "/icon-192.png", sizes: "192x192", type: "image/png" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png", purpose: "any" },
      { src: "/icon-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
  };
}

export function robotsDaten(webseiteUrl: string): MetadataRoute.Robots {
  return {
    rules: { userAgent: "*", allow: "/", disallow: "/api/" },
    sitemap: `${webseiteUrl}/sitemap.xml`,
  };
}

/** The public pages; no modification date, so the file stays the same from build to build. */
export const SITEMAP_SEITEN = [
  { pfad: "/", changeFrequency: "weekly", priority: 1 },
  { pfad: "/demo", changeFrequency: "monthly", priority: 0.8 },
  { pfad: "/registrieren", changeFrequency: "monthly", priority: 0.7 },
  { pfad: "/impressum", changeFrequency: "yearly", priority: 0.2 },
  { pfad: "/datenschutz", changeFrequency: "yearly", priority: 0.2 },
] as const;

export function sitemapDaten(webseiteUrl: string): MetadataRoute.Sitemap {
  return SITEMAP_SEITEN.map(({ pfad, changeFrequency, priority }) => ({
    url: webseiteUrl + pfad,
    changeFrequency,
    priority,
  }));
}
