"use client";
import { LoaderCircle } from "lucide-react";
import { useEffect } from "react";
import { aktivesKonto, kontoAbmelden } from "@/accounts/konten";
import { demoStarten } from "@/frame/demoFlag";

function uebergeben(): void {
  try {
    // A signed-in user keeps working on the own data; demo mode is only for visitors. An
    // active id that names no account would still choose that account's database, so it
    // goes first.
    if (!aktivesKonto()) {
      kontoAbmelden();
      demoStarten();
    }
  } catch (e) {
    // Without storage there is no identity to keep; the dashboard's guard sends to the login.
    console.error("Demo-Modus konnte nicht gespeichert werden:", e);
  }
  // A full page load, so the next page binds the identity and opens its database.
  location.assign("/dashboard");
}

/** Turns demo mode on for a visitor without an account and hands over to the dashboard. */
export function DemoSeite() {
  useEffect(() => {
    uebergeben();
    // A page restored from the back-forward cache runs no effect again; it hands over too.
    const beiRueckkehr = (e: PageTransitionEvent) => {
      if (e.persisted) uebergeben();
    };
    window.addEventListener("pageshow", beiRueckkehr);
    return () => window.removeEventListener("pageshow", beiRueckkehr);
  }, []);

  return (
    <div className="flex min-h-screen items-center justify-center">
      <p className="text-sm text-mut">
        <LoaderCircle size={16} className="inline animate-spin align-[-3px]" />
        {" Demo wird gestartet …"}
      </p>
    </div>
  );
}
