"use client";
import type { ReactNode } from "react";
import { Blitzsuche } from "@/frame/Blitzsuche";
import { ProgrammHinweis } from "@/frame/Hinweis";
import { DatenErsetzung } from "./DatenErsetzung";
import { DemoBanner } from "./DemoBanner";
import { SeitenFehlerGrenze } from "@/frame/SeitenFehlerGrenze";
import { Seitenleiste } from "./Seitenleiste";
import { SyncKonfliktBanner } from "./SyncKonfliktBanner";
import { Zugangsschutz } from "./Zugangsschutz";

/** Frame of the working pages. Nothing inside the guard mounts before the page is admitted. */
export function AppRahmen({ children }: { children: ReactNode }) {
  return (
    <div className="min-h-screen md:flex">
      <Seitenleiste />
      <div className="min-w-0 flex-1 px-4 py-6 md:p-8">
        <div className="mx-auto max-w-[1100px]">
          <Zugangsschutz>
            <DemoBanner />
            <SyncKonfliktBanner />
            <Blitzsuche />
            <DatenErsetzung>
              <SeitenFehlerGrenze>{children}</SeitenFehlerGrenze>
            </DatenErsetzung>
          </Zugangsschutz>
          <ProgrammHinweis />
        </div>
      </div>
    </div>
  );
}
