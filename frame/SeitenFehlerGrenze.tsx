"use client";
import { RotateCcw, TriangleAlert } from "lucide-react";
import Link from "next/link";
import { usePathname } from "next/navigation";
import type { ReactNode } from "react";
import { ErrorBoundary, type FallbackProps } from "react-error-boundary";
import { AppFehler, FEHLER_TEXTE, fehlerGrund, fehlerText } from "@/basis/fehler";
import { useDatenNeuer, useVerbindungVerloren } from "@/store/verbindung";

const VERBINDUNG_WEG = new AppFehler("datenbankNichtErreichbar");
const DATEN_NEUER = new AppFehler("datenbankNeuer");

/**
 * Catches what a page throws while it renders (a live query rethrows its failure there), so the
 * frame and its navigation stay. Another path starts the page afresh. A database connection the
 * browser closed, and data of a newer release that the open refused, show their message in place
 * of the page, whatever the page waits for.
 */
export function SeitenFehlerGrenze({ children }: { children: ReactNode }) {
  const pfad = usePathname();
  const verbindungWeg = useVerbindungVerloren();
  const datenNeuer = useDatenNeuer();
  if (verbindungWeg) return <SeitenFehler error={VERBINDUNG_WEG} resetErrorBoundary={neuLaden} />;
  if (datenNeuer) return <SeitenFehler error={DATEN_NEUER} resetErrorBoundary={neuLaden} />;
  return (
    <ErrorBoundary FallbackComponent={SeitenFehler} resetKeys={[pfad]}>
      {children}
    </ErrorBoundary>
  );
}

// A database that failed beneath the page comes back with a fresh page load: a new connection,
// and no cache or live query that still holds the failure.
function neuLaden() {
  window.location.reload();
}

function SeitenFehler({ error, resetErrorBoundary }: FallbackProps) {
  const datenbank = fehlerGrund(error) === "datenbankNichtErreichbar";
  return (
    <div role="alert" className="card mx-auto mt-8 max-w-lg p-6">
      <h1 className="mb-2 flex items-center gap-2 text-lg font-bold text-bad">
        <TriangleAlert size={20} aria-hidden />
        {FEHLER_TEXTE.seiteNichtAngezeigt}
      </h1>
      <p className="mb-5 text-sm text-mut">{fehlerText(error)}</p>
      <div className="flex flex-wrap gap-2">
        <button
          type="button"
          className="btn btn-acc"
          onClick={() => (datenbank ? neuLaden() : resetErrorBoundary())}
        >
          <RotateCcw size={15} aria-hidden /> Erneut versuchen
        </button>
        {datenbank ? (
          // A full load, for the same reason.
          <a href="/dashboard" className="btn">
            Zum Dashboard
          </a>
        ) : (
          // Resets too, for the dashboard itself, whose path does not change.
          <Link href="/dashboard" className="btn" onClick={() => resetErrorBoundary()}>
            Zum Dashboard
          </Link>
        )}
      </div>
    </div>
  );
}
