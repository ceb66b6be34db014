"use client";
import { FlaskConical, X } from "lucide-react";
import Link from "next/link";
import { useEffect, useState } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { demoBeenden, demoBeimStartFuellen, istDemo } from "@/frame/demoModus";

export function DemoBanner() {
  const [zeigen, setZeigen] = useState(false);

  // Decided once per mount: both buttons end the page or leave the working pages.
  useEffect(() => {
    if (!istDemo() || aktivesKonto()) return;
    setZeigen(true);
    // The user sees nothing of a failed fill; the records written so far stay.
    demoBeimStartFuellen()?.catch((e: unknown) =>
      console.error("Beispieldaten konnten nicht geladen werden:", e),
    );
  }, []);

  if (!zeigen) return null;
  return (
    <div className="mb-5 flex flex-wrap items-center gap-3 rounded-xl border border-acc/40 bg-acc/10 px-4 py-3">
      <span className="flex items-center gap-2 font-semibold text-acc">
        <FlaskConical size={16} />
        Demo-Modus
      </span>
      <span className="min-w-0 flex-1 text-sm text-mut">
        Probieren Sie alles aus – das ist ein Beispiel-Lager. Für Ihre echten Daten legen Sie in
        einer Minute ein kostenloses Konto an.
      </span>
      <Link href="/registrieren" className="btn btn-acc" onClick={() => demoBeenden()}>
        Kostenlos registrieren
      </Link>
      <button
        type="button"
        className="btn-icon"
        title="Demo verlassen (zurück zur Startseite)"
        aria-label="Demo verlassen (zurück zur Startseite)"
        onClick={() => {
          demoBeenden();
          location.assign("/");
        }}
      >
        <X size={15} />
      </button>
    </div>
  );
}
