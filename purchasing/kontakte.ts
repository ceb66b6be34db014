// Supplier contacts. Suppliers have no table: a supplier is the trimmed `lieferant` text of
// articles, and its contact data live in meta "lieferantKontakte" (a JSON object from supplier
// name to `LieferantKontakt`). The older meta "lieferantEmails" (name → address) is only read,
// as the fallback order address. The suppliers page, the purchasing page and the assistant's
// order tool all read and write them through this module.
import type { MetaSchluessel } from "@/basis/kennungen";
import { getMeta, metaAendern } from "@/store/meta";

export interface LieferantKontakt {
  /** Address for orders. */
  email: string;
  telefon: string;
  ansprechpartner: string;
  notiz: string;
}

/** Supplier name (as it stands in the articles, trimmed, case kept) → contact. */
export type LieferantKontakte = Record<string, LieferantKontakt>;
/** Supplier name → order address, the older record. */
export type LieferantEmails = Record<string, string>;

export const KONTAKTE_KEY: MetaSchluessel = "lieferantKontakte";
export const EMAILS_KEY: MetaSchluessel = "lieferantEmails";

/** Placeholder of the order address fields. */
export const EMAIL_BEISPIEL = "bestellung@lieferant.de";

/** The stored JSON object; `null` for a missing value, broken JSON or JSON that is no object. */
function objektLesen(text: string | null | undefined): Record<string, unknown> | null {
  if (!text) return null;
  let wert: unknown;
  try {
    wert = JSON.parse(text);
  } catch {
    return null;
  }
  return istObjekt(wert) ? wert : null;
}

function istObjekt(wert: unknown): wert is Record<string, unknown> {
  return typeof wert === "object" && wert !== null && !Array.isArray(wert);
}

const textVon = (wert: unknown): string => (typeof wert === "string" ? wert : "");

/**
 * Meta "lieferantKontakte" as records with all four fields (a missing or non-text field reads as
 * empty); unreadable text reads as no contacts, an entry that is no object as no contact.
 */
export function kontakteLesen(text: string | null | undefined): LieferantKontakte {
  const roh = objektLesen(text);
  if (!roh) return {};
  // fromEntries makes own properties even of names such as "__proto__".
  return Object.fromEntries(
    Object.entries(roh)
      .filter((e): e is [string, Record<string, unknown>] => istObjekt(e[1]))
      .map(([name, k]) => [
        name,
        {
          email: textVon(k.email),
          telefon: textVon(k.telefon),
          ansprechpartner: textVon(k.ansprechpartner),
          notiz: textVon(k.notiz),
        },
      ]),
  );
}

/** Meta "lieferantEmails"; unreadable text reads as none, entries that are no text are left out. */
export function emailsLesen(text: string | null | undefined): LieferantEmails {
  const roh = objektLesen(text);
  if (!roh) return {};
  return Object.fromEntries(
    Object.entries(roh).filter((e): e is [string, string] => typeof e[1] === "string"),
  );
}

/**
 * The supplier's own entry. Only own keys count: a supplier named "constructor" must not find
 * what every object inherits.
 */
export function kontaktVon(
  kontakte: LieferantKontakte,
  name: string,
): LieferantKontakt | undefined {
  return Object.hasOwn(kontakte, name) ? kontakte[name] : undefined;
}

/**
 * The order address of a supplier: its contact's `email` when not empty, else its entry in the
 * older record, else empty. A contact address cleared to nothing brings the older one back.
 */
export function lieferantEmail(
  name: string,
  kontakte: LieferantKontakte,
  emails: LieferantEmails,
): string {
  const eigene = kontaktVon(kontakte, name)?.email ?? "";
  if (eigene !== "") return eigene;
  return Object.hasOwn(emails, name) ? emails[name] : "";
}

/** Both meta values, read once. */
export async function kontakteUndEmailsLaden(): Promise<{
  kontakte: LieferantKontakte;
  emails: LieferantEmails;
}> {
  const [k, e] = await Promise.all([getMeta(KONTAKTE_KEY), getMeta(EMAILS_KEY)]);
  return { kontakte: kontakteLesen(k), emails: emailsLesen(e) };
}

/**
 * The stored text with `name`'s entry replaced by `ersetzen` of it (`undefined` when missing or
 * no object). Every other entry is written back exactly as stored; unreadable text starts empty.
 */
function eintragErsetzen(
  text: string | null,
  name: string,
  ersetzen: (alt: Record<string, unknown> | undefined) => Record<string, unknown>,
): string {
  const roh = objektLesen(text) ?? {};
  const alt = Object.hasOwn(roh, name) && istObjekt(roh[name]) ? roh[name] : undefined;
  // A computed key in a literal defines an own property, also for "__proto__".
  return JSON.stringify({ ...roh, [name]: ersetzen(alt) });
}

/** The stored text with `name`'s contact replaced whole. */
export function mitKontakt(text: string | null, name: string, kontakt: LieferantKontakt): string {
  return eintragErsetzen(text, name, () => ({ ...kontakt }));
}

/** The stored text with only `email` of `name`'s contact set; a missing contact gets only it. */
export function mitEmail(text: string | null, name: string, email: string): string {
  return eintragErsetzen(text, name, (alt) => ({ ...alt, email }));
}

/**
 * Saves the contact dialog: `name`'s contact becomes the four fields, each trimmed. Read and
 * write are one transaction, so a contact saved meanwhile on another page or in another window
 * is kept.
 */
export async function kontaktSpeichern(name: string, felder: LieferantKontakt): Promise<void> {
  const kontakt: LieferantKontakt = {
    email: felder.email.trim(),
    telefon: felder.telefon.trim(),
    ansprechpartner: felder.ansprechpartner.trim(),
    notiz: felder.notiz.trim(),
  };
  await metaAendern(KONTAKTE_KEY, (alt) => mitKontakt(alt, name, kontakt));
}

/**
 * Stores the order address of `name` as typed, keeping the contact's other fields; in one
 * transaction like `kontaktSpeichern`.
 */
export async function kontaktEmailSetzen(name: string, email: string): Promise<void> {
  await metaAendern(KONTAKTE_KEY, (alt) => mitEmail(alt, name, email));
}
