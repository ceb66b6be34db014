"use client";
import { RotateCcw, TriangleAlert } from "lucide-react";
import Link from "next/link";
import { usePathname } from "next/navigation";
import type { ReactNode } from "react";
import { ErrorBoundary, type FallbackProps } from "react-error-boundary";
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";

/**
 * Catches what a page throws while it renders (a live query rethrows its failure there), so the
 * frame and its navigation stay. Another path starts the page afresh.
 */
export function SeitenFehlerGrenze({ children }: { children: ReactNode }) {
  const pfad = usePathname();
  return (
    <ErrorBoundary FallbackComponent={SeitenFehler} resetKeys={[pfad]}>
      {children}
    </ErrorBoundary>
  );
}

function SeitenFehler({ error, resetErrorBoundary }: FallbackProps) {
  return (
    <div role="alert" className="card mx-auto mt-8 max-w-lg p-6">
      <h1 className="mb-2 flex items-center gap-2 text-lg font-bold text-bad">
        <TriangleAlert size={20} aria-hidden />
        {FEHLER_TEXTE.seiteNichtAngezeigt}
      </h1>
      <p className="mb-5 text-sm text-mut">{fehlerText(error)}</p>
      <div className="flex flex-wrap gap-2">
        <button type="button" className="btn btn-acc" onClick={() => resetErrorBoundary()}>
          <RotateCcw size={15} aria-hidden /> Erneut versuchen
        </button>
        {/* Resets too, for the dashboard itself, whose path does not change. */}
        <Link href="/dashboard" className="btn" onClick={() => resetErrorBoundary()}>
          Zum Dashboard
        </Link>
      </div>
    </div>
  );
}
