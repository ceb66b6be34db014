"use client";
import { useEffect } from "react";

let offene = 0;
let vorher: { overflow: string; paddingRight: string } | null = null;

/**
 * While `aktiv`, the page behind a dialog keeps still: the wheel, keys and touch over the
 * backdrop scroll nothing. Dialogs may stack; the page scrolls again when the last one closes.
 * The width the page's scrollbar took is kept as padding, so nothing beside it shifts.
 */
export function useSeitenSperre(aktiv = true): void {
  useEffect(() => {
    if (!aktiv) return;
    const html = document.documentElement;
    if (offene++ === 0) {
      vorher = { overflow: html.style.overflow, paddingRight: html.style.paddingRight };
      const leiste = window.innerWidth - html.clientWidth;
      html.style.overflow = "hidden";
      if (leiste > 0) html.style.paddingRight = `${leiste}px`;
    }
    return () => {
      if (--offene === 0 && vorher) {
        html.style.overflow = vorher.overflow;
        html.style.paddingRight = vorher.paddingRight;
        vorher = null;
      }
    };
  }, [aktiv]);
}
