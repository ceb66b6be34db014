// Restoring a backup file picked by the user: the file is read, parsed and checked off the
// page's thread where a worker runs, and on the page where none does.
import {
  DATENTABELLEN,
  type Schreibstand,
  sicherungSchreiben,
  type SicherungsTabellen,
} from "@/store/sicherung";
import { restore } from "./sicherung";
import { fehlerAusNachricht, type PruefAntwort } from "./sicherungNachricht";

/** The worker could not run at all (not loaded, or it died); the check itself never ran. */
class KeinWorker extends Error {}

function imWorker(datei: Blob): Promise<SicherungsTabellen> {
  return new Promise((ok, fehler) => {
    if (typeof Worker === "undefined") {
      fehler(new KeinWorker());
      return;
    }
    const w = new Worker(new URL("./sicherungPruefen.worker.ts", import.meta.url), {
      type: "module",
    });
    const tabellen = Object.fromEntries(DATENTABELLEN.map((n) => [n, [] as unknown[]])) as Record<
      string,
      unknown[]
    >;
    w.onmessage = (e: MessageEvent<PruefAntwort>) => {
      const a = e.data;
      if ("tabelle" in a) {
        const liste = (tabellen[a.tabelle] ??= []);
        for (const d of a.datensaetze) liste.push(d);
        return;
      }
      w.terminate();
      if ("fehler" in a) {
        fehler(fehlerAusNachricht(a.fehler));
        return;
      }
      if (a.mitDokumenten) tabellen.dokumente ??= [];
      else delete tabellen.dokumente;
      ok(tabellen as unknown as SicherungsTabellen);
    };
    w.onerror = (e) => {
      e.preventDefault();
      w.terminate();
      fehler(new KeinWorker(e.message));
    };
    w.postMessage(datei);
  });
}

/** The checked records of the backup file, ready for the database; nothing is written yet. */
async function sicherungDateiPruefen(datei: Blob): Promise<SicherungsTabellen> {
  try {
    return await imWorker(datei);
  } catch (fehler) {
    if (!(fehler instanceof KeinWorker)) throw fehler;
    // No worker here: the same check on the page's thread.
    return restore(JSON.parse(await datei.text()));
  }
}

/**
 * Replaces the data set by the backup file `datei`, as `sicherungEinspielen` does with its text:
 * a text that is not JSON fails with the parser's error, anything else that is no backup with
 * `KEINE_SICHERUNG`, and either way nothing changes. The checked records are held only until
 * they are written.
 */
export async function sicherungDateiEinspielen(datei: Blob, stand?: Schreibstand): Promise<void> {
  await sicherungSchreiben(await sicherungDateiPruefen(datei), stand);
}
