"use client";
import { useEffect, useState } from "react";

/**
 * A counter that moves on at the next local midnight and whenever the window becomes visible
 * again, so that a page left open overnight does not keep yesterday's figures.
 */
export function useTagesTakt(): number {
  const [takt, setTakt] = useState(0);
  useEffect(() => {
    const weiter = () => setTakt((t) => t + 1);
    const jetzt = new Date();
    const mitternacht = new Date(jetzt.getFullYear(), jetzt.getMonth(), jetzt.getDate() + 1);
    const timer = setTimeout(weiter, mitternacht.getTime() - jetzt.getTime() + 1);
    const sichtbar = () => {
      if (document.visibilityState === "visible") weiter();
    };
    document.addEventListener("visibilitychange", sichtbar);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", sichtbar);
    };
  }, [takt]);
  return takt;
}
