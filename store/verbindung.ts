// Whether the page load still has its database, for the frame.
import { useSyncExternalStore } from "react";
import { istVerbindungVerloren, verbindungVerlorenAbonnieren } from "./db";

/** True once the browser has closed a database connection of this page load. */
export function useVerbindungVerloren(): boolean {
  return useSyncExternalStore(verbindungVerlorenAbonnieren, istVerbindungVerloren, () => false);
}
