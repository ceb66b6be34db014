import type { Metadata } from "next";
import type { ReactNode } from "react";
import { THEME_SKRIPT } from "@/frame/theme";
import "@/styles/globals.css";

export const metadata: Metadata = {
  title: "Norvelta",
  description: "Lager und Inventur für Handwerk und Werkstatt",
};

export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    // The theme script sets data-theme before hydration; that is not a mismatch.
    <html lang="de" suppressHydrationWarning>
      <body className="bg-bg0 text-ink antialiased">
        <script dangerouslySetInnerHTML={{ __html: THEME_SKRIPT }} />
        {children}
      </body>
    </html>
  );
}
