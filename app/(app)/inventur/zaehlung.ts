// The running count's arithmetic: row states, progress, the listing by section and the
// finishing, which compares every readable count with the stock at that moment.
import { runde3 } from "@/store/bestand";
import { inventurSummen, type InventurAbschluss, type ZaehlPosition } from "@/store/inventur";
import { formatEuro, parseZahl } from "@/basis/format";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";

export type Zaehlungen = Readonly<Record<string, string>>;

/** The count text of an article, or the empty text when it has none. */
export function zaehlText(counts: Zaehlungen, artikelId: number): string {
  return Object.hasOwn(counts, artikelId) ? counts[artikelId] : "";
}

export type ZeilenStatus =
  { art: "leer" } | { art: "ungueltig" } | { art: "stimmt" } | { art: "differenz"; diff: number };

/** What a row shows beside its count field; a negative count shows its (negative) difference. */
export function zeilenStatus(text: string, menge: number): ZeilenStatus {
  if (text === "") return { art: "leer" };
  const ist = parseZahl(text);
  if (ist === null) return { art: "ungueltig" };
  const diff = runde3(ist - menge);
  return diff === 0 ? { art: "stimmt" } : { art: "differenz", diff };
}

/** "Soll übernehmen": the stock as a plain number, which reads back unchanged ("12.5"). */
export function sollText(menge: number): string {
  return String(menge);
}

export interface Fortschritt {
  gezaehlt: number;
  gesamt: number;
  prozent: number;
}

/**
 * Counted are the articles with a non-empty text, readable or not; the total includes articles
 * whose section is gone, although those are never listed.
 */
export function fortschritt(artikel: readonly ArtikelEintrag[], counts: Zaehlungen): Fortschritt {
  let gezaehlt = 0;
  for (const a of artikel) if (zaehlText(counts, a.id) !== "") gezaehlt += 1;
  const gesamt = artikel.length;
  // Math.round takes a half upwards: 7 of 8 is 88 %. Multiplied first, so an exact half stays
  // exact (29 / 200 × 100 would give 14.499…).
  const prozent = gesamt === 0 ? 0 : Math.round((gezaehlt * 100) / gesamt);
  return { gezaehlt, gesamt, prozent };
}

const sammlung = new Intl.Collator("de", { numeric: true });

/** Article numbers in German collation, digit runs compared as numbers. */
export function nachNummer(artikel: readonly ArtikelEintrag[]): ArtikelEintrag[] {
  return [...artikel].sort((a, b) =>
    sammlung.compare(a.artikelnummer ?? "", b.artikelnummer ?? ""),
  );
}

/** A number order and the numbers it was made from. */
export interface Sortierung {
  sortiert: ArtikelEintrag[];
  nummerVon: Map<number, string>;
}

/**
 * `nachNummer`, but when no article came, went or changed its number since `vorher`, the old
 * order is kept with the new records: a booking changes a stock, and a count of thousands of
 * articles must not sort them again for each of the finish's corrections.
 */
export function nachNummerFortschreiben(
  vorher: Sortierung | null,
  artikel: readonly ArtikelEintrag[],
): Sortierung {
  if (
    vorher &&
    vorher.nummerVon.size === artikel.length &&
    artikel.every(
      (a) => vorher.nummerVon.has(a.id) && vorher.nummerVon.get(a.id) === a.artikelnummer,
    )
  ) {
    const nachId = new Map(artikel.map((a) => [a.id, a]));
    return {
      sortiert: vorher.sortiert.map((a) => nachId.get(a.id) ?? a),
      nummerVon: vorher.nummerVon,
    };
  }
  return {
    sortiert: nachNummer(artikel),
    nummerVon: new Map(artikel.map((a) => [a.id, a.artikelnummer])),
  };
}

export interface SektionsGruppe {
  sektion: Sektion;
  artikel: ArtikelEintrag[];
}

/**
 * The listed sections in the section table's order, each with its articles that pass the
 * filter in number order; sections left empty are dropped. `sortiert` is `nachNummer`'s result.
 */
export function gruppieren(
  sektionen: readonly Sektion[],
  sortiert: readonly ArtikelEintrag[],
  filter: string,
): SektionsGruppe[] {
  const q = filter.trim().toLowerCase();
  const nachSektion = new Map<number, ArtikelEintrag[]>(sektionen.map((s) => [s.id, []]));
  for (const a of sortiert) {
    const liste = nachSektion.get(a.sectionId);
    if (!liste) continue;
    if (
      q &&
      !(a.artikelnummer ?? "").toLowerCase().includes(q) &&
      !(a.name ?? "").toLowerCase().includes(q) &&
      !(a.lagerort ?? "").toLowerCase().includes(q)
    ) {
      continue;
    }
    liste.push(a);
  }
  return sektionen
    .map((sektion) => ({ sektion, artikel: nachSektion.get(sektion.id) ?? [] }))
    .filter((g) => g.artikel.length > 0);
}

/** A counted position and, for this run only, the article it was made from. */
export type AbschlussPosition = ZaehlPosition;

export interface Abschluss {
  positionen: AbschlussPosition[];
  differenzen: number;
  wertdifferenz: number;
}

/**
 * The positions of a finish from the stock as it is now, in the articles' key order. Counts
 * that are empty, unreadable or below 0 are left out. `null` when nothing is left.
 */
export function abschlussBerechnen(
  artikel: readonly ArtikelEintrag[],
  counts: Zaehlungen,
): Abschluss | null {
  const positionen: AbschlussPosition[] = [];
  for (const a of artikel) {
    const text = zaehlText(counts, a.id);
    if (text === "") continue;
    const ist = parseZahl(text);
    if (ist === null || ist < 0) continue;
    const soll = Number.isFinite(a.menge) ? a.menge : 0;
    const diff = runde3(ist - soll);
    positionen.push({
      artikelId: a.id,
      artikelnummer: a.artikelnummer,
      name: a.name,
      einheit: a.einheit,
      soll,
      ist,
      diff,
      wertdiff: runde3(diff * (a.ekPreis ?? 0)),
    });
  }
  if (positionen.length === 0) return null;
  return { positionen, ...inventurSummen(positionen) };
}

export const NICHTS_GEZAEHLT = "Es wurde noch kein Artikel gezählt.";

export function abschlussFrage(a: Abschluss): string {
  return (
    `${a.positionen.length} Artikel gezählt, ${a.differenzen} Differenz(en), ` +
    `Wertdifferenz ${formatEuro(a.wertdifferenz)}.\n\n` +
    "Inventur abschließen und Bestände korrigieren?"
  );
}

/** Books one correction on an article. */
export type Korrektur = (artikelId: number, diff: number) => Promise<unknown>;

/**
 * Books a batch of corrections all or nothing and notes them for the count's record;
 * `inventurKorrekturenBuchen` in the page.
 */
export type StapelKorrektur = (stapel: AbschlussPosition[]) => Promise<unknown>;

/** Stores the finished count; `inventurAbschliessen` in the page. */
export type AbschlussSpeichern = (abschluss: InventurAbschluss) => Promise<unknown>;

/** Corrections per batch: few commits (each wakes every reader of the articles), small enough that one failing article costs little. */
export const KORREKTUR_STAPEL = 500;

export interface AbschlussOptionen {
  /** Corrections per batch; `KORREKTUR_STAPEL` unless given. */
  stapel?: number;
  /** Called before the first batch and after each one with booked and total corrections. */
  fortschritt?: (gebucht: number, gesamt: number) => void;
  jetzt?: () => Date;
}

/**
 * Books the differences in position order, batch by batch, then stores the record. A failure
 * stops at the failing correction: the batches before stay whole, the corrections of its own
 * batch before it are booked one by one, no record is written, and the caller keeps the count
 * open; a new `abschlussBerechnen` then sees the corrected stock and books nothing twice, and
 * the record it stores still names the corrections booked before.
 */
export async function abschlussInStapelnAusfuehren(
  a: Abschluss,
  startedAt: string,
  buchen: StapelKorrektur,
  speichern: AbschlussSpeichern,
  optionen: AbschlussOptionen = {},
): Promise<void> {
  const groesse = Math.max(1, optionen.stapel ?? KORREKTUR_STAPEL);
  const korrekturen = a.positionen.filter((p) => p.diff !== 0);
  optionen.fortschritt?.(0, korrekturen.length);
  for (let i = 0; i < korrekturen.length; i += groesse) {
    const stapel = korrekturen.slice(i, i + groesse);
    try {
      await buchen(stapel);
    } catch (fehler) {
      if (stapel.length === 1) throw fehler;
      // The batch left nothing behind. Booked one by one, the corrections before the failing
      // one stand and the finish stops at that one, as without batches.
      for (const k of stapel) await buchen([k]);
    }
    optionen.fortschritt?.(i + stapel.length, korrekturen.length);
  }
  await speichern({
    startedAt,
    finishedAt: (optionen.jetzt ?? (() => new Date()))(),
    positionen: a.positionen,
  });
}

/** The finish with one correction at a time (each its own commit). */
export async function abschlussAusfuehren(
  a: Abschluss,
  startedAt: string,
  buchen: Korrektur,
  speichern: AbschlussSpeichern,
  jetzt: () => Date = () => new Date(),
): Promise<void> {
  await abschlussInStapelnAusfuehren(
    a,
    startedAt,
    async ([k]) => buchen(k.artikelId, k.diff),
    speichern,
    { stapel: 1, jetzt },
  );
}
