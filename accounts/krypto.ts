// Password hash, cloud token and random ids through the browser's Web Crypto.
import { AppFehler } from "@/basis/fehler";
import { konfig } from "@/basis/konfig";

export const PBKDF2_ITERATIONEN = 100_000;

function subtle(): SubtleCrypto {
  const s = globalThis.crypto?.subtle;
  if (!s) {
    throw new AppFehler("kryptoFehlt");
  }
  return s;
}

function alsHex(bytes: Uint8Array): string {
  let text = "";
  for (const b of bytes) text += b.toString(16).padStart(2, "0");
  return text;
}

function ausHex(hex: string): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(Math.floor(hex.length / 2));
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.slice(2 * i, 2 * i + 2), 16);
  return bytes;
}

async function pbkdf2Hex(passwort: string, salz: Uint8Array<ArrayBuffer>): Promise<string> {
  const s = subtle();
  // The password exactly as typed: neither trimmed nor normalised.
  const schluessel = await s.importKey("raw", new TextEncoder().encode(passwort), "PBKDF2", false, [
    "deriveBits",
  ]);
  const bits = await s.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: salz, iterations: PBKDF2_ITERATIONEN },
    schluessel,
    256,
  );
  return alsHex(new Uint8Array(bits));
}

/** n random bytes as 2n lower-case hex characters. */
export function zufallsHex(n: number): string {
  if (!globalThis.crypto?.getRandomValues) subtle();
  return alsHex(globalThis.crypto.getRandomValues(new Uint8Array(n)));
}

/** PBKDF2-SHA-256 of the password over the 16 bytes that the hex salt spells. */
export function passwortHash(passwort: string, salz: string): Promise<string> {
  return pbkdf2Hex(passwort, ausHex(salz));
}

/** Same address and password give the same token on every device. */
export function cloudTokenAbleiten(email: string, passwort: string): Promise<string> {
  const salz = new TextEncoder().encode(konfig.tokenSalz + email.trim().toLowerCase());
  return pbkdf2Hex(passwort, salz);
}
