// The field types a restore accepts, table by table. A backup comes from outside: a record whose
// quantity is a word or whose name is a number would reach every page and every sum. A field a
// record lacks stays allowed (older files lack the newer fields; the restore gives defaults); a
// field that is present must have its type. Ids and times are checked where they are converted.
import type { Datentabelle } from "@/store/sicherung";

type Pruefer = (wert: unknown) => boolean;
type Schema = readonly (readonly [feld: string, pruefer: Pruefer])[];

const text: Pruefer = (w) => typeof w === "string";
const zahl: Pruefer = (w) => typeof w === "number" && Number.isFinite(w);
const zahlOderNull: Pruefer = (w) => w === null || zahl(w);
/** A text whose null the restore turns into its default. */
const textOderNull: Pruefer = (w) => w === null || typeof w === "string";
/** The id of another record. */
const verweis: Pruefer = (w) => Number.isSafeInteger(w) && (w as number) >= 1;

function istObjekt(w: unknown): w is Record<string, unknown> {
  return typeof w === "object" && w !== null && !Array.isArray(w);
}

function schema(felder: Record<string, Pruefer>): Schema {
  return Object.entries(felder);
}

function passt(e: Record<string, unknown>, s: Schema): boolean {
  for (const [feld, pruefer] of s) {
    const wert = e[feld];
    if (wert !== undefined && !pruefer(wert)) return false;
  }
  return true;
}

/** A list of records of one shape, such as the positions of an order. */
function liste(s: Schema): Pruefer {
  return (w) => Array.isArray(w) && w.every((x) => istObjekt(x) && passt(x, s));
}

const PREIS_HISTORIE = schema({ datum: text, ekPreis: zahl });

const INVENTUR_POSITION = schema({
  artikelnummer: text,
  name: text,
  einheit: text,
  soll: zahl,
  ist: zahl,
  diff: zahl,
  wertdiff: zahl,
});

const AUFTRAG_POSITION = schema({
  articleId: verweis,
  label: text,
  einheit: text,
  menge: zahl,
  vkPreis: zahlOderNull,
  gebucht: zahl,
});

export type SicherungsTabelle = Datentabelle | "dokumente";

/**
 * Every stored field but ids and times. Photos and document files are read by the restore's own
 * data-URL step; a field no table names here is kept as it stands.
 */
export const FELDTYPEN: Record<SicherungsTabelle, Schema> = {
  sections: schema({ name: text, farbe: text }),
  articles: schema({
    artikelnummer: text,
    name: text,
    sectionId: verweis,
    menge: zahl,
    einheit: text,
    mindestbestand: zahlOderNull,
    lagerort: text,
    ekPreis: zahlOderNull,
    // The purchase price's name before schema version 3.
    preis: zahlOderNull,
    vkPreis: zahlOderNull,
    lieferant: textOderNull,
    gewicht: zahlOderNull,
    masse: textOderNull,
    notiz: text,
    preisHistorie: liste(PREIS_HISTORIE),
  }),
  movements: schema({
    articleId: verweis,
    label: text,
    einheit: text,
    delta: zahl,
    neuerBestand: zahl,
    typ: text,
    notiz: text,
    // Null in files of databases that predate the acting user; restored as the empty text.
    von: textOderNull,
  }),
  inventuren: schema({
    positionen: liste(INVENTUR_POSITION),
    differenzen: zahl,
    wertdifferenz: zahl,
  }),
  auftraege: schema({
    nummer: text,
    kunde: text,
    status: text,
    positionen: liste(AUFTRAG_POSITION),
    notiz: text,
  }),
  kunden: schema({
    name: text,
    ansprechpartner: text,
    telefon: text,
    email: text,
    adresse: text,
    notiz: text,
  }),
  werkzeuge: schema({
    name: text,
    inventarnummer: text,
    kategorie: text,
    status: text,
    anWen: text,
    notiz: text,
  }),
  verleihe: schema({
    werkzeugId: verweis,
    werkzeugName: text,
    anWen: text,
    ausgegebenVon: text,
    notiz: text,
  }),
  dokumente: schema({ articleId: verweis, name: text, typ: text, groesse: zahl }),
};

/** Whether every field of `e` that `tabelle` knows has its type. */
export function feldtypenPassen(tabelle: SicherungsTabelle, e: Record<string, unknown>): boolean {
  return passt(e, FELDTYPEN[tabelle]);
}
