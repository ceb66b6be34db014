"use client";
// Hand-over between pages by the address's parameters: `q` (search text), `neu` (open the create
// dialog) and `scan` (open the scanner). A page reads them when it mounts. An in-app move to the
// page that is already open changes the address without mounting it again, so the quick search
// announces its moves here and the open target page takes the new parameters as well.
import { useEffect, useState } from "react";

export interface Uebergabe {
  /** The search text; `null` when the address has none. */
  q: string | null;
  neu: boolean;
  scan: boolean;
  /** Every parameter, for the ones a single page knows (`s`, `kritisch`). */
  param: URLSearchParams;
}

/** `neu` and `scan` count when present with a non-empty value; the senders put "1". */
export function uebergabeAus(param: URLSearchParams): Uebergabe {
  return {
    q: param.get("q"),
    neu: Boolean(param.get("neu")),
    scan: Boolean(param.get("scan")),
    param,
  };
}

type Hoerer = (ziel: URL) => void;
const hoerer = new Set<Hoerer>();

/** Tells the open page about an in-app move to `href`, which the caller has started. */
export function uebergabeMelden(href: string): void {
  const ziel = new URL(href, window.location.href);
  for (const h of [...hoerer]) h(ziel);
}

/**
 * The hand-over of the page at `route`: `null` until mounted, then the parameters the page was
 * opened with, replaced by a new value for every later move to this page while it stays open.
 */
export function useUebergabe(route: string): Uebergabe | null {
  const [stand, setStand] = useState<Uebergabe | null>(null);
  useEffect(() => {
    // Read after mounting: the static export has no server to hand the parameters over.
    setStand(uebergabeAus(new URLSearchParams(window.location.search)));
    const h: Hoerer = (ziel) => {
      if (ziel.pathname.replace(/\/$/, "") === route) setStand(uebergabeAus(ziel.searchParams));
    };
    hoerer.add(h);
    return () => {
      hoerer.delete(h);
    };
  }, [route]);
  return stand;
}

/**
 * Calls `anwenden` when `u` is replaced by a later hand-over, while rendering, so the page shows
 * the new search and dialog in the same pass. The first value is the page's to read itself
 * (as the initial state); `anwenden` may only set state of the calling component.
 */
export function useUebergabeAnwenden(u: Uebergabe, anwenden: (u: Uebergabe) => void): void {
  const [gesehen, setGesehen] = useState(u);
  if (u !== gesehen) {
    setGesehen(u);
    anwenden(u);
  }
}
