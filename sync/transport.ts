// The client side of the cloud copy: status, upload and download of the account's data set, and
// the token change after a new password. The copy is the backup text without documents; the
// service keeps one per e-mail and token. The caller names the account's identity (`zugang`);
// without one nothing is asked and the answer is KEIN_TOKEN.
import { logEvent, type CloudZugang, type TokenWechsel } from "@/accounts/konten";
import {
  type FehlendeDatei,
  restore,
  type Schreibstand,
  sicherungBlobTeile,
} from "@/documents/sicherung";
import { sicherungPruefenLassen } from "@/documents/sicherungDatei";
import { sicherungSchreiben } from "@/store/sicherung";
import { antwortObjekt, cloudKopieLesen, type SyncAntwort } from "./cloudKopie";
import { syncPost } from "./posten";

export type SyncAktion = "status" | "sichern" | "laden" | "token_wechseln";

/** The request body; the service reads its fields in this order per action. */
export type SyncAnfrage =
  | { aktion: "status"; email: string; token: string }
  | { aktion: "sichern"; daten: string; email: string; token: string }
  | { aktion: "laden"; email: string; token: string }
  | { aktion: "token_wechseln"; email: string; token: string; neuerToken: string };

export type CloudStatus =
  | { eingerichtet: true; vorhanden: boolean; aktualisiert: string | null; groesse: number }
  | { eingerichtet: false; vorhanden: false; aktualisiert: null; groesse: 0 }
  | { fehler: string };

export const KEIN_TOKEN = "kein-token";
export const OFFLINE = "offline";

function istErfolg(status: number): boolean {
  return status >= 200 && status < 300;
}

/** The answer's body as JSON; a body that is not a JSON object throws. */
async function antwortLesen(antwort: Response): Promise<SyncAntwort> {
  return antwortObjekt(await antwort.text());
}

function ablehnung(antwort: Response, body: SyncAntwort): { fehler: string } {
  return {
    fehler:
      typeof body.fehler === "string" && body.fehler !== ""
        ? body.fehler
        : "Fehler " + antwort.status,
  };
}

/** The state of the cloud copy. Never throws for an unreachable service; does for a non-JSON body. */
export async function cloudStatus(zugang: CloudZugang | null): Promise<CloudStatus> {
  if (!zugang) return { fehler: KEIN_TOKEN };
  const anfrage: SyncAnfrage = { aktion: "status", email: zugang.email, token: zugang.token };
  let antwort: Response;
  try {
    antwort = await syncPost(anfrage);
  } catch {
    // Neither the own origin nor the web service answered.
    return { fehler: OFFLINE };
  }
  // The body of a 503 may be any error page: it is not read.
  if (antwort.status === 503) {
    return { eingerichtet: false, vorhanden: false, aktualisiert: null, groesse: 0 };
  }
  const body = await antwortLesen(antwort);
  if (!istErfolg(antwort.status)) return ablehnung(antwort, body);
  return {
    eingerichtet: true,
    vorhanden: Boolean(body.vorhanden),
    aktualisiert: typeof body.aktualisiert === "string" ? body.aktualisiert : null,
    groesse: typeof body.groesse === "number" ? body.groesse : 0,
  };
}

const DATEN_FELD = '"daten":"';

/**
 * The upload's body, byte for byte the JSON text of its `SyncAnfrage` with the backup text as
 * `daten`, assembled from the backup's escaped parts: neither the backup nor the request ever
 * exists as one text, and a Blob of parts goes out much faster than a large text body. `fehlend`
 * names the photos left out because they could not be read.
 */
export async function sichernAnfrageBlob(
  zugang: CloudZugang,
): Promise<{ anfrage: Blob; fehlend: FehlendeDatei[] }> {
  const ohneDaten: SyncAnfrage = {
    aktion: "sichern",
    daten: "",
    email: zugang.email,
    token: zugang.token,
  };
  const rahmen = JSON.stringify(ohneDaten);
  // "aktion" comes first and holds no such text: the first match is the data field itself.
  const stelle = rahmen.indexOf(DATEN_FELD) + DATEN_FELD.length;
  const { teile, fehlend } = await sicherungBlobTeile(false, undefined, true);
  return {
    anfrage: new Blob([rahmen.slice(0, stelle), ...teile, rahmen.slice(stelle)]),
    fehlend,
  };
}

/**
 * Uploads the data set without documents; throws when the service cannot be reached. Photos
 * that cannot be read are left out of the copy and named in `fehlend`.
 */
export async function cloudSichern(
  zugang: CloudZugang | null,
): Promise<{ aktualisiert: string; fehlend: FehlendeDatei[] } | { fehler: string }> {
  if (!zugang) return { fehler: KEIN_TOKEN };
  const { anfrage, fehlend } = await sichernAnfrageBlob(zugang);
  const antwort = await syncPost(anfrage);
  const body = await antwortLesen(antwort);
  if (!istErfolg(antwort.status)) return ablehnung(antwort, body);
  logEvent("cloud", "Sicherung in die Cloud hochgeladen");
  return { aktualisiert: typeof body.aktualisiert === "string" ? body.aktualisiert : "", fehlend };
}

/**
 * Replaces the data set by the cloud copy. The device's documents always stay: a `dokumente`
 * key in the downloaded text is dropped before the restore. Throws when the service cannot be
 * reached and with the restore's error for a text that is no backup. `stand` hears how many
 * records are written. The answer is parsed and checked in a worker where one runs: it is the
 * whole data set, twice over as JSON.
 */
export async function cloudLaden(
  zugang: CloudZugang | null,
  stand?: Schreibstand,
): Promise<{ ok: true } | { fehler: string }> {
  if (!zugang) return { fehler: KEIN_TOKEN };
  const anfrage: SyncAnfrage = { aktion: "laden", email: zugang.email, token: zugang.token };
  const antwort = await syncPost(anfrage);
  if (!istErfolg(antwort.status)) return ablehnung(antwort, await antwortLesen(antwort));
  const tabellen = await sicherungPruefenLassen(
    // The bundler finds a worker only in this literal form.
    () => new Worker(new URL("./cloudKopie.worker.ts", import.meta.url), { type: "module" }),
    await antwort.blob(),
    async (b) => restore(cloudKopieLesen(await b.text())),
  );
  await sicherungSchreiben(tabellen, stand);
  logEvent("cloud", "Sicherung aus der Cloud geladen");
  return { ok: true };
}

/**
 * Tells the service that the copy kept under `wechsel.zugang` now belongs to the new token. Not
 * awaited by the password change: a failure is written to the device log.
 */
export function tokenWechselSenden(wechsel: TokenWechsel): void {
  const { email, token } = wechsel.zugang;
  const melden = (grund: string) =>
    logEvent("cloud", `Passwortwechsel nicht an die Cloud übermittelt (${grund})`, email);
  const anfrage: SyncAnfrage = {
    aktion: "token_wechseln",
    email,
    token,
    neuerToken: wechsel.neuerToken,
  };
  syncPost(anfrage).then(
    (antwort) => {
      if (!antwort.ok) melden(`Status ${antwort.status}`);
    },
    () => melden("keine Verbindung"),
  );
}
