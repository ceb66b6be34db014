// The names that stored data hang on. Existing installations hold databases, local-storage
// entries, backup files and downloads under exactly these texts: renaming one here orphans what
// users already have (their accounts, data sets, running counts, settings), so a name is never
// changed, only a new one added beside it. Several still carry the product's earlier name
// "quandor" for that reason.
//
// The desktop shell keeps its own two: `kAppIdentifier` in src/core/config.hh names the folder
// of the web view's stored data (IndexedDB and local storage), and `asset_scheme` in
// src/core/asset_resolve.hh is the origin that data belongs to. Changing either makes every
// account and data set on the machine unreachable.
//
// Plain constants only: the demo entry page imports this without loading any database code.

/** Database of a page load without account and outside demo mode. */
export const DB_OHNE_KONTO = "quandor";
/** Database of the demo mode. */
export const DB_DEMO = "norvelta-demo";
/** An account's database is this prefix followed by the account id. */
export const DB_KONTO_PREFIX = "norvelta-k";

/** Local storage of the device (one origin, shared by every account). */
export const SPEICHER = {
  /** JSON list of the local accounts. */
  konten: "norvelta.konten",
  /** An unreadable account list, kept before it is overwritten so it can be recovered by hand. */
  kontenDefekt: "norvelta.konten.defekt",
  /** Id of the signed-in account. */
  aktiv: "norvelta.aktiv",
  /** "1" while the device is in demo mode. */
  demo: "norvelta.demo",
  /** "1" once the demo database has been filled. */
  demoGefuellt: "norvelta.demoGefuellt",
  /** The device log of account events. */
  logs: "norvelta.logs",
  /** The running inventory count. */
  inventur: "quandor.inventur",
  /** "light" when the light colour theme is chosen. */
  theme: "quandor.theme",
  /** The assistant's API key. */
  kiSchluessel: "quandor.apikey",
} as const;

/** Keys of the meta table of each database; its values belong to the data set. */
export const META_SCHLUESSEL = [
  "lagerplan",
  "moduleAus",
  "briefkopf",
  "briefkopfLogo",
  "lieferantKontakte",
  "lieferantEmails",
  "onboardingWeg",
  "syncAn",
  "syncZuletzt",
  "syncServerstand",
  "syncFingerabdruck",
  // Read only: an old single-account record, the fallback for the acting user's name.
  "konto",
] as const;

export type MetaSchluessel = (typeof META_SCHLUESSEL)[number];

/**
 * Beginning of the meta keys that note the corrections booked for a running count, one per
 * booked batch: the count's start time, "#" and a running number follow.
 */
export const META_INVENTUR_KORREKTUREN = "inventurKorrekturen:";

/** The backup file's marker in its `app` field; files without it are refused. */
export const SICHERUNG_APP = "quandor";

/** The fixed beginnings of the download names; a UTC date and the extension follow. */
export const DATEINAME = {
  sicherung: "quandor-sicherung-",
  artikelCsv: "quandor-artikel-",
  bewegungenCsv: "quandor-bewegungen-",
  inventur: "Inventur-",
  auswertung: "Auswertung-",
  kiAntwort: "KI-Antwort-",
} as const;
