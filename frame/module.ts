// The feature modules, one per working page, and the list of switched-off ones per data set.

export type ModulKey =
  | "dashboard"
  | "artikel"
  | "auftraege"
  | "kunden"
  | "auswertung"
  | "inventur"
  | "einkauf"
  | "lieferanten"
  | "werkzeuge"
  | "lagerplan"
  | "bewegungen"
  | "ki"
  | "einstellungen";

export interface Modul {
  key: ModulKey;
  label: string;
  beschreibung: string;
  kern?: true;
}

export const modulListe: readonly Modul[] = [
  {
    key: "dashboard",
    label: "Dashboard",
    kern: true,
    beschreibung: "Überblick, Kennzahlen und Empfehlungen des KI-Lagerleiters.",
  },
  {
    key: "artikel",
    label: "Artikel & Bestand",
    kern: true,
    beschreibung: "Das Herzstück: Artikel anlegen, Bestände buchen, Etiketten drucken.",
  },
  {
    key: "auftraege",
    label: "Aufträge & Angebote",
    beschreibung:
      "Angebote und Aufträge schreiben, Material buchen, Lieferschein & Rechnung drucken.",
  },
  {
    key: "kunden",
    label: "Kundenstamm",
    beschreibung: "Kunden mit Kontaktdaten und Umsatz verwalten.",
  },
  {
    key: "auswertung",
    label: "Auswertung",
    beschreibung: "Zahlen-Cockpit: Umsatz je Monat, Angebots-Pipeline, Top-Kunden.",
  },
  {
    key: "inventur",
    label: "Inventur",
    beschreibung: "Geführter Zählmodus mit automatischer Differenz-Buchung.",
  },
  {
    key: "einkauf",
    label: "Einkauf",
    beschreibung: "Bestellvorschläge und Reichweiten je Lieferant.",
  },
  {
    key: "lieferanten",
    label: "Lieferanten",
    beschreibung: "Lieferanten-Kontakte für Bestellungen (E-Mail, Telefon, Ansprechpartner).",
  },
  {
    key: "werkzeuge",
    label: "Werkzeug-Verleih",
    beschreibung: "Geräte ausgeben und zurücknehmen, überfällige im Blick behalten.",
  },
  {
    key: "lagerplan",
    label: "Lagerplan (3D)",
    beschreibung: 'Digitaler Zwilling: Regale, Laufwege und „Wo liegt …?"-Suche.',
  },
  {
    key: "bewegungen",
    label: "Bewegungsjournal",
    kern: true,
    beschreibung: "Lückenlose Historie aller Buchungen.",
  },
  {
    key: "ki",
    label: "KI-Team",
    beschreibung: "Vier KI-Agenten: Chef, Einkauf, Lager und Verkauf.",
  },
  {
    key: "einstellungen",
    label: "Einstellungen",
    kern: true,
    beschreibung: "Konto, Sicherung, Funktionen und mehr.",
  },
];

export const abschaltbareModule: readonly Modul[] = modulListe.filter((m) => !m.kern);

/** Switched-off module keys as stored in meta "moduleAus", in the order they were switched off. */
export type ModulAusListe = string[];

export function istKernModul(key: string): boolean {
  return modulListe.some((m) => m.key === key && m.kern);
}

/** Synchronous, so it can follow the live value of "moduleAus" directly. */
export function moduleAusParsen(text: string | null | undefined): ModulAusListe {
  if (!text) return [];
  try {
    const wert: unknown = JSON.parse(text);
    return Array.isArray(wert) ? (wert as ModulAusListe) : [];
  } catch {
    // A broken value counts as every module on; the next switch writes a valid list.
    return [];
  }
}

export function modulAktiv(key: string, aus: readonly unknown[]): boolean {
  if (istKernModul(key)) return true;
  return !aus.includes(key);
}

/** The list after switching one module: on removes every occurrence, off appends it once. */
export function moduleAusSchalten(
  aus: readonly unknown[],
  key: string,
  an: boolean,
): ModulAusListe {
  if (an) return aus.filter((k) => k !== key) as ModulAusListe;
  return [...new Set([...aus, key])] as ModulAusListe;
}
