// Business figures of the evaluation page over the orders: twelve months of revenue, the offer
// pipeline, running orders and the best customers and articles. Pure: the caller passes the
// orders and the current time, the page renders the result and the report is filled from it.
import { auftragWert } from "@/store/auftraege";
import { formatMenge } from "@/basis/format";
import type { Auftrag } from "@/basis/typen";
import { TAG_MS } from "@/basis/zeit";

export const OHNE_KUNDE = "Ohne Kunde";
const TOP = 5;
const BALKEN_PX = 128;
const LABEL_TRENNER = " · ";

const monatKurz = new Intl.DateTimeFormat("de-DE", { month: "short" });
const kompakt = new Intl.NumberFormat("de-DE", { notation: "compact", maximumFractionDigits: 1 });

/** The evaluation as its PDF report prints it: figures and texts, no bar geometry. */
export interface AuswertungsBericht {
  umsatz12M: number;
  anzahlAbgeschlossen: number;
  pipelineWert: number;
  anzahlAngebote: number;
  laufendWert: number;
  anzahlLaufend: number;
  monate: { label: string; wert: number }[];
  topKunden: { name: string; umsatz: number; anzahl: number }[];
  topArtikel: { name: string; umsatz: number; mengeText: string }[];
  /** `seitTagen` is `null` when the offer's date is not valid. */
  offeneAngebote: { nummer: string; kunde: string; wert: number; seitTagen: number | null }[];
}

export interface Monat {
  /** Local year + "-" + month index 0 to 11. */
  key: string;
  label: string;
  wert: number;
  /** The value in compact notation; empty for 0. */
  kompakt: string;
  /** Bar height in px. */
  hoehe: number;
  aktuell: boolean;
}

export interface TopKunde {
  /** The trimmed spelling of the first order met, or "Ohne Kunde". */
  name: string;
  umsatz: number;
  anzahl: number;
  /** Bar width in % of the first customer's revenue. */
  anteil: number;
}

export interface TopArtikel {
  /** The position label as stored. */
  key: string;
  nummer: string;
  name: string;
  umsatz: number;
  menge: number;
  einheit: string;
  anteil: number;
}

export interface OffenesAngebot {
  id: number;
  nummer: string;
  kunde: string;
  wert: number;
  /** `null` when the stored date is not valid. */
  createdAt: Date | null;
}

export interface Auswertung {
  /** Orders of any status, cancelled ones included. */
  anzahlAuftraege: number;
  umsatz: number;
  anzahlAbgeschlossen: number;
  /** Revenue per completed order; `null` without one. */
  durchschnitt: number | null;
  pipeline: number;
  laufend: number;
  anzahlLaufend: number;
  monate: Monat[];
  topKunden: TopKunde[];
  topArtikel: TopArtikel[];
  /** Every offer in table order. */
  angebote: OffenesAngebot[];
}

/** The time of a stored date, or `null` when it is missing or not a valid date. */
export function zeitVon(t: unknown): number | null {
  if (t === null || t === undefined || typeof t === "boolean") return null;
  // Objects go through `valueOf`, so a date of another realm (a test's page clock) counts too.
  const ms = new Date(t as string | number | Date).getTime();
  return Number.isNaN(ms) ? null : ms;
}

function text(wert: unknown): string {
  return String(wert ?? "");
}

/** Bar height in px: at least 6 px for any revenue, 3 px for none. */
export function balkenHoehe(wert: number, top: number): number {
  return wert > 0 ? Math.max(Math.round((wert / top) * BALKEN_PX), 6) : 3;
}

/** "<artikelnummer> · <name>" split at the first separator; without one, both parts are the whole. */
export function artikelTeile(key: string): { nummer: string; name: string } {
  const i = key.indexOf(LABEL_TRENNER);
  if (i < 0) return { nummer: key, name: key };
  return { nummer: key.slice(0, i), name: key.slice(i + LABEL_TRENNER.length) };
}

function anteil(wert: number, erster: number): number {
  return erster > 0 ? (wert / erster) * 100 : 0;
}

/** Descending by revenue; `sort` is stable, so equal revenues keep their first appearance. */
function besteFuenf<T extends { umsatz: number }>(eintraege: Iterable<T>): T[] {
  return [...eintraege].sort((a, b) => b.umsatz - a.umsatz).slice(0, TOP);
}

export function auswertungBerechnen(auftraege: readonly Auftrag[], jetzt: Date): Auswertung {
  const start = new Date(jetzt.getFullYear(), jetzt.getMonth() - 11, 1).getTime();
  const monate: Monat[] = Array.from({ length: 12 }, (_, i) => {
    const d = new Date(jetzt.getFullYear(), jetzt.getMonth() - 11 + i, 1);
    return {
      key: `${d.getFullYear()}-${d.getMonth()}`,
      label: monatKurz.format(d),
      wert: 0,
      kompakt: "",
      hoehe: 3,
      aktuell: i === 11,
    };
  });
  const monatNach = new Map(monate.map((m) => [m.key, m]));

  let umsatz = 0;
  let anzahlAbgeschlossen = 0;
  let pipeline = 0;
  let laufend = 0;
  let anzahlLaufend = 0;
  const kunden = new Map<string, Omit<TopKunde, "anteil">>();
  const artikel = new Map<string, Omit<TopArtikel, "anteil" | "nummer" | "name">>();
  const angebote: OffenesAngebot[] = [];

  for (const a of auftraege) {
    const wert = auftragWert(a);
    if (a.status === "angebot") {
      pipeline += wert;
      const t = zeitVon(a.createdAt);
      angebote.push({
        id: a.id,
        nummer: text(a.nummer),
        kunde: text(a.kunde),
        wert,
        createdAt: t === null ? null : new Date(t),
      });
      continue;
    }
    if (a.status === "offen" || a.status === "gebucht") {
      laufend += wert;
      anzahlLaufend += 1;
      continue;
    }
    if (a.status !== "abgeschlossen") continue;
    const t = zeitVon(a.abgeschlossenAt);
    if (t === null || t < start) continue;

    umsatz += wert;
    anzahlAbgeschlossen += 1;
    const d = new Date(t);
    const monat = monatNach.get(`${d.getFullYear()}-${d.getMonth()}`);
    if (monat) monat.wert += wert;

    const name = text(a.kunde).trim() || OHNE_KUNDE;
    const kundenKey = name.toLowerCase();
    const k = kunden.get(kundenKey);
    if (k) {
      k.umsatz += wert;
      k.anzahl += 1;
    } else kunden.set(kundenKey, { name, umsatz: wert, anzahl: 1 });

    for (const p of a.positionen ?? []) {
      const key = text(p.label);
      const preis: unknown = p.vkPreis;
      const zeile = p.menge * (typeof preis === "number" && Number.isFinite(preis) ? preis : 0);
      const e = artikel.get(key);
      if (e) {
        e.umsatz += zeile;
        e.menge += p.menge;
      } else artikel.set(key, { key, umsatz: zeile, menge: p.menge, einheit: text(p.einheit) });
    }
  }

  const top = Math.max(1, ...monate.map((m) => m.wert));
  for (const m of monate) {
    m.hoehe = balkenHoehe(m.wert, top);
    m.kompakt = m.wert === 0 ? "" : kompakt.format(m.wert);
  }

  const kundenTop = besteFuenf(kunden.values());
  const artikelTop = besteFuenf(artikel.values());
  return {
    anzahlAuftraege: auftraege.length,
    umsatz,
    anzahlAbgeschlossen,
    durchschnitt: anzahlAbgeschlossen > 0 ? umsatz / anzahlAbgeschlossen : null,
    pipeline,
    laufend,
    anzahlLaufend,
    monate,
    topKunden: kundenTop.map((k) => ({ ...k, anteil: anteil(k.umsatz, kundenTop[0].umsatz) })),
    topArtikel: artikelTop.map((e) => ({
      ...e,
      ...artikelTeile(e.key),
      anteil: anteil(e.umsatz, artikelTop[0].umsatz),
    })),
    angebote,
  };
}

/**
 * Whole days since `createdAt`; `null` for an invalid date. A date in the future (another
 * device's clock) counts as today rather than as a negative age.
 */
export function seitTagen(createdAt: Date | null, jetzt: Date): number | null {
  if (createdAt === null) return null;
  return Math.max(0, Math.floor((jetzt.getTime() - createdAt.getTime()) / TAG_MS));
}

/** "heute", "seit 1 Tag", "seit <t> Tagen"; "–" without a valid date. */
export function alterText(tage: number | null): string {
  if (tage === null) return "–";
  if (tage === 0) return "heute";
  return tage === 1 ? "seit 1 Tag" : `seit ${tage} Tagen`;
}

/** The offers newest first; those without a valid date last, each group in table order. */
export function angeboteNeuesteZuerst(angebote: readonly OffenesAngebot[]): OffenesAngebot[] {
  const zeit = (o: OffenesAngebot) => o.createdAt?.getTime() ?? -Infinity;
  return [...angebote].sort((a, b) => zeit(b) - zeit(a) || 0);
}

/** The report of a rendering, with the offers' age counted at `jetzt` (the press). */
export function auswertungsBericht(a: Auswertung, jetzt: Date): AuswertungsBericht {
  return {
    umsatz12M: a.umsatz,
    anzahlAbgeschlossen: a.anzahlAbgeschlossen,
    pipelineWert: a.pipeline,
    anzahlAngebote: a.angebote.length,
    laufendWert: a.laufend,
    anzahlLaufend: a.anzahlLaufend,
    monate: a.monate.map((m) => ({ label: m.label, wert: m.wert })),
    topKunden: a.topKunden.map((k) => ({ name: k.name, umsatz: k.umsatz, anzahl: k.anzahl })),
    topArtikel: a.topArtikel.map((e) => ({
      name: e.name,
      umsatz: e.umsatz,
      mengeText: formatMenge(e.menge, e.einheit),
    })),
    offeneAngebote: a.angebote.map((o) => ({
      nummer: o.nummer,
      kunde: o.kunde,
      wert: o.wert,
      seitTagen: seitTagen(o.createdAt, jetzt),
    })),
  };
}
