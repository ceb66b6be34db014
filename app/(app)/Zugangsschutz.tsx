"use client";
import { usePathname, useRouter } from "next/navigation";
import { useEffect, useState, type ReactNode } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { useBereitHalten } from "@/frame/bereit";
import { istDemo } from "@/frame/demoModus";
import { ANMELDE_ZIEL, istOffenerPfad } from "@/frame/navigation";

/** Whether this device may open the working pages: an active account or demo mode. */
export function istZugelassen(): boolean {
  return aktivesKonto() !== null || istDemo();
}

/** Shows a working page only with an active account or in demo mode; legal pages are open. */
export function Zugangsschutz({ children }: { children: ReactNode }) {
  const pfad = usePathname();
  const router = useRouter();
  const [zugelassen, setZugelassen] = useState(false);
  const offen = istOffenerPfad(pfad);
  const zeigt = offen || zugelassen;
  useBereitHalten(!zeigt);

  // Runs on every path change, so a logout in another window is noticed at the next click.
  useEffect(() => {
    if (istZugelassen()) setZugelassen(true);
    else if (!offen) router.replace(ANMELDE_ZIEL);
  }, [pfad, offen, router]);

  return zeigt ? <>{children}</> : null;
}
