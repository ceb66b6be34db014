// Local accounts of the device: registration, login, logout, password change, removal.
// None of these functions loads a page: the caller ends every identity change with a full
// page load, because the database of a page load is chosen once when it loads.
import { konfig } from "@/basis/konfig";
import { cloudTokenAbleiten, passwortHash, zufallsHex } from "./krypto";
import { logEintragen } from "./log";
import {
  AKTIV_KEY,
  aktivSetzen,
  DEMO_KEY,
  kontenLesen,
  kontenSchreiben,
  mitKontenSperre,
} from "./speicher";
import type {
  CloudZugang,
  Konto,
  KontoErgebnis,
  KontoRolle,
  LogArt,
  PasswortErgebnis,
} from "./typen";

export type {
  CloudZugang,
  Konto,
  KontoErgebnis,
  KontoRolle,
  LogArt,
  LogEintrag,
  PasswortErgebnis,
  TokenWechsel,
} from "./typen";
export { logArtText, logEintraege, logLeeren } from "./log";

export const FEHLER = {
  email: "Bitte eine gültige E-Mail-Adresse eingeben.",
  passwortKurz: "Das Passwort braucht mindestens 8 Zeichen.",
  vorhanden: "Mit dieser E-Mail existiert auf diesem Gerät bereits ein Konto – bitte anmelden.",
  unbekannt:
    "Kein Konto mit dieser E-Mail auf diesem Gerät gefunden. Konten gelten je Gerät – ggf. zuerst registrieren.",
  passwortFalsch: "Das Passwort ist leider falsch.",
  kontoFehlt: "Konto nicht gefunden.",
  altesPasswortFalsch: "Das bisherige Passwort ist falsch.",
  neuesPasswortKurz: "Das neue Passwort braucht mindestens 8 Zeichen.",
} as const;

const MIN_PASSWORT = 8;

function normalisieren(email: string): string {
  return email.trim().toLowerCase();
}

function kopie(k: Konto): Konto {
  return { ...k };
}

function betreiberAdresse(): string {
  return normalisieren(konfig.betreiberEmail);
}

/** The accounts of the device in registration order. */
export function alleKonten(): Konto[] {
  return kontenLesen().konten.map(kopie);
}

/** The account named by "norvelta.aktiv", or null. */
export function aktivesKonto(): Konto | null {
  let id: string | null;
  try {
    id = localStorage.getItem(AKTIV_KEY);
  } catch {
    // Storage not available: the page load has no identity either.
    return null;
  }
  if (!id) return null;
  const konto = kontenLesen().konten.find((k) => k.id === id);
  return konto ? kopie(konto) : null;
}

/** E-mail and cloud token of the active account; null in demo mode and without account or token. */
export function cloudZugang(): CloudZugang | null {
  const konto = aktivesKonto();
  if (!konto?.cloudToken) return null;
  return { email: konto.email, token: konto.cloudToken };
}

export function istBetreiber(konto: Konto | null | undefined): boolean {
  if (!konto) return false;
  if (konto.rolle === "betreiber") return true;
  const adresse = betreiberAdresse();
  return (
    adresse !== "" && typeof konto.email === "string" && normalisieren(konto.email) === adresse
  );
}

/** Adds one entry to the device log; never fails. */
export function logEvent(art: LogArt, text: string, email?: string): void {
  logEintragen(art, text, email, () => aktivesKonto()?.email);
}

function ohneDemo(): void {
  localStorage.removeItem(DEMO_KEY);
}

export async function kontoRegistrieren(
  name: string,
  email: string,
  passwort: string,
): Promise<KontoErgebnis> {
  const adresse = normalisieren(email);
  if (!adresse.includes("@") || adresse.length < 5) return { ok: false, fehler: FEHLER.email };
  if (passwort.length < MIN_PASSWORT) return { ok: false, fehler: FEHLER.passwortKurz };
  const vorhanden = (konten: Konto[]) => konten.some((k) => normalisieren(k.email) === adresse);
  if (vorhanden(kontenLesen().konten)) return { ok: false, fehler: FEHLER.vorhanden };

  const salz = zufallsHex(16);
  const [pwHash, cloudToken] = await Promise.all([
    passwortHash(passwort, salz),
    cloudTokenAbleiten(adresse, passwort),
  ]);
  const rolle: KontoRolle = adresse === betreiberAdresse() ? "betreiber" : "nutzer";
  const konto: Konto = {
    id: zufallsHex(6),
    name: name.trim(),
    email: adresse,
    pwHash,
    salz,
    seit: new Date().toISOString(),
    rolle,
    cloudToken,
  };

  // Read again after the derivations: another page may have registered in the meantime.
  const angelegt = await mitKontenSperre(() => {
    const stand = kontenLesen();
    if (vorhanden(stand.konten)) return false;
    kontenSchreiben(stand, [...stand.konten, konto]);
    aktivSetzen(konto.id);
    ohneDemo();
    return true;
  });
  if (!angelegt) return { ok: false, fehler: FEHLER.vorhanden };
  logEvent("registrierung", `Konto angelegt (${rolle})`, adresse);
  return { ok: true, konto: kopie(konto) };
}

export async function kontoAnmelden(email: string, passwort: string): Promise<KontoErgebnis> {
  const adresse = normalisieren(email);
  const gefunden = kontenLesen().konten.find((k) => normalisieren(k.email) === adresse);
  if (!gefunden) return { ok: false, fehler: FEHLER.unbekannt };
  if ((await passwortHash(passwort, gefunden.salz)) !== gefunden.pwHash) {
    logEvent("anmeldung-fehlgeschlagen", "Falsches Passwort", adresse);
    return { ok: false, fehler: FEHLER.passwortFalsch };
  }

  let konto = gefunden;
  if (!konto.cloudToken) {
    const cloudToken = await cloudTokenAbleiten(adresse, passwort);
    const ergaenzt = await mitKontenSperre(() => {
      const stand = kontenLesen();
      const aktuell = stand.konten.find((k) => k.id === gefunden.id);
      // A token stored meanwhile by another page stays; it belongs to the current password.
      if (!aktuell || aktuell.cloudToken) return aktuell;
      const neu = { ...aktuell, cloudToken };
      kontenSchreiben(
        stand,
        stand.konten.map((k) => (k.id === neu.id ? neu : k)),
      );
      return neu;
    });
    // Removed by another page while the token was derived.
    if (!ergaenzt) return { ok: false, fehler: FEHLER.unbekannt };
    konto = ergaenzt;
  }

  aktivSetzen(konto.id);
  ohneDemo();
  logEvent("anmeldung", "Erfolgreich angemeldet", konto.email);
  return { ok: true, konto: kopie(konto) };
}

/** Logs the active account out; account, database and demo flag stay. */
export function kontoAbmelden(): void {
  const konto = aktivesKonto();
  if (konto) logEvent("abmeldung", "Abgemeldet", konto.email);
  localStorage.removeItem(AKTIV_KEY);
}

/** Logout from the navigation: the next page load opens without an identity. */
export function abmelden(): void {
  kontoAbmelden();
  location.assign("/");
}

const MAX_VERSUCHE = 3;

/**
 * Changes the password and with it the cloud token. The answer names the token change, which the
 * caller hands to the sync transport so that the cloud copy stays reachable.
 */
export async function passwortAendern(
  id: string,
  altesPasswort: string,
  neuesPasswort: string,
): Promise<PasswortErgebnis> {
  // Another page changing this very record between the checks and the write makes the
  // checks stale; they are then made anew against the record as it is now.
  for (let versuch = 1; ; versuch++) {
    const ergebnis = await passwortAendernVersuch(id, altesPasswort, neuesPasswort);
    if (ergebnis !== "geaendert") return ergebnis;
    if (versuch >= MAX_VERSUCHE) return { ok: false, fehler: FEHLER.altesPasswortFalsch };
  }
}

async function passwortAendernVersuch(
  id: string,
  altesPasswort: string,
  neuesPasswort: string,
): Promise<PasswortErgebnis | "geaendert"> {
  const konto = kontenLesen().konten.find((k) => k.id === id);
  if (!konto) return { ok: false, fehler: FEHLER.kontoFehlt };
  if ((await passwortHash(altesPasswort, konto.salz)) !== konto.pwHash) {
    return { ok: false, fehler: FEHLER.altesPasswortFalsch };
  }
  if (neuesPasswort.length < MIN_PASSWORT) return { ok: false, fehler: FEHLER.neuesPasswortKurz };

  const alterToken = konto.cloudToken || (await cloudTokenAbleiten(konto.email, altesPasswort));
  const salz = zufallsHex(16);
  const [pwHash, cloudToken] = await Promise.all([
    passwortHash(neuesPasswort, salz),
    cloudTokenAbleiten(konto.email, neuesPasswort),
  ]);

  // Read again after the derivations and change only this record, so nothing another page
  // wrote meanwhile is lost.
  const ergebnis = await mitKontenSperre((): Konto | "fehlt" | "geaendert" => {
    const stand = kontenLesen();
    const aktuell = stand.konten.find((k) => k.id === id);
    if (!aktuell) return "fehlt";
    if (aktuell.salz !== konto.salz || aktuell.pwHash !== konto.pwHash) return "geaendert";
    const neu: Konto = { ...aktuell, salz, pwHash, cloudToken };
    kontenSchreiben(
      stand,
      stand.konten.map((k) => (k.id === id ? neu : k)),
    );
    return neu;
  });
  if (ergebnis === "fehlt") return { ok: false, fehler: FEHLER.kontoFehlt };
  if (ergebnis === "geaendert") return ergebnis;

  logEvent("passwort", "Passwort geändert", ergebnis.email);
  return {
    ok: true,
    konto: kopie(ergebnis),
    tokenWechsel: { zugang: { email: ergebnis.email, token: alterToken }, neuerToken: cloudToken },
  };
}

/** Removes the account from the device; its database stays but is no longer reachable. */
export function kontoEntfernen(id: string): void {
  const stand = kontenLesen();
  const entfernt = stand.konten.find((k) => k.id === id);
  kontenSchreiben(
    stand,
    stand.konten.filter((k) => k.id !== id),
  );
  if (localStorage.getItem(AKTIV_KEY) === id) localStorage.removeItem(AKTIV_KEY);
  if (entfernt) logEvent("konto-entfernt", "Konto vom Gerät entfernt", entfernt.email);
}
