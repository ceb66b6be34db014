// Record types of the data store. Field names are the stored names and never change:
// backups, the cloud copy and older databases carry them.
import type { Dateiinhalt, FotoMarke, GespeicherteDatei } from "./datei";

export type BewegungTyp = "zugang" | "entnahme" | "inventur" | "neu" | "korrektur" | "import";
export type AuftragStatus = "angebot" | "offen" | "gebucht" | "abgeschlossen" | "storniert";
export type WerkzeugStatus = "verfuegbar" | "verliehen" | "wartung" | "defekt";

export interface Sektion {
  id: number;
  name: string;
  farbe: string;
  createdAt: Date;
}

export interface PreisHistorieEintrag {
  /** ISO-8601 text in UTC, unlike every other time of the store. */
  datum: string;
  ekPreis: number;
}

export interface Artikel {
  id: number;
  artikelnummer: string;
  name: string;
  sectionId: number;
  menge: number;
  einheit: string;
  mindestbestand: number | null;
  lagerort: string;
  ekPreis: number | null;
  vkPreis: number | null;
  lieferant: string;
  gewicht: number | null;
  masse: string;
  /** Written as its content; a Blob in records of earlier versions. */
  bild: GespeicherteDatei | null;
  notiz: string;
  /** Absent on articles restored from backups that lack it: read as an empty list. */
  preisHistorie?: PreisHistorieEintrag[];
  createdAt: Date;
  updatedAt: Date;
}

/** The fields the dialog writes; never `menge`, `preisHistorie` or the times. */
export type ArtikelFelder = { bild: Dateiinhalt | null } & Pick<
  Artikel,
  | "artikelnummer"
  | "name"
  | "sectionId"
  | "einheit"
  | "mindestbestand"
  | "lagerort"
  | "ekPreis"
  | "vkPreis"
  | "lieferant"
  | "gewicht"
  | "masse"
  | "notiz"
>;

export interface Bewegung {
  id: number;
  articleId: number;
  label: string;
  einheit: string;
  delta: number;
  neuerBestand: number;
  typ: BewegungTyp;
  notiz: string;
  von: string;
  createdAt: Date;
}

export interface InventurPosition {
  artikelnummer: string;
  name: string;
  einheit: string;
  soll: number;
  ist: number;
  diff: number;
  wertdiff: number;
}

export interface Inventur {
  id: number;
  startedAt: Date;
  finishedAt: Date;
  positionen: InventurPosition[];
  differenzen: number;
  wertdifferenz: number;
}

export interface MetaEintrag {
  key: string;
  wert: string;
}

export interface AuftragPosition {
  articleId: number;
  label: string;
  einheit: string;
  menge: number;
  vkPreis: number | null;
  /** Amount the booking actually took out (after clamping); the cancellation books this back. */
  gebucht?: number;
}

export interface Auftrag {
  id: number;
  nummer: string;
  kunde: string;
  status: AuftragStatus;
  positionen: AuftragPosition[];
  notiz: string;
  createdAt: Date;
  updatedAt: Date;
  gebuchtAt: Date | null;
  abgeschlossenAt: Date | null;
}

export interface Kunde {
  id: number;
  name: string;
  ansprechpartner: string;
  telefon: string;
  email: string;
  adresse: string;
  notiz: string;
  createdAt: Date;
}

export interface Werkzeug {
  id: number;
  name: string;
  inventarnummer: string;
  kategorie: string;
  status: WerkzeugStatus;
  anWen: string;
  ausgegebenAt: Date | null;
  zurueckErwartetAt: Date | null;
  notiz: string;
  createdAt: Date;
  updatedAt: Date;
}

export interface Verleih {
  id: number;
  werkzeugId: number;
  werkzeugName: string;
  anWen: string;
  ausgegebenAt: Date;
  zurueckErwartetAt: Date | null;
  zurueckgegebenAt: Date | null;
  ausgegebenVon: string;
  notiz: string;
}

export interface Dokument {
  id: number;
  articleId: number;
  name: string;
  typ: string;
  groesse: number;
  /** Written as its content; a Blob in records of earlier versions. */
  blob: GespeicherteDatei;
  createdAt: Date;
}

/** Older single-account record in meta "konto"; read only. */
export interface AltKonto {
  name: string;
  email: string;
}

/** Expected refusal of an operation: empty on success. */
export interface AktionsErgebnis {
  fehler?: string;
}

export type { MetaSchluessel } from "./kennungen";

/**
 * An article as the lists of all articles hold it: its photo may be only a mark. Every `Artikel`
 * is one; an entry is never written back, since its photo would be lost.
 */
export type ArtikelEintrag = Omit<Artikel, "bild"> & { bild: GespeicherteDatei | FotoMarke | null };
