// The vocabulary every page shows for the stored codes.
import type { AuftragStatus, BewegungTyp, WerkzeugStatus } from "./typen";

export const einheiten = [
  "Stück",
  "m",
  "m²",
  "kg",
  "Liter",
  "Platte",
  "Stange",
  "Rolle",
  "Paket",
  "Paar",
] as const;

export const einheitPlural: Readonly<Record<string, string>> = {
  Platte: "Platten",
  Stange: "Stangen",
  Rolle: "Rollen",
  Paket: "Pakete",
};

export const sektionFarben = [
  "#fbbf24",
  "#38bdf8",
  "#a78bfa",
  "#34d399",
  "#f87171",
  "#f472b6",
  "#fb923c",
  "#94a3b8",
] as const;

export const bewegungTypLabel: Readonly<Record<BewegungTyp, string>> = {
  zugang: "Zugang",
  entnahme: "Entnahme",
  inventur: "Inventur",
  neu: "Neu angelegt",
  korrektur: "Korrektur",
  import: "Import",
};

export const auftragStatusLabel: Readonly<Record<AuftragStatus, string>> = {
  angebot: "Angebot",
  offen: "Offen",
  gebucht: "Material gebucht",
  abgeschlossen: "Abgeschlossen",
  storniert: "Storniert",
};

export const werkzeugStatusLabel: Readonly<Record<WerkzeugStatus, string>> = {
  verfuegbar: "Verfügbar",
  verliehen: "Verliehen",
  wartung: "In Wartung",
  defekt: "Defekt",
};

export const werkzeugKategorien = [
  "Bohren & Schrauben",
  "Messen & Prüfen",
  "Schneiden & Trennen",
  "Schweißen",
  "Heben & Transport",
  "Leitern & Gerüste",
  "Elektrowerkzeug",
  "Sonstiges",
] as const;

const LABEL_TRENNER = " · ";

/** "<artikelnummer> · <name>", the name of an article in movements, orders and documents. */
export function artikelLabel(artikel: { artikelnummer: string; name: string }): string {
  return artikel.artikelnummer + LABEL_TRENNER + artikel.name;
}

/** The article number back from a label: the text before the first " · ". */
export function artikelnummerAusLabel(label: string): string {
  const i = label.indexOf(LABEL_TRENNER);
  return i < 0 ? label : label.slice(0, i);
}
