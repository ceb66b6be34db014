// Whether the page load still has its database, for the frame.
import { useSyncExternalStore } from "react";
import { istVerbindungVerloren, sindDatenNeuer, verbindungVerlorenAbonnieren } from "./db";

/** True once the browser has closed a database connection of this page load. */
export function useVerbindungVerloren(): boolean {
  return useSyncExternalStore(verbindungVerlorenAbonnieren, istVerbindungVerloren, () => false);
}

/** True once an open of this page load refused data written by a newer release. */
export function useDatenNeuer(): boolean {
  return useSyncExternalStore(verbindungVerlorenAbonnieren, sindDatenNeuer, () => false);
}
