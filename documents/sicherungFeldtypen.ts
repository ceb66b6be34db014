// The field types a restore accepts, table by table. A backup comes from outside: a record whose
// quantity is a word or whose name is a number would reach every page and every sum. A field a
// record lacks stays allowed (older files lack the newer fields; the restore gives defaults); a
// field that is present must have its type. Ids and times are checked where they are converted.
//
// JSON writes a number that is not finite (a NaN stock, say) as null, so the program's own
// backup holds null wherever the database held such a number. Those nulls are read as the value
// the rest of the program already uses in that field's place; every other null stays refused.
import type { Datentabelle } from "@/store/sicherung";

type Pruefer = (wert: unknown) => boolean;
type Schema = readonly (readonly [feld: string, pruefer: Pruefer])[];

/** What a null number is read as: a value, or `WEGLASSEN` for a field that is then absent. */
const WEGLASSEN = Symbol("weglassen");
type NullWert = number | typeof WEGLASSEN;

/** Where a number may be null in the file and is read as something else. */
interface NullZahlen {
  felder: readonly (readonly [feld: string, wert: NullWert])[];
  /** Lists of records inside a record (positions, price history) and what their nulls become. */
  listen?: readonly (readonly [feld: string, regeln: NullZahlenInListe])[];
}

interface NullZahlenInListe {
  felder: readonly (readonly [feld: string, wert: NullWert])[];
  /** A field whose null makes the entry say nothing, so it is left out of the list. */
  ohneEintrag?: string;
}

const text: Pruefer = (w) => typeof w === "string";
const zahl: Pruefer = (w) => typeof w === "number" && Number.isFinite(w);
/** A number that may be absent (no price, no minimum); also the form a non-finite one takes. */
const zahlOderNull: Pruefer = (w) => w === null || zahl(w);
/** A number whose null the restore reads as a value (`NULL_ZAHLEN`). */
const zahlNullGelesen: Pruefer = zahlOderNull;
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

const PREIS_HISTORIE = schema({ datum: text, ekPreis: zahlNullGelesen });

const INVENTUR_POSITION = schema({
  artikelnummer: text,
  name: text,
  einheit: text,
  soll: zahlNullGelesen,
  ist: zahlNullGelesen,
  diff: zahlNullGelesen,
  wertdiff: zahlNullGelesen,
});

const AUFTRAG_POSITION = schema({
  articleId: verweis,
  label: text,
  einheit: text,
  menge: zahlNullGelesen,
  vkPreis: zahlOderNull,
  gebucht: zahlNullGelesen,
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
    menge: zahlNullGelesen,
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
    delta: zahlNullGelesen,
    neuerBestand: zahlNullGelesen,
    typ: text,
    notiz: text,
    // Null in files of databases that predate the acting user; restored as the empty text.
    von: textOderNull,
  }),
  inventuren: schema({
    positionen: liste(INVENTUR_POSITION),
    differenzen: zahlNullGelesen,
    wertdifferenz: zahlNullGelesen,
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
  dokumente: schema({ articleId: verweis, name: text, typ: text, groesse: zahlNullGelesen }),
};

/**
 * What each null of `zahlNullGelesen` is read as. Quantities and stock count as 0, as the booking
 * core and the count read a stock that is not a number; a price history entry without a price
 * says nothing (the history records only set prices); a position's booked amount without a
 * number is absent, as in orders booked before it was recorded, and a cancellation then books
 * back the position's quantity. The prices that may be null (`zahlOderNull`) stay null: no price.
 */
const NULL_ZAHLEN: Partial<Record<SicherungsTabelle, NullZahlen>> = {
  articles: {
    felder: [["menge", 0]],
    listen: [["preisHistorie", { felder: [], ohneEintrag: "ekPreis" }]],
  },
  movements: {
    felder: [
      ["delta", 0],
      ["neuerBestand", 0],
    ],
  },
  inventuren: {
    felder: [
      ["differenzen", 0],
      ["wertdifferenz", 0],
    ],
    listen: [
      [
        "positionen",
        {
          felder: [
            ["soll", 0],
            ["ist", 0],
            ["diff", 0],
            ["wertdiff", 0],
          ],
        },
      ],
    ],
  },
  auftraege: {
    felder: [],
    listen: [
      [
        "positionen",
        {
          felder: [
            ["menge", 0],
            ["gebucht", WEGLASSEN],
          ],
        },
      ],
    ],
  },
  dokumente: { felder: [["groesse", 0]] },
};

type Eintrag = Record<string, unknown>;

/** `e` with its null fields of `felder` read as their values; `e` itself when none is null. */
function felderLesen(e: Eintrag, felder: NullZahlen["felder"]): Eintrag {
  let aus = e;
  for (const [feld, wert] of felder) {
    if (e[feld] !== null) continue;
    if (aus === e) aus = { ...e };
    if (wert === WEGLASSEN) delete aus[feld];
    else aus[feld] = wert;
  }
  return aus;
}

function listeLesen(liste: Eintrag[], regeln: NullZahlenInListe): Eintrag[] {
  const { ohneEintrag } = regeln;
  // A new list only when an entry is left out or changed.
  let aus = ohneEintrag ? liste.filter((x) => x[ohneEintrag] !== null) : liste;
  if (aus.length === liste.length) aus = liste;
  aus.forEach((x, i) => {
    const gelesen = felderLesen(x, regeln.felder);
    if (gelesen === x) return;
    if (aus === liste) aus = liste.slice();
    aus[i] = gelesen;
  });
  return aus;
}

/**
 * A record of `tabelle` whose types passed `feldtypenPassen`, with the nulls that stand for
 * non-finite numbers read as their values. The file's own objects are not changed: a record or
 * list that needs a change is copied, and `e` itself comes back when nothing was null.
 */
export function nullZahlenLesen(tabelle: SicherungsTabelle, e: Eintrag): Eintrag {
  const regeln = NULL_ZAHLEN[tabelle];
  if (!regeln) return e;
  let aus = felderLesen(e, regeln.felder);
  for (const [feld, liste] of regeln.listen ?? []) {
    const wert = aus[feld];
    if (!Array.isArray(wert)) continue;
    const gelesen = listeLesen(wert as Eintrag[], liste);
    if (gelesen === wert) continue;
    if (aus === e) aus = { ...e };
    aus[feld] = gelesen;
  }
  return aus;
}

/** Whether every field of `e` that `tabelle` knows has its type. */
export function feldtypenPassen(tabelle: SicherungsTabelle, e: Record<string, unknown>): boolean {
  return passt(e, FELDTYPEN[tabelle]);
}
