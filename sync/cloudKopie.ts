// Reading the service's answers: a JSON object whose fields the client reads one by one, and
// for a download the backup text in its `daten` field.
import { AppFehler } from "@/basis/fehler";

/** What the client reads from an answer. */
export interface SyncAntwort {
  vorhanden?: unknown;
  aktualisiert?: unknown;
  groesse?: unknown;
  daten?: unknown;
  fehler?: unknown;
}

/** The answer's body; a text that is not a JSON object throws. */
export function antwortObjekt(text: string): SyncAntwort {
  const wert: unknown = JSON.parse(text);
  if (typeof wert !== "object" || wert === null || Array.isArray(wert)) {
    throw new AppFehler("cloudKeinJson");
  }
  return wert as SyncAntwort;
}

/**
 * The parsed backup of a download's answer, without a `dokumente` key: the device's documents
 * always stay. An answer without the backup text fails as a file that is no backup.
 */
export function cloudKopieLesen(text: string): unknown {
  const { daten } = antwortObjekt(text);
  if (typeof daten !== "string") throw new AppFehler("sicherungUngueltig");
  const datei: unknown = JSON.parse(daten);
  if (typeof datei === "object" && datei !== null)
    delete (datei as { dokumente?: unknown }).dokumente;
  return datei;
}
