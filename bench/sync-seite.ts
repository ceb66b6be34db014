// Runs inside a served page: the cloud sync of a large data set against the tests' own sync
// service (the bundle's web service address points at it).
import { sicherungErstellen } from "@/documents/sicherung";
import { datenbankErstellen, datenbankVerwenden, type NorveltaDB } from "@/store/db";
import {
  cloudManuellSichern,
  datenFingerabdruck,
  syncAusfuehren,
  type SyncErgebnis,
} from "@/sync/abgleich";
import { cloudZugang } from "@/accounts/konten";
import { cloudLaden, cloudSichern } from "@/sync/transport";
import { datenbestandFuellen, type Umfang } from "./datenbestand";

interface Messung<T> {
  dauer: number;
  /** The longest main-thread task (over 50 ms) seen meanwhile; 0 when there was none. */
  laengsteAufgabe: number;
  ergebnis: T;
}

async function messen<T>(arbeit: () => Promise<T>): Promise<Messung<T>> {
  let laengste = 0;
  const beobachter = new PerformanceObserver((liste) => {
    for (const e of liste.getEntries()) laengste = Math.max(laengste, e.duration);
  });
  beobachter.observe({ type: "longtask", buffered: false });
  const t0 = performance.now();
  const ergebnis = await arbeit();
  const dauer = performance.now() - t0;
  // Long-task entries arrive after their task; one more task lets the last one in.
  await new Promise((ok) => setTimeout(ok, 50));
  beobachter.disconnect();
  return { dauer, laengsteAufgabe: laengste, ergebnis };
}

const offen = new Map<string, NorveltaDB>();

/** One database object per name, as a page load has one: what it holds in memory stays. */
function verwenden(name: string): void {
  let d = offen.get(name);
  if (!d) {
    d = datenbankErstellen(name);
    offen.set(name, d);
  }
  datenbankVerwenden(d);
}

async function fuellen(name: string, z: Umfang): Promise<void> {
  await datenbestandFuellen(name, z);
}

function fingerabdruck(name: string): Promise<Messung<string>> {
  verwenden(name);
  return messen(datenFingerabdruck);
}

function aufbauen(name: string): Promise<Messung<number>> {
  verwenden(name);
  return messen(async () => (await sicherungErstellen(false)).length);
}

function hochladen(name: string): Promise<Messung<unknown>> {
  verwenden(name);
  return messen(() => cloudSichern(cloudZugang()));
}

/**
 * `ersterStapel`: from the start to the first batch written, i.e. download, parsing, checking and
 * clearing; the rest of `dauer` is the database writing the records.
 */
async function herunterladen(name: string): Promise<Messung<unknown> & { ersterStapel: number }> {
  verwenden(name);
  const t0 = performance.now();
  let ersterStapel = 0;
  const messung = await messen(() =>
    cloudLaden(cloudZugang(), () => {
      if (ersterStapel === 0) ersterStapel = performance.now() - t0;
    }),
  );
  return { ...messung, ersterStapel };
}

/** Records the sync state, then times steps that find nothing to do. */
async function leereTicks(name: string, runden: number): Promise<Messung<SyncErgebnis>[]> {
  verwenden(name);
  await cloudManuellSichern();
  const messungen: Messung<SyncErgebnis>[] = [];
  for (let r = 0; r < runden; r++) messungen.push(await messen(syncAusfuehren));
  return messungen;
}

Object.assign(window, {
  benchSync: { fuellen, fingerabdruck, aufbauen, hochladen, herunterladen, leereTicks },
});
