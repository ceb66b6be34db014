// The automatic sync step, the conflict choices and the manual transfers, with the bookkeeping
// of the last sync in the data set's meta table. Silent: results, device log and one event.
import { cloudZugang, logEvent, type CloudZugang } from "@/accounts/konten";
import { ArbeitLaeuft, arbeitAusfuehren, laufendeArbeit } from "@/store/arbeiten";
import { fingerabdruckDatenLesen } from "@/store/fingerabdruck";
import { offeneDatenbank } from "@/store/inventur";
import { getMeta, metaSetzenMehrere, setMeta } from "@/store/meta";
import type { Schreibstand } from "@/store/sicherung";
import type { FehlendeDatei } from "@/documents/sicherung";
import {
  fingerabdruckText,
  hochladenNachfragen,
  istCloudNeuer,
  syncEntscheiden,
} from "./entscheidung";
import { mitSperre, sperreFreigeben, sperreVersuchen } from "./sperre";
import { cloudLaden, cloudSichern, cloudStatus, type CloudStatus } from "./transport";

export type SyncErgebnis =
  | { art: "ok"; getan: "nichts" | "geladen" | "hochgeladen" }
  | { art: "aus" }
  | { art: "fehler"; grund: string }
  | { art: "nicht-eingerichtet" }
  | { art: "konflikt"; cloudStand: string };

export type KonfliktWahl = "cloud" | "lokal";

/** Window event without data: the sync state or its switch changed. */
export const syncEreignis = "norvelta:sync";

const NICHTS: SyncErgebnis = { art: "ok", getan: "nichts" };

// The cloud time of the last conflict reported, recorded when the user takes the cloud copy.
let konfliktStand: string | null = null;

/** The fingerprint of the open data set (counts, newest change times, check values). */
export async function datenFingerabdruck(): Promise<string> {
  return fingerabdruckText(await fingerabdruckDatenLesen());
}

/**
 * Records a successful sync: the cloud time (left as it was when `serverstand` is null), the
 * fingerprint and the time now, in this order in one transaction; then announces it.
 */
export async function syncStandMerken(
  serverstand: string | null,
  fingerabdruck: string,
): Promise<void> {
  // One transaction: after a download it belongs to the replacing job, whose writes alone pass.
  await metaSetzenMehrere([
    ...(serverstand !== null ? [["syncServerstand", serverstand] as const] : []),
    ["syncFingerabdruck", fingerabdruck],
    ["syncZuletzt", new Date().toISOString()],
  ]);
  syncMelden();
}

function syncMelden(): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(syncEreignis));
}

/** Uploads and, when the service took it, records the sync with `fingerabdruck` taken before. */
async function hochladenUndMerken(
  zugang: CloudZugang | null,
  fingerabdruck: string,
): Promise<{ aktualisiert: string; fehlend: FehlendeDatei[] } | { fehler: string }> {
  const gesichert = await cloudSichern(zugang);
  if (!("fehler" in gesichert)) await syncStandMerken(gesichert.aktualisiert, fingerabdruck);
  return gesichert;
}

/** Downloads and, when that worked, records the sync with `serverstand` and the new fingerprint. */
async function ladenUndMerken(
  zugang: CloudZugang | null,
  serverstand: string | null,
  stand?: Schreibstand,
): Promise<{ ok: true } | { fehler: string }> {
  const geladen = await cloudLaden(zugang, stand);
  if (!("fehler" in geladen)) await syncStandMerken(serverstand, await datenFingerabdruck());
  return geladen;
}

export async function syncIstAn(): Promise<boolean> {
  return (await getMeta("syncAn")) !== "0";
}

export async function syncAnSetzen(an: boolean): Promise<void> {
  await setMeta("syncAn", an ? "1" : "0");
  syncMelden();
}

export async function syncZuletztLesen(): Promise<string | null> {
  return getMeta("syncZuletzt");
}

/**
 * One automatic step. While another transfer of this page runs it answers "nichts" at once:
 * the lock is taken synchronously, before the first wait, so the timer and a visibility change
 * in the same moment cannot both pass.
 */
export async function syncAusfuehren(): Promise<SyncErgebnis> {
  // A long job of the data set (here or in another window) goes first; the next tick decides.
  if (laufendeArbeit(offeneDatenbank())) return NICHTS;
  if (!sperreVersuchen()) return NICHTS;
  try {
    return await schritt();
  } finally {
    sperreFreigeben();
  }
}

async function schritt(): Promise<SyncErgebnis> {
  const zugang = cloudZugang();
  if (!zugang) return { art: "aus" };
  if ((await getMeta("syncAn")) === "0") return { art: "aus" };
  const status = await cloudStatus(zugang);
  if ("fehler" in status) return { art: "fehler", grund: status.fehler };
  if (!status.eingerichtet) return { art: "nicht-eingerichtet" };
  // Taken before anything is uploaded: a change made during the upload differs from it.
  const fingerabdruck = await datenFingerabdruck();
  const gespeichert = await getMeta("syncFingerabdruck");
  const serverstand = await getMeta("syncServerstand");
  const cloudNeuer = istCloudNeuer(status.vorhanden, status.aktualisiert, serverstand);
  switch (
    syncEntscheiden({ cloudNeuer, vorhanden: status.vorhanden, fingerabdruck, gespeichert })
  ) {
    case "konflikt":
      konfliktStand = status.aktualisiert ?? "";
      return { art: "konflikt", cloudStand: konfliktStand };
    case "laden": {
      let geladen: Awaited<ReturnType<typeof ladenUndMerken>>;
      try {
        geladen = await alsCloudLaden((melde) =>
          ladenUndMerken(zugang, status.aktualisiert ?? "", melde),
        );
      } catch (e) {
        if (e instanceof ArbeitLaeuft) return NICHTS;
        throw e;
      }
      if ("fehler" in geladen) return { art: "fehler", grund: geladen.fehler };
      logEvent("sync", "Neuerer Cloud-Stand automatisch geladen");
      return { art: "ok", getan: "geladen" };
    }
    case "hochladen": {
      const gesichert = await hochladenUndMerken(zugang, fingerabdruck);
      if ("fehler" in gesichert) return { art: "fehler", grund: gesichert.fehler };
      return { art: "ok", getan: "hochgeladen" };
    }
    default:
      return NICHTS;
  }
}

/**
 * A download outside the settings page's job: it replaces the data set like that one, so it is
 * the program's one job meanwhile. Throws `ArbeitLaeuft` when another job runs.
 */
function alsCloudLaden<T>(laden: (melde: Schreibstand) => Promise<T>): Promise<T> {
  return arbeitAusfuehren(offeneDatenbank(), "cloudLaden", laden);
}

/**
 * Carries out the user's choice in a conflict, after a running transfer of this page. Taking
 * the cloud copy records the cloud time of the conflict it resolves, never the device clock: a
 * copy uploaded elsewhere meanwhile is then still newer and comes down with the next step.
 */
export function syncKonfliktLoesen(wahl: KonfliktWahl): Promise<SyncErgebnis> {
  return mitSperre(async () => {
    const zugang = cloudZugang();
    if (wahl === "cloud") {
      const stand = konfliktStand || null;
      const geladen = await alsCloudLaden((melde) => ladenUndMerken(zugang, stand, melde));
      if ("fehler" in geladen) return { art: "fehler", grund: geladen.fehler };
      konfliktStand = null;
      logEvent("sync", "Konflikt: Cloud-Stand übernommen");
      return { art: "ok", getan: "geladen" };
    }
    const gesichert = await hochladenUndMerken(zugang, await datenFingerabdruck());
    if ("fehler" in gesichert) return { art: "fehler", grund: gesichert.fehler };
    konfliktStand = null;
    logEvent("sync", "Konflikt: eigener Stand hochgeladen");
    return { art: "ok", getan: "hochgeladen" };
  });
}

/** The settings page's upload: recorded like a conflict choice, so the next step builds on it. */
export function cloudManuellSichern(): Promise<
  { aktualisiert: string; fehlend: FehlendeDatei[] } | { fehler: string }
> {
  return mitSperre(async () => hochladenUndMerken(cloudZugang(), await datenFingerabdruck()));
}

/**
 * The settings page's download, recorded with the cloud time asked just before it (none known:
 * the recorded cloud time stays) and the fingerprint after the restore.
 */
export function cloudManuellLaden(
  stand?: Schreibstand,
): Promise<{ ok: true } | { fehler: string }> {
  return mitSperre(async () => {
    const zugang = cloudZugang();
    const status = await cloudStatus(zugang);
    return ladenUndMerken(
      zugang,
      "eingerichtet" in status && status.aktualisiert ? status.aktualisiert : null,
      stand,
    );
  });
}

/** Whether the settings page's upload asks first, judged from `status` and this device's record. */
export async function manuellSichernNachfragen(status: CloudStatus): Promise<boolean> {
  const [serverstand, fingerabdruck] = await Promise.all([
    getMeta("syncServerstand"),
    datenFingerabdruck(),
  ]);
  const eingerichtet = "eingerichtet" in status;
  return hochladenNachfragen(
    eingerichtet && status.vorhanden,
    eingerichtet ? status.aktualisiert : null,
    serverstand,
    fingerabdruck,
  );
}
