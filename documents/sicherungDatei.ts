// Restoring a backup from outside the database: the input is read, parsed and checked off the
// page's thread where a worker runs, and on the page where none does.
import {
  DATENTABELLEN,
  type Schreibstand,
  sicherungSchreiben,
  type SicherungsTabellen,
} from "@/store/sicherung";
import { bildTakt } from "@/store/leerlauf";
import { restore } from "./sicherung";
import { fehlerAusNachricht, type PruefAntwort, WEITER } from "./sicherungNachricht";

/** The worker could not run at all (not loaded, or it died); the check itself never ran. */
class KeinWorker extends Error {}

function imWorker(erzeugen: () => Worker, eingabe: Blob): Promise<SicherungsTabellen> {
  return new Promise((ok, fehler) => {
    if (typeof Worker === "undefined") {
      fehler(new KeinWorker());
      return;
    }
    const w = erzeugen();
    const tabellen = Object.fromEntries(DATENTABELLEN.map((n) => [n, [] as unknown[]])) as Record<
      string,
      unknown[]
    >;
    const bild = bildTakt();
    const weiter = async () => {
      await bild();
      w.postMessage(WEITER);
    };
    w.onmessage = (e: MessageEvent<PruefAntwort>) => {
      const a = e.data;
      if ("tabelle" in a) {
        const liste = (tabellen[a.tabelle] ??= []);
        for (const d of a.datensaetze) liste.push(d);
        // Waits for a frame only, which always comes.
        void weiter();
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
    w.postMessage(eingabe);
  });
}

/**
 * The checked records of `eingabe`, ready for the database; nothing is written yet. The worker
 * that `erzeugen` starts (one set up with `pruefDienstEinrichten`) does the work; where it
 * cannot run, `aufDerSeite` does the same on the page's thread.
 */
export async function sicherungPruefenLassen(
  erzeugen: () => Worker,
  eingabe: Blob,
  aufDerSeite: (eingabe: Blob) => Promise<SicherungsTabellen>,
): Promise<SicherungsTabellen> {
  try {
    return await imWorker(erzeugen, eingabe);
  } catch (fehler) {
    if (!(fehler instanceof KeinWorker)) throw fehler;
    return aufDerSeite(eingabe);
  }
}

/**
 * Replaces the data set by the backup file `datei`, as `sicherungEinspielen` does with its text:
 * a text that is not JSON fails with the parser's error, anything else that is no backup with
 * `KEINE_SICHERUNG`, and either way nothing changes. The checked records are held only until
 * they are written.
 */
export async function sicherungDateiEinspielen(datei: Blob, stand?: Schreibstand): Promise<void> {
  const tabellen = await sicherungPruefenLassen(
    // The bundler finds a worker only in this literal form.
    () => new Worker(new URL("./sicherungPruefen.worker.ts", import.meta.url), { type: "module" }),
    datei,
    async (d) => restore(JSON.parse(await d.text())),
  );
  await sicherungSchreiben(tabellen, stand);
}
