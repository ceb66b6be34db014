"use client";
// `data-bereit` on <html>: "nein" as the server wrote the page, "ja" once React has hydrated it
// and nothing on it still holds (the working pages' access check). From then on, what is typed
// reaches the page's state and no autofocus or first render moves or empties a field. The
// program's own tests wait for it before they type; people just see a page that works.
import { useEffect } from "react";

let hydriert = false;
let halter = 0;

/** Whether the page has been hydrated: an element that mounts now was not on the screen before. */
export function istHydriert(): boolean {
  return hydriert;
}

function zeigen(): void {
  document.documentElement.dataset.bereit = hydriert && halter === 0 ? "ja" : "nein";
}

/** Placed last in the root layout: its effect runs after those of the page it follows. */
export function BereitMarke(): null {
  useEffect(() => {
    hydriert = true;
    zeigen();
  }, []);
  return null;
}

/** Keeps the page not ready while `haelt` is true, such as a page that waits for its access. */
export function useBereitHalten(haelt: boolean): void {
  useEffect(() => {
    if (!haelt) return;
    halter++;
    zeigen();
    return () => {
      halter--;
      zeigen();
    };
  }, [haelt]);
}
