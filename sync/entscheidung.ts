// The sync step's judgement as plain functions: the fingerprint of a data set, whether the cloud
// copy is newer, and what to do about the two.
import type { FingerabdruckDaten } from "@/store/fingerabdruck";

/** Eleven numbers joined by ":"; an empty data set gives eleven zeros. */
export function fingerabdruckText(d: FingerabdruckDaten): string {
  return [
    d.sektionen,
    d.artikel,
    d.bewegungen,
    d.inventuren,
    d.artikelNeueste,
    d.auftraege,
    d.auftraegeNeueste,
    d.kunden,
    d.werkzeuge,
    d.werkzeugeNeueste,
    d.verleihe,
  ].join(":");
}

/** No sections, articles, movements or finished counts, whatever the other tables hold. */
export function istLeer(fingerabdruck: string): boolean {
  return fingerabdruck
    .split(":")
    .slice(0, 4)
    .every((f) => f === "0");
}

/** Fields 6 to 11: orders, customers, tools and lending records. */
function rest(fingerabdruck: string): string[] {
  return fingerabdruck.split(":").slice(5);
}

/**
 * A cloud copy exists and either nothing was recorded yet or its time is later than the
 * recorded one; the service's times compare as plain texts.
 */
export function istCloudNeuer(
  vorhanden: boolean,
  aktualisiert: string | null,
  serverstand: string | null,
): boolean {
  return vorhanden && (!serverstand || (aktualisiert ?? "") > serverstand);
}

export type SyncSchritt = "konflikt" | "laden" | "hochladen" | "nichts";

export interface SyncLage {
  cloudNeuer: boolean;
  /** Whether the service says a cloud copy exists at all. */
  vorhanden: boolean;
  fingerabdruck: string;
  /** The fingerprint recorded at the last sync; null when none was. */
  gespeichert: string | null;
}

/**
 * What the automatic step does. An empty data set (no stock data) never silently replaces
 * orders, customers or tools on either side: it downloads only when those did not change since
 * the last sync (or there are none), and uploads only to fill a cloud that has no copy yet.
 */
export function syncEntscheiden(l: SyncLage): SyncSchritt {
  const lokalGeaendert = l.fingerabdruck !== l.gespeichert;
  const leer = istLeer(l.fingerabdruck);
  const restLeer = rest(l.fingerabdruck).every((f) => f === "0");
  if (l.cloudNeuer) {
    if (!lokalGeaendert) return "laden";
    if (!leer) return "konflikt";
    const restWieGespeichert =
      l.gespeichert !== null && rest(l.fingerabdruck).join(":") === rest(l.gespeichert).join(":");
    return restLeer || restWieGespeichert ? "laden" : "konflikt";
  }
  if (!lokalGeaendert) return "nichts";
  if (!leer) return "hochladen";
  return !l.vorhanden && !restLeer ? "hochladen" : "nichts";
}

/**
 * Whether the settings page's upload asks before it overwrites the cloud copy: the copy is newer
 * than this device's last sync (or this device never synced), or there is no stock data here.
 */
export function hochladenNachfragen(
  vorhanden: boolean,
  aktualisiert: string | null,
  serverstand: string | null,
  fingerabdruck: string,
): boolean {
  return istCloudNeuer(vorhanden, aktualisiert, serverstand) || istLeer(fingerabdruck);
}
