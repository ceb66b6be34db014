// The application's errors: one error type with a reason code, one table of German texts and one
// function that turns anything thrown into the text a user reads. Code decides by `grund` (or by
// an error's `name`), never by comparing message texts.

/** Every German error text of the application, by reason code. */
export const FEHLER_TEXTE = {
  // Refusals of the booking core and the article store.
  artikelFehlt: "Artikel nicht gefunden",
  mengeUngueltig: "Ungültige Menge",

  // Long jobs: one at a time per data set, and no write while the data are being replaced.
  arbeitLaeuft: "Es läuft bereits eine andere Arbeit. Bitte warten Sie, bis sie fertig ist.",
  datenWerdenErsetzt:
    "Die Daten werden gerade ersetzt. Bitte warten Sie, bis das fertig ist – danach sehen Sie die neuen Daten.",

  // Files the user hands in.
  csvKeineDaten: "Die CSV enthält keine Datenzeilen.",
  csvKeinName: 'Spalte "Name" fehlt in der CSV.',
  csvUnlesbar: "Die Datei ist keine lesbare CSV-Datei.",
  csvAnfuehrung: "Die CSV-Datei ist nicht lesbar: Ein Anführungszeichen wird nicht geschlossen.",
  bildUnlesbar: "Die Datei ist kein lesbares Bild.",
  bildFehler: "Bild konnte nicht verarbeitet werden",
  fotoUnlesbar:
    "Das gespeicherte Foto ist nicht mehr lesbar. Bitte wählen Sie es neu oder entfernen Sie es.",
  keineDataUrl: "Keine Data-URL.",

  sicherungUngueltig: "Das ist keine gültige Norvelta-Sicherung.",

  // Services and the browser.
  // The assistant's request without a service and without a key; the pages show their own texts.
  kiKeinSchluessel: "no-key",
  cloudKeinJson: "Die Antwort des Cloud-Dienstes ist kein JSON-Objekt.",
  kiSchluesselUngueltig: "Der API-Schlüssel ist ungültig. Bitte in den Einstellungen prüfen.",
  kiRateLimit: "Rate-Limit erreicht – bitte einen Moment warten.",
  kiZielUnsicher:
    "Die Adresse des KI-Anbieters ist nicht verschlüsselt (https); der Schlüssel wird nicht gesendet.",
  kontenNichtGespeichert:
    "Die Kontodaten konnten nicht im Browser gespeichert werden (Speicher voll oder gesperrt).",
  kryptoFehlt:
    "Die Verschlüsselungsfunktionen des Browsers sind nicht verfügbar (nur über HTTPS oder localhost).",

  // Failures the browser or the database reports by the error's name.
  speicherVoll:
    "Der Speicher ist voll. Bitte Platz schaffen (z. B. große Dokumente löschen) und erneut versuchen.",
  abgebrochen: "Der Vorgang wurde abgebrochen; es wurde nichts gespeichert.",
  datenbankNichtErreichbar:
    "Die Datenbank ist nicht erreichbar. Bitte erneut versuchen; hilft das nicht, das Programm neu starten.",
  datenbankNeuer:
    "Die Daten stammen aus einer neueren Version von Norvelta. Bitte das Programm aktualisieren.",
  unbekannt: "Ein unerwarteter Fehler ist aufgetreten.",
  seiteNichtAngezeigt: "Diese Seite konnte nicht angezeigt werden.",

  // Lead texts in front of a failure's text.
  berichtMisslungen: "Der Bericht konnte nicht erstellt werden: ",
  planNichtGespeichert: "Der Lagerplan konnte nicht gespeichert werden: ",
  inventurNichtAbgeschlossen: "Inventur konnte nicht abgeschlossen werden: ",
  kontoNichtEntfernt: "Das Konto konnte nicht entfernt werden: ",
  logNichtGeleert: "Das Log konnte nicht geleert werden: ",
  sicherungMisslungen: "Sicherung fehlgeschlagen: ",
  importMisslungen: "Import fehlgeschlagen: ",
  csvImportMisslungen: "CSV-Import fehlgeschlagen: ",
  cloudSichernMisslungen: "Sichern fehlgeschlagen: ",
  cloudLadenMisslungen: "Laden fehlgeschlagen: ",
  konfliktMisslungen: "Fehlgeschlagen: ",
  fotoMisslungen: "Foto konnte nicht verarbeitet werden: ",
  demoMisslungen: "Die Beispieldaten konnten nicht vollständig geladen werden: ",
} as const;

export type FehlerGrund = keyof typeof FEHLER_TEXTE;

/**
 * An error of the application itself. Its message is the table's text for `grund`; its name stays
 * "Error", so the standard text form reads "Error: Artikel nicht gefunden".
 */
export class AppFehler extends Error {
  readonly grund: FehlerGrund;

  constructor(grund: FehlerGrund, optionen?: { cause?: unknown }) {
    super(FEHLER_TEXTE[grund], optionen);
    this.grund = grund;
  }
}

/** Whether `e` is the application's error for `grund`. */
export function istFehler(e: unknown, grund: FehlerGrund): boolean {
  return e instanceof AppFehler && e.grund === grund;
}

// Names the browser (DOMException) and Dexie give their failures, read as reasons.
const GRUND_NACH_NAME: Readonly<Record<string, FehlerGrund>> = {
  QuotaExceededError: "speicherVoll",
  AbortError: "abgebrochen",
  DatabaseClosedError: "datenbankNichtErreichbar",
  OpenFailedError: "datenbankNichtErreichbar",
  MissingAPIError: "datenbankNichtErreichbar",
  InvalidStateError: "datenbankNichtErreichbar",
  // The engine's own failure, such as WebKit's lost storage process ("An internal error was
  // encountered in the Indexed Database server").
  UnknownError: "datenbankNichtErreichbar",
  VersionError: "datenbankNeuer",
};

function fehlerName(e: unknown): string | undefined {
  if (typeof e !== "object" || e === null) return undefined;
  const name = (e as { name?: unknown }).name;
  return typeof name === "string" ? name : undefined;
}

/** The reason of anything thrown, where the error model knows one. */
export function fehlerGrund(e: unknown): FehlerGrund | undefined {
  if (e instanceof AppFehler) return e.grund;
  const name = fehlerName(e);
  // Dexie gathers the failed requests of a bulk write or a modify in `failures`: they name the
  // cause; its own text is English and lists the engine's messages.
  const einzeln = (e as { failures?: unknown } | null)?.failures;
  if (Array.isArray(einzeln)) {
    const gruende = einzeln.map(fehlerGrund);
    return gruende.find((g) => g !== undefined && g !== "abgebrochen") ?? gruende.find(Boolean);
  }
  const grund = name === undefined ? undefined : GRUND_NACH_NAME[name];
  // An aborted transaction names what aborted it (Dexie's `inner`, or the standard `cause`); a
  // database Dexie closed after a failed open names why the open failed.
  if (grund === "abgebrochen" || grund === "datenbankNichtErreichbar") {
    const inner = (e as { inner?: unknown; cause?: unknown }).inner ?? (e as Error).cause;
    if (inner !== undefined && inner !== e) return fehlerGrund(inner) ?? grund;
  }
  return grund;
}

/**
 * The text a user reads for anything thrown: the table's text for the application's own errors
 * and for the browser's and the database's named failures; the message of any other error (our
 * modules throw German messages); a thrown text as it is; otherwise the table's "unbekannt".
 */
export function fehlerText(e: unknown): string {
  const grund = fehlerGrund(e);
  if (grund !== undefined) return FEHLER_TEXTE[grund];
  if (typeof e === "string") return e || FEHLER_TEXTE.unbekannt;
  if (typeof e === "number" || typeof e === "boolean" || typeof e === "bigint") return String(e);
  const message = (e as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : FEHLER_TEXTE.unbekannt;
}

/**
 * The standard text form of a failure, where a dialog names its kind: the error's name, a colon,
 * a blank and `fehlerText` ("Error: Artikel nicht gefunden"); a value without a name is its text.
 */
export function fehlerTextform(e: unknown): string {
  const name = fehlerName(e);
  return name ? name + ": " + fehlerText(e) : fehlerText(e);
}
