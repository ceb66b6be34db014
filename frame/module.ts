// The feature modules, one per working page; the switched-off ones per data set are kept by
// store/module.ts.
import { moduleAusSetzen } from "@/store/module";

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

export function istKernModul(key: string): boolean {
  return modulListe.some((m) => m.key === key && m.kern);
}

export function modulAktiv(key: string, aus: readonly unknown[]): boolean {
  if (istKernModul(key)) return true;
  return !aus.includes(key);
}

/** Switches a module on or off; the core modules stay on. */
export async function modulSchalten(key: string, an: boolean): Promise<void> {
  if (istKernModul(key)) return;
  await moduleAusSetzen(key, an);
}
