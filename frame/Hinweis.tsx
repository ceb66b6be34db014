"use client";
import { useSyncExternalStore } from "react";

export const HINWEIS_DAUER_MS = 4000;

/**
 * The notice, fixed in the window's view above the page: the button that started the job may
 * sit far down a long page, and a line put into the page's flow would push everything below
 * it down and back again.
 */
export function HinweisAnzeige({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    // Clear of the sidebar from 48rem on; the window's own download notice sits centred.
    <div className="pointer-events-none fixed right-4 bottom-4 left-4 z-[60] flex justify-end md:left-64">
      {/* The tinted box lies on an opaque one: the page must not show through the text. */}
      <div className="pointer-events-auto max-w-md rounded-lg bg-bg1 shadow-lg">
        <div
          role="status"
          className="rounded-lg border border-ok/40 bg-ok/10 px-4 py-2 text-sm text-ok"
        >
          {text}
        </div>
      </div>
    </div>
  );
}

// The notice of the program's long jobs: it outlives the page that started the job, which may
// have been left or replaced by the notice that the data are being replaced.
let programmHinweis: string | null = null;
const programmHoerer = new Set<() => void>();

function programmHinweisSetzen(text: string | null): void {
  programmHinweis = text;
  for (const h of programmHoerer) h();
}

/** Shows `text` as the program's notice, whichever page stands when it comes. */
export function hinweisZeigen(text: string): void {
  programmHinweisSetzen(text);
  setTimeout(() => programmHinweisSetzen(null), HINWEIS_DAUER_MS);
}

/**
 * The short notice after a job: the text standing now and the function that shows one. Every
 * notice starts its own timer; a timer clears whatever notice stands at its end. One for the
 * program: the frame shows it (`ProgrammHinweis`), whichever page stands.
 */
export function useHinweis(): [string | null, (text: string) => void] {
  const text = useSyncExternalStore(
    (h) => {
      programmHoerer.add(h);
      return () => void programmHoerer.delete(h);
    },
    () => programmHinweis,
    () => null,
  );
  return [text, hinweisZeigen];
}

/** The program's notice; mounted once by the frame of the working pages. */
export function ProgrammHinweis() {
  return <HinweisAnzeige text={useHinweis()[0]} />;
}
