// The sync step's judgement as plain functions: the fingerprint of a data set, whether the cloud
// copy is newer, and what to do about the two.
import { type FingerabdruckDaten, textPruefwertHex } from "@/store/fingerabdruck";
import type { Datentabelle } from "@/store/sicherung";

/** The stock tables, whose emptiness makes a data set empty, and the rest. */
const BESTAND: readonly Datentabelle[] = ["sections", "articles", "movements", "inventuren"];
const REST: readonly Datentabelle[] = ["auftraege", "kunden", "werkzeuge", "verleihe"];

/** How many fields the counts and times take; the fingerprints of older releases end there. */
const ZAHLEN = 11;

/** One check value over the tables' own, as 16 hexadecimal digits. */
function gruppenwert(d: FingerabdruckDaten, tabellen: readonly Datentabelle[]): string {
  return textPruefwertHex(tabellen.map((t) => d.inhalt[t]).join(","));
}

/**
 * Eleven numbers, then the check values of the stock tables and of the rest, joined by ":"; an
 * empty data set begins with eleven zeros.
 */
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
    gruppenwert(d, BESTAND),
    gruppenwert(d, REST),
  ].join(":");
}

/** No sections, articles, movements or finished counts, whatever the other tables hold. */
export function istLeer(fingerabdruck: string): boolean {
  return fingerabdruck
    .split(":")
    .slice(0, 4)
    .every((f) => f === "0");
}

/** Fields 6 to 11 (orders, customers, tools, lending records) and their check value, if any. */
function rest(fingerabdruck: string): string {
  const f = fingerabdruck.split(":");
  return [...f.slice(5, ZAHLEN), ...f.slice(ZAHLEN + 1)].join(":");
}

/** Whether orders, customers, tools and lending records are all absent. */
function restLeer(fingerabdruck: string): boolean {
  return fingerabdruck
    .split(":")
    .slice(5, ZAHLEN)
    .every((f) => f === "0");
}

/**
 * Whether the data set is known to be as it was recorded. A record of an older release holds
 * only the eleven numbers and never equals a fingerprint with check values: equal numbers cannot
 * rule out an edit only the check values see (a customer's new address), made before or after
 * the update. Until a transfer records the full form, the step therefore uploads or asks instead
 * of taking the data set for unchanged, which would let a newer cloud copy replace that edit.
 */
export function wieGespeichert(fingerabdruck: string, gespeichert: string | null): boolean {
  return fingerabdruck === gespeichert;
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
  const lokalGeaendert = !wieGespeichert(l.fingerabdruck, l.gespeichert);
  const leer = istLeer(l.fingerabdruck);
  const ohneRest = restLeer(l.fingerabdruck);
  if (l.cloudNeuer) {
    if (!lokalGeaendert) return "laden";
    if (!leer) return "konflikt";
    // The same holds for the rest alone: an older record lacks its check value.
    const restWieGespeichert =
      l.gespeichert !== null && rest(l.fingerabdruck) === rest(l.gespeichert);
    return ohneRest || restWieGespeichert ? "laden" : "konflikt";
  }
  if (!lokalGeaendert) return "nichts";
  if (!leer) return "hochladen";
  return !l.vorhanden && !ohneRest ? "hochladen" : "nichts";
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
