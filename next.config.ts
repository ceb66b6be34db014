import type { NextConfig } from "next";
import { konfigFehler, konfig } from "./basis/konfig";

// Build-time configuration: the values reach the pages through basis/konfig.ts.
const KONFIG_VARIABLEN = [
  "NORVELTA_BETREIBER_EMAIL",
  "NORVELTA_WEBSEITE_URL",
  "NORVELTA_BETREIBER_NAME",
  "NORVELTA_BETREIBER_ANSCHRIFT",
  "NORVELTA_TOKEN_SALZ",
  "NORVELTA_KI_SCHLUESSEL_PREFIX",
  "NORVELTA_KI_KONSOLE_URL",
] as const;

// A malformed value would end up in every page head, the sitemap and the contact links.
const fehler = konfigFehler(konfig);
if (fehler.length > 0) {
  throw new Error(`Der Build wurde abgebrochen:\n- ${fehler.join("\n- ")}`);
}

const nextConfig: NextConfig = {
  output: "export",
  trailingSlash: false,
  images: { unoptimized: true },
  reactStrictMode: true,
  poweredByHeader: false,
  env: Object.fromEntries(KONFIG_VARIABLEN.map((n) => [n, process.env[n] ?? ""])),
};

export default nextConfig;
