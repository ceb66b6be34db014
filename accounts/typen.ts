// Local accounts of the device and the device log.
export type KontoRolle = "betreiber" | "nutzer";

export interface Konto {
  id: string;
  name: string;
  email: string;
  pwHash: string;
  salz: string;
  seit: string;
  rolle: KontoRolle;
  cloudToken?: string;
}

export type KontoErgebnis = { ok: true; konto: Konto } | { ok: false; fehler: string };

export type LogArt = string;

export interface LogEintrag {
  zeit: string;
  art: LogArt;
  text: string;
  konto: string;
}
