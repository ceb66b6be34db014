// Local accounts of the device and the device log.
export type KontoRolle = "betreiber" | "nutzer";

export interface Konto {
  /** 12 lower-case hex characters; names the account's database. */
  id: string;
  name: string;
  /** Trimmed and lower-cased; unique on the device. */
  email: string;
  pwHash: string;
  salz: string;
  /** ISO-8601 UTC time of registration. */
  seit: string;
  rolle: KontoRolle;
  /** Missing in records of older versions until the next login or password change. */
  cloudToken?: string;
}

export type KontoErgebnis = { ok: true; konto: Konto } | { ok: false; fehler: string };

/** The identity of an account at the cloud service. */
export interface CloudZugang {
  email: string;
  token: string;
}

/**
 * A changed password changes the cloud token; the service is told of it by the sync transport,
 * with the identity the copy was kept under so far.
 */
export interface TokenWechsel {
  zugang: CloudZugang;
  neuerToken: string;
}

export type PasswortErgebnis =
  { ok: true; konto: Konto; tokenWechsel: TokenWechsel } | { ok: false; fehler: string };

export type LogArt =
  | "registrierung"
  | "anmeldung"
  | "anmeldung-fehlgeschlagen"
  | "abmeldung"
  | "passwort"
  | "konto-entfernt"
  | "cloud"
  | "sync";

export interface LogEintrag {
  zeit: string;
  art: LogArt;
  text: string;
  /** The e-mail address the event concerns, or "–". */
  konto: string;
}
