import type { Metadata, Viewport } from "next";
import type { ReactNode } from "react";
import { BereitMarke } from "@/frame/bereit";
import { THEME_SKRIPT } from "@/frame/theme";
import { konfig } from "@/basis/konfig";
import "@/styles/globals.css";
import { PRODUKT_TITEL, THEME_FARBE } from "./seitenDateien";

const KURZBESCHREIBUNG =
  "Lagerverwaltung mit KI-Team, Inventur, Barcode-Scanner, 3D-Lagerplan und Cloud-Sicherung.";
const SYMBOL_512 = `${konfig.webseiteUrl}/icon-512.png`;

export const viewport: Viewport = {
  width: "device-width",
  initialScale: 1,
  viewportFit: "cover",
  themeColor: THEME_FARBE,
};

// Shared by every page; routes set only their title. Open Graph and card entries are inherited
// unchanged, so they name the product on every route.
export const metadata: Metadata = {
  title: PRODUKT_TITEL,
  description:
    "Die Lagerverwaltung mit KI-Team, Inventur, Barcode-Scanner, 3D-Lagerplan und Cloud-Sicherung – gemacht für Werkstatt, Handwerk und kleine Betriebe.",
  applicationName: "Norvelta",
  manifest: "/manifest.webmanifest",
  appleWebApp: { capable: true, title: "Norvelta", statusBarStyle: "black-translucent" },
  openGraph: {
    title: PRODUKT_TITEL,
    description: KURZBESCHREIBUNG,
    url: konfig.webseiteUrl,
    siteName: "Norvelta",
    locale: "de_DE",
    images: [{ url: SYMBOL_512, width: 512, height: 512, alt: "Norvelta" }],
    type: "website",
  },
  twitter: {
    card: "summary",
    title: PRODUKT_TITEL,
    description: KURZBESCHREIBUNG,
    images: [SYMBOL_512],
  },
  icons: {
    icon: [
      { url: "/icon-192.png", sizes: "192x192", type: "image/png" },
      { url: "/icon-512.png", sizes: "512x512", type: "image/png" },
    ],
    apple: "/icon-192.png",
  },
};

export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    // The theme script sets data-theme before hydration; that is not a mismatch. data-bereit
    // turns to "ja" once the page is hydrated (frame/bereit.ts).
    <html lang="de" data-bereit="nein" suppressHydrationWarning>
      <body className="bg-bg0 text-ink antialiased">
        <script dangerouslySetInnerHTML={{ __html: THEME_SKRIPT }} />
        {children}
        <BereitMarke />
      </body>
    </html>
  );
}
