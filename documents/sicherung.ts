// The backup file: every record of the data tables in one JSON text, photos and documents
// embedded as data URLs. The cloud copy uploads the same text without documents.
import { blobZuDataUrl, dataUrlZuBlob, istDataUrl } from "@/basis/dataUrl";
import { type Dateiinhalt, dateiAlsBlob, dateiinhaltAus } from "@/basis/datei";
import { AppFehler, FEHLER_TEXTE } from "@/basis/fehler";
import {
  DATENTABELLEN,
  type Datentabelle,
  datensatzGewicht,
  sicherungLesen,
  type Schreibstand,
  sicherungSchreiben,
  type Sicherungstabelle,
  type SicherungsTabellen,
} from "@/store/sicherung";
import type {
  Artikel,
  Auftrag,
  Bewegung,
  Dokument,
  Inventur,
  Kunde,
  Sektion,
  Verleih,
  Werkzeug,
} from "@/basis/typen";
import { SICHERUNG_APP } from "@/basis/kennungen";
import { artikelLabel } from "@/basis/labels";
import { bildTakt } from "@/store/leerlauf";
import { upgrade3Artikel, upgrade3Bewegung } from "@/store/upgrades";
import { dateiHerunterladen, sicherungDateiname } from "./download";
import { feldtypenPassen, nullZahlenLesen, type SicherungsTabelle } from "./sicherungFeldtypen";

export { SICHERUNG_APP };
export const SICHERUNG_VERSION = 5;
export const SICHERUNG_TYP = "application/json";
export const KEINE_SICHERUNG = FEHLER_TEXTE.sicherungUngueltig;
export type { Schreibstand };

/** A record as JSON carries it: times as ISO-8601 text. */
type AlsText<T> = {
  [K in keyof T]: T[K] extends Date ? string : T[K] extends Date | null ? string | null : T[K];
};

export type SicherungsArtikel = Omit<AlsText<Artikel>, "bild"> & { bildDataUrl: string | null };
export type SicherungsDokument = Omit<AlsText<Dokument>, "blob"> & { blobDataUrl: string };

/** The backup file's content, keys in the order they are written. */
export interface Sicherung {
  app: string;
  version: number;
  exportedAt: string;
  sections: AlsText<Sektion>[];
  articles: SicherungsArtikel[];
  movements: AlsText<Bewegung>[];
  inventuren: AlsText<Inventur>[];
  auftraege: AlsText<Auftrag>[];
  kunden: AlsText<Kunde>[];
  werkzeuge: AlsText<Werkzeug>[];
  verleihe: AlsText<Verleih>[];
  /** Absent in the form without documents (the cloud copy). */
  dokumente?: SicherungsDokument[];
}

/**
 * Turns file content into data URLs and back. The browser's reader is the default; tests under
 * Node, which has no FileReader, pass their own.
 */
export interface DataUrlWandler {
  blobZuDataUrl(blob: Blob): Promise<string>;
  dataUrlZuBlob(dataUrl: string): Promise<Blob>;
}

export const browserWandler: DataUrlWandler = { blobZuDataUrl, dataUrlZuBlob };

/** Conversions in flight at once: enough to keep the reader busy, few enough to bound memory. */
const PARALLEL = 8;

/**
 * Runs the tasks with at most `breite` in flight and yields their results in task order. A task
 * that fails makes the iteration throw when its turn comes.
 */
async function* geordnetParallel<T>(
  aufgaben: Iterable<() => Promise<T>>,
  breite: number,
): AsyncGenerator<T> {
  const quelle = aufgaben[Symbol.iterator]();
  const laufend: Promise<T>[] = [];
  const nachfuellen = () => {
    while (laufend.length < breite) {
      const naechste = quelle.next();
      if (naechste.done) return;
      const p = naechste.value();
      // Awaited in turn below; this only keeps an early failure from counting as unhandled
      // while an earlier task is still awaited.
      p.catch(() => undefined);
      laufend.push(p);
    }
  };
  nachfuellen();
  while (laufend.length > 0) {
    const ergebnis = await laufend[0];
    laufend.shift();
    nachfuellen();
    yield ergebnis;
  }
}

// Records stand two levels deep in the file (object, then table list). Written two levels deep
// by the standard serialiser, they carry the file's indentation without any re-indenting.
const TIEFE_ZWEI_ANFANG = "[\n  [\n    ".length;
const TIEFE_ZWEI_ENDE = "\n  ]\n]".length;
const EINZUG = "\n    ";

/** Records as `JSON.stringify(datei, null, 2)` writes them at their place, joined by "," + break. */
function datensaetzeText(liste: unknown[]): string {
  return JSON.stringify([liste], null, 2).slice(TIEFE_ZWEI_ANFANG, -TIEFE_ZWEI_ENDE);
}

// Records per piece, counting each position of a count or an order as one more: large enough
// that the serialiser's per-call cost vanishes, small enough that the Blob form lets go early.
const STUECK_GEWICHT = 2000;

/** The pieces as index ranges [von, bis) of the list. */
function* stuecke(liste: unknown[]): Generator<[number, number]> {
  let start = 0;
  let gewicht = 0;
  for (let i = 0; i < liste.length; i++) {
    gewicht += datensatzGewicht(liste[i]);
    if (gewicht >= STUECK_GEWICHT) {
      yield [start, i + 1];
      start = i + 1;
      gewicht = 0;
    }
  }
  if (start < liste.length) yield [start, liste.length];
}

// The record's text up to its last field's value, and from it on: a data URL, the last field,
// is written between the two as a part of its own, so that the large text of a photo is neither
// copied into the record's text nor searched by the serialiser.
const PLATZHALTER_ENDE = "null\n    }";
// Anything but printable ASCII other than quote and backslash: a text without any of these is
// its own JSON string between two quotes.
const ZU_MASKIEREN = /[^ -~]|["\\]/;

function mitDataUrlAmEnde(ohneUrl: object, feld: string, url: string | null): string[] {
  // A record that already carries the field keeps it at its own place.
  if (url === null || Object.hasOwn(ohneUrl, feld)) {
    return [datensaetzeText([{ ...ohneUrl, [feld]: url }])];
  }
  const text = datensaetzeText([{ ...ohneUrl, [feld]: null }]);
  const vorne = text.slice(0, -PLATZHALTER_ENDE.length);
  const wert = ZU_MASKIEREN.test(url) ? JSON.stringify(url) : null;
  return wert === null
    ? [vorne + '"', url, '"' + PLATZHALTER_ENDE.slice(4)]
    : [vorne + wert + PLATZHALTER_ENDE.slice(4)];
}

/** A photo or document whose stored file could not be read, and so is not in the file. */
export type FehlendeDatei =
  | { art: "foto"; artikel: string }
  | { art: "dokument"; name: string; artikelId: number; artikel: string | null };

/** The stored file as a data URL; null when it cannot be read (its file is gone). */
async function lesbarAlsDataUrl(datei: Blob, wandler: DataUrlWandler): Promise<string | null> {
  try {
    return await wandler.blobZuDataUrl(datei);
  } catch {
    // Any failure of this one read loses this one file only; the caller names it.
    return null;
  }
}

/** A record's text in parts; `fehlt` names its file when that could not be read. */
interface MitDatei {
  teile: string[];
  fehlt?: FehlendeDatei;
}

/** The article's text; a photo that cannot be read is written as none and named. */
async function artikelText(a: Artikel, wandler: DataUrlWandler): Promise<MitDatei> {
  const { bild, ...rest } = a;
  const datei = dateiAlsBlob(bild);
  const bildDataUrl = datei === null ? null : await lesbarAlsDataUrl(datei, wandler);
  const teile = mitDataUrlAmEnde(rest, "bildDataUrl", bildDataUrl);
  if (datei === null || bildDataUrl !== null) return { teile };
  return { teile, fehlt: { art: "foto", artikel: artikelLabel(a) } };
}

/** The document's text; a document whose file cannot be read is left out and named. */
async function dokumentText(d: Dokument, wandler: DataUrlWandler): Promise<MitDatei> {
  const { blob, ...rest } = d;
  const blobDataUrl = await lesbarAlsDataUrl(dateiAlsBlob(blob) ?? new Blob([]), wandler);
  if (blobDataUrl !== null) return { teile: mitDataUrlAmEnde(rest, "blobDataUrl", blobDataUrl) };
  return {
    teile: [],
    fehlt: { art: "dokument", name: d.name, artikelId: d.articleId, artikel: null },
  };
}

// Files named one by one in the notice; any more are counted.
const GENANNT = 10;

/**
 * The notice after a backup (`ziel` "Sicherung") or an upload ("Cloud-Sicherung") that had to
 * leave files out: how many, and whose.
 */
export function fehlendeDateienHinweis(ziel: string, fehlend: readonly FehlendeDatei[]): string {
  const n = fehlend.length;
  const namen = fehlend.slice(0, GENANNT).map((f) => {
    if (f.art === "foto") return `Foto von Artikel „${f.artikel}“`;
    return `Dokument „${f.name}“` + (f.artikel === null ? "" : ` von Artikel „${f.artikel}“`);
  });
  const rest = n > GENANNT ? ` und ${n - GENANNT} weitere` : "";
  const kopf =
    n === 1
      ? `Die ${ziel} wurde ohne 1 Datei erstellt, die nicht mehr lesbar ist: `
      : `Die ${ziel} wurde ohne ${n} Dateien erstellt, die nicht mehr lesbar sind: `;
  return kopf + namen.join(", ") + rest + ".";
}

/** Takes the file's text piece by piece, in order. */
interface Textsenke {
  schreiben(teil: string): void;
}

/** Writes one table's list into `senke`: its key, then its entries, then the list's end. */
function tabellenText(name: string, senke: Textsenke) {
  senke.schreiben(`,\n  ${JSON.stringify(name)}: [`);
  let erster = true;
  return {
    eintrag(...teile: string[]) {
      senke.schreiben(erster ? EINZUG : "," + EINZUG);
      for (const teil of teile) senke.schreiben(teil);
      erster = false;
    },
    ende() {
      senke.schreiben(erster ? "]" : "\n  ]");
    },
  };
}

// Tables whose records wait on a conversion (photos, documents): read whole, converted as the
// other tables are read.
const MIT_DATEIEN: readonly Sicherungstabelle[] = ["articles", "dokumente"];

/**
 * Writes the file's text piece by piece: exactly the text of `JSON.stringify(datei, null, 2)`,
 * but without ever holding it whole. Each table is written into a sink of its own from
 * `neueSenke`, given back in the file's order: their texts one after the other are the file.
 * Large tables are written slice by slice as they are read, each slice let go once written, so a
 * large data set is held neither whole as records nor twice over; photos and documents are
 * converted meanwhile. Each slice is one short stretch of work between two reads, so a
 * background upload does not freeze the page.
 */
async function sicherungSchreibenIn<S extends Textsenke>(
  mitDokumenten: boolean,
  exportedAt: string,
  wandler: DataUrlWandler,
  neueSenke: () => S,
): Promise<{ senken: S[]; fehlend: FehlendeDatei[] }> {
  const namen: Sicherungstabelle[] = mitDokumenten
    ? [...DATENTABELLEN, "dokumente"]
    : [...DATENTABELLEN];
  const senken = namen.map(() => neueSenke());
  senken[0].schreiben(
    "{\n" +
      `  "app": ${JSON.stringify(SICHERUNG_APP)},\n` +
      `  "version": ${SICHERUNG_VERSION},\n` +
      `  "exportedAt": ${JSON.stringify(exportedAt)}`,
  );
  const texte = new Map(namen.map((name, i) => [name, tabellenText(name, senken[i])]));
  const lesung = sicherungLesen(mitDokumenten, MIT_DATEIEN, (name, liste) => {
    const text = texte.get(name);
    for (const [von, bis] of stuecke(liste)) text?.eintrag(datensaetzeText(liste.slice(von, bis)));
  });
  // Files that could not be read, per table in the file's order.
  const fehlend = { articles: [] as FehlendeDatei[], dokumente: [] as FehlendeDatei[] };
  // The labels of the articles, for documents whose file is missing.
  const labels = new Map<number, string>();
  const umwandeln = async <T>(
    name: "articles" | "dokumente",
    alsText: (datensatz: T, wandler: DataUrlWandler) => Promise<MitDatei>,
    vorab?: (liste: T[]) => void,
  ) => {
    const liste = (await lesung.ganz[name]) as T[];
    vorab?.(liste);
    const aufgaben = liste.map((d) => () => alsText(d, wandler));
    // Records without a file are ready at once: without a frame now and then, the whole table
    // would be one stretch of microtasks.
    const bild = bildTakt();
    for await (const { teile, fehlt } of geordnetParallel(aufgaben, PARALLEL)) {
      if (teile.length > 0) texte.get(name)?.eintrag(...teile);
      if (fehlt) fehlend[name].push(fehlt);
      await bild();
    }
    // The read's promise still holds the list: emptied, it holds no record.
    liste.length = 0;
  };
  await Promise.all([
    lesung.fertig,
    umwandeln("articles", artikelText, (liste: Artikel[]) => {
      if (mitDokumenten) for (const a of liste) labels.set(a.id, artikelLabel(a));
    }),
    mitDokumenten ? umwandeln("dokumente", dokumentText) : undefined,
  ]);
  for (const text of texte.values()) text.ende();
  senken[senken.length - 1].schreiben("\n}");
  for (const f of fehlend.dokumente) {
    if (f.art === "dokument") f.artikel = labels.get(f.artikelId) ?? null;
  }
  return { senken, fehlend: [...fehlend.articles, ...fehlend.dokumente] };
}

/**
 * The backup text of the open data set; without documents when `mitDokumenten` is false (the
 * form the cloud copy uploads). The tables are read in one read-only transaction, so the file is
 * one consistent state.
 */
export async function sicherungErstellen(
  mitDokumenten = true,
  wandler: DataUrlWandler = browserWandler,
): Promise<string> {
  const { senken } = await sicherungSchreibenIn(
    mitDokumenten,
    new Date().toISOString(),
    wandler,
    () => {
      const teile: string[] = [];
      return { teile, schreiben: (t: string) => void teile.push(t) };
    },
  );
  return senken.map((s) => s.teile.join("")).join("");
}

// Bytes of a Blob part: each is copied into the Blob in one go, on the page's thread.
const BLOB_PUFFER = 1 << 20;

/**
 * Collects text as UTF-8 Blob parts: each piece is encoded straight into one reused buffer,
 * which a part copies out of when it is full. Encoding here is about twice as fast as handing
 * the Blob the text, and no piece is copied into a larger text first. With `maskieren` the text
 * goes in escaped by it.
 */
function blobSammler(maskieren: ReturnType<typeof jsonTextMaskierer> | null): {
  schreiben(text: string): void;
  teile(): Blob[];
} {
  const kodierer = new TextEncoder();
  // Taken at the first write: a table that writes little touches little of it.
  let bytes: Uint8Array<ArrayBuffer> | null = null;
  const blobs: Blob[] = [];
  let belegt = 0;
  const wegschreiben = () => {
    if (bytes && belegt > 0) blobs.push(new Blob([bytes.subarray(0, belegt)]));
    belegt = 0;
  };
  const kodieren = (text: string) => {
    bytes ??= new Uint8Array(BLOB_PUFFER);
    let rest = text;
    for (;;) {
      // Stops before a character that does not fit whole, never inside a surrogate pair.
      const { read, written } = kodierer.encodeInto(rest, bytes.subarray(belegt));
      belegt += written;
      if (read === rest.length) return;
      rest = rest.slice(read);
      wegschreiben();
    }
  };
  return {
    schreiben(text) {
      kodieren(maskieren ? maskieren(text, false) : text);
    },
    teile() {
      if (maskieren) kodieren(maskieren("", true));
      wegschreiben();
      bytes = null;
      return blobs;
    },
  };
}

/**
 * The text's content as a JSON string carries it (without the quotes), piece by piece: each
 * piece escaped as the serialiser escapes the whole text. A high surrogate at a piece's end waits
 * for the next piece: a pair stays as it is, a lone one is escaped, so it must not be judged alone.
 */
export function jsonTextMaskierer(): (teil: string, letztes: boolean) => string {
  let rest = "";
  return (teil, letztes) => {
    let text = rest + teil;
    rest = "";
    const letztesZeichen = text.charCodeAt(text.length - 1);
    if (!letztes && letztesZeichen >= 0xd800 && letztesZeichen <= 0xdbff) {
      rest = text.slice(-1);
      text = text.slice(0, -1);
    }
    return JSON.stringify(text).slice(1, -1);
  };
}

/**
 * The file's bytes as Blob parts, each encoded as the text is written: photos and documents move
 * into the Blob as they are converted, so a large file never exists as one text. With
 * `alsJsonText` the parts hold the text escaped as the content of a JSON string, as a request
 * that carries the file in a text field sends it. `fehlend` names the files left out because
 * they could not be read.
 */
export async function sicherungBlobTeile(
  mitDokumenten: boolean,
  wandler: DataUrlWandler = browserWandler,
  alsJsonText = false,
): Promise<{ teile: Blob[]; fehlend: FehlendeDatei[] }> {
  // Each table's text escaped on its own: a table's text ends in a bracket, never inside a
  // character, so the escaped pieces joined are the whole text escaped.
  const { senken, fehlend } = await sicherungSchreibenIn(
    mitDokumenten,
    new Date().toISOString(),
    wandler,
    () => blobSammler(alsJsonText ? jsonTextMaskierer() : null),
  );
  // Each table's last part is copied into a Blob here: a frame between them, not one stretch.
  const bild = bildTakt();
  const teile: Blob[] = [];
  for (const senke of senken) {
    await bild();
    teile.push(...senke.teile());
  }
  return { teile, fehlend };
}

/** The same bytes as `sicherungErstellen` gives, as a Blob assembled from parts. */
export async function sicherungAlsBlob(
  mitDokumenten = true,
  wandler: DataUrlWandler = browserWandler,
): Promise<Blob> {
  const { teile } = await sicherungBlobTeile(mitDokumenten, wandler);
  return new Blob(teile, { type: SICHERUNG_TYP });
}

/**
 * Offers the backup with documents as the download "quandor-sicherung-<UTC date>.json"; the date
 * is that of `zeit` (the settings page passes the time of the click). Gives the files left out
 * because they could not be read.
 */
export async function sicherungHerunterladen(
  zeit: Date = new Date(),
  wandler: DataUrlWandler = browserWandler,
): Promise<FehlendeDatei[]> {
  const { teile, fehlend } = await sicherungBlobTeile(true, wandler);
  dateiHerunterladen(
    new Blob(teile, { type: SICHERUNG_TYP }),
    sicherungDateiname(zeit),
    SICHERUNG_TYP,
  );
  return fehlend;
}

// Restore: check and prepare every record before the database is touched.

type Eintrag = Record<string, unknown>;

interface Zeitfelder {
  immer: string[];
  wennGesetzt: string[];
}

const ZEITFELDER: Record<Datentabelle | "dokumente", Zeitfelder> = {
  sections: { immer: ["createdAt"], wennGesetzt: [] },
  articles: { immer: ["createdAt", "updatedAt"], wennGesetzt: [] },
  movements: { immer: ["createdAt"], wennGesetzt: [] },
  inventuren: { immer: ["startedAt", "finishedAt"], wennGesetzt: [] },
  auftraege: { immer: ["createdAt", "updatedAt"], wennGesetzt: ["gebuchtAt", "abgeschlossenAt"] },
  kunden: { immer: ["createdAt"], wennGesetzt: [] },
  werkzeuge: {
    immer: ["createdAt", "updatedAt"],
    wennGesetzt: ["ausgegebenAt", "zurueckErwartetAt"],
  },
  verleihe: { immer: ["ausgegebenAt"], wennGesetzt: ["zurueckErwartetAt", "zurueckgegebenAt"] },
  dokumente: { immer: ["createdAt"], wennGesetzt: [] },
};

function istObjekt(wert: unknown): wert is Eintrag {
  return typeof wert === "object" && wert !== null && !Array.isArray(wert);
}

function keineSicherung(): Error {
  return new AppFehler("sicherungUngueltig");
}

/** A date from ISO text or milliseconds; null when there is none to be had. */
function zeitLesen(wert: unknown): Date | null {
  if (wert instanceof Date) return Number.isNaN(wert.getTime()) ? null : wert;
  if (typeof wert !== "string" && typeof wert !== "number") return null;
  if (wert === "") return null;
  const d = new Date(wert);
  return Number.isNaN(d.getTime()) ? null : d;
}

/**
 * The table's entries: a missing or null key holds none. Anything but a list of objects whose
 * fields have their types is not a backup; this is the one pass that checks them, before any
 * record is converted or written. The nulls the writer put where a number was not finite come
 * back as the values the program uses there.
 */
function eintraege(datei: Eintrag, name: SicherungsTabelle): Eintrag[] {
  const wert = datei[name];
  if (wert === undefined || wert === null) return [];
  if (!Array.isArray(wert)) throw keineSicherung();
  const aus: Eintrag[] = [];
  for (const e of wert as unknown[]) {
    if (!istObjekt(e) || !feldtypenPassen(name, e)) throw keineSicherung();
    aus.push(nullZahlenLesen(name, e));
  }
  return aus;
}

/** A copy of the entry with its times as dates and its id kept, or left out when it has none. */
function datensatz(e: Eintrag, felder: Zeitfelder): Eintrag {
  const d: Eintrag = { ...e };
  if (d.id === undefined) delete d.id;
  else if (!Number.isSafeInteger(d.id) || (d.id as number) < 1) throw keineSicherung();
  for (const feld of felder.immer) {
    const zeit = zeitLesen(e[feld]);
    if (zeit === null) throw keineSicherung();
    d[feld] = zeit;
  }
  for (const feld of felder.wennGesetzt) d[feld] = zeitLesen(e[feld]);
  return d;
}

/**
 * The file's content from `dataUrlFeld` when that is a non-empty text, else the entry's own
 * `eigenesFeld` when it is a Blob or a data URL, else `ersatz`. A non-empty text that is not a
 * data URL, or one that does not decode, makes the file no backup.
 */
async function dateiBlob(
  e: Eintrag,
  dataUrlFeld: string,
  eigenesFeld: string,
  ersatz: () => Blob | null,
  wandler: DataUrlWandler,
): Promise<Blob | null> {
  const url = e[dataUrlFeld];
  const eigen = e[eigenesFeld];
  let quelle: string | null = null;
  if (typeof url === "string" && url !== "") {
    if (!istDataUrl(url)) throw keineSicherung();
    quelle = url;
  } else if (eigen instanceof Blob) {
    return eigen;
  } else if (istDataUrl(eigen)) {
    quelle = eigen;
  }
  if (quelle === null) return ersatz();
  try {
    return await wandler.dataUrlZuBlob(quelle);
  } catch {
    // The decoder's own message is technical; the user learns the file is damaged.
    throw keineSicherung();
  }
}

/** The file as the record stores it: its content (see `Dateiinhalt`), never a Blob. */
async function dateiInhalt(
  e: Eintrag,
  dataUrlFeld: string,
  eigenesFeld: string,
  ersatz: () => Blob | null,
  wandler: DataUrlWandler,
): Promise<Dateiinhalt | null> {
  const blob = await dateiBlob(e, dataUrlFeld, eigenesFeld, ersatz, wandler);
  return blob === null ? null : dateiinhaltAus(blob);
}

async function artikelVorbereiten(e: Eintrag, wandler: DataUrlWandler): Promise<Artikel> {
  const a = datensatz(e, ZEITFELDER.articles);
  a.bild = await dateiInhalt(e, "bildDataUrl", "bild", () => null, wandler);
  delete a.bildDataUrl;
  // Older files lack the fields that schema version 3 introduced: the same upgrade step fills them.
  return upgrade3Artikel(a) as unknown as Artikel;
}

async function dokumentVorbereiten(e: Eintrag, wandler: DataUrlWandler): Promise<Dokument> {
  const d = datensatz(e, ZEITFELDER.dokumente);
  d.blob = await dateiInhalt(e, "blobDataUrl", "blob", () => new Blob([]), wandler);
  delete d.blobDataUrl;
  return d as unknown as Dokument;
}

async function alleVorbereiten<T>(
  liste: Eintrag[],
  vorbereiten: (e: Eintrag) => Promise<T>,
): Promise<T[]> {
  const fertig: T[] = [];
  for await (const x of geordnetParallel(
    liste.map((e) => () => vorbereiten(e)),
    PARALLEL,
  )) {
    fertig.push(x);
  }
  return fertig;
}

/**
 * Checks a parsed backup and prepares its records for the database: only the known tables are
 * read, every field has its type (`FELDTYPEN`), times become dates, older articles get their defaults, data URLs become files. Nothing
 * here touches the database, so the one transaction of the restore waits on nothing else.
 * `dokumente` is present in the result exactly when the file has that key.
 */
export async function restore(
  datei: unknown,
  wandler: DataUrlWandler = browserWandler,
): Promise<SicherungsTabellen> {
  if (!istObjekt(datei) || datei.app !== SICHERUNG_APP) throw keineSicherung();
  const einfach = (name: Datentabelle) =>
    eintraege(datei, name).map((e) => datensatz(e, ZEITFELDER[name]));
  const ergebnis: SicherungsTabellen = {
    sections: einfach("sections") as unknown as Sektion[],
    articles: await alleVorbereiten(eintraege(datei, "articles"), (e) =>
      artikelVorbereiten(e, wandler),
    ),
    movements: einfach("movements").map(upgrade3Bewegung) as unknown as Bewegung[],
    inventuren: einfach("inventuren") as unknown as Inventur[],
    auftraege: einfach("auftraege") as unknown as Auftrag[],
    kunden: einfach("kunden") as unknown as Kunde[],
    werkzeuge: einfach("werkzeuge") as unknown as Werkzeug[],
    verleihe: einfach("verleihe") as unknown as Verleih[],
  };
  if ("dokumente" in datei) {
    ergebnis.dokumente = await alleVorbereiten(eintraege(datei, "dokumente"), (e) =>
      dokumentVorbereiten(e, wandler),
    );
  }
  return ergebnis;
}

/**
 * Replaces the data set by the backup `text`. Fails with the parser's error for a text that is
 * not JSON and with `KEINE_SICHERUNG` for anything else that is no backup; either way, and when
 * the transaction fails, nothing changes. Without a `dokumente` key the documents stay. `stand`
 * hears how many records are written while the transaction runs.
 */
export async function sicherungEinspielen(
  text: string,
  wandler: DataUrlWandler = browserWandler,
  stand?: Schreibstand,
): Promise<void> {
  const datei: unknown = JSON.parse(text);
  await sicherungSchreiben(await restore(datei, wandler), stand);
}
