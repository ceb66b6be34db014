// Reads a page needs for its first paint, started when its module loads: before the frame
// has hydrated and the page mounted, so that the database works meanwhile.
import { artikelVorlesen } from "@/store/artikelCache";
import { istZugelassen } from "./Zugangsschutz";

/** Runs `vorlesen`, a page's early reads, in the browser only. */
export function fuerSeiteVorlesen(vorlesen: () => void): void {
  // Never before the guard would admit the page: no database is opened for a visitor.
  if (typeof window === "undefined" || !istZugelassen()) return;
  vorlesen();
}

/** Starts reading the articles for a page that lists or counts them. */
export function artikelFuerSeiteVorlesen(): void {
  fuerSeiteVorlesen(artikelVorlesen);
}
