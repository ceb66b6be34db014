// The recommendations engine: a fixed sequence of rules with fixed thresholds over the whole
// data set. Each rule adds at most one hint; the list is sorted by priority, stable.
import { artikelJeRegalname, berechneLaufweg, gleicheLagerorte } from "@/plan/laufweg";
import { planParsen } from "@/plan/lagerplan";
import {
  bestellvorschlaegeAusVerbrauch,
  VORSCHLAG_FENSTER_MS,
  type Bestellvorschlag,
} from "@/analysis/bestellvorschlaege";
import {
  istLadenhueter,
  LADENHUETER_MS,
  LADENHUETER_TAGE,
  ladenhueterGrenze,
  ladenhueterOffen,
  lagerwert,
  letzteEntnahmen,
} from "@/analysis/kennzahlen";
import { auftragWert } from "@/store/auftraege";
import { istKritisch } from "@/store/bestand";
import { artikelMitEntnahmeVor, empfehlungsDatenLesen } from "@/store/dashboard";
import { planTextLesen } from "@/store/lagerplan";
import { formatEuro, formatMenge, formatZahl } from "@/basis/format";
import { artikelLabel } from "@/basis/labels";
import type { ArtikelEintrag, Auftrag, Bewegung, Inventur, Werkzeug } from "@/basis/typen";
import { istUeberfaellig } from "@/store/werkzeuge";
import { zeitMs } from "@/basis/zeit";

export type EmpfehlungArt =
  | "werkzeug"
  | "angebot"
  | "preis"
  | "kapital"
  | "reichweite"
  | "inventur"
  | "ueberbestand"
  | "laufweg";

export interface Empfehlung {
  art: EmpfehlungArt;
  titel: string;
  text: string;
  prio: number;
  href: string;
}

export interface EmpfehlungsDaten {
  artikel: ArtikelEintrag[];
  /**
   * At least every withdrawal of the last 180 days; other kinds are ignored. Articles with an
   * older withdrawal that is not in the list are named in `mitAelterenEntnahmen`.
   */
  bewegungen: Bewegung[];
  /**
   * The withdrawals of `bewegungen` from sixty days ago on, when the caller has them at hand:
   * the walking-route rule looks back no further. Without it that rule takes `bewegungen`.
   */
  juengste?: Bewegung[];
  /** `letzteEntnahmen(bewegungen)`, when the caller has it at hand. */
  letzteEntnahmen?: ReadonlyMap<number, number>;
  mitAelterenEntnahmen?: ReadonlySet<number>;
  inventuren: Inventur[];
  /** At least every lent tool; the others are ignored. */
  werkzeuge: Werkzeug[];
  /** At least every offer; the other orders are ignored. */
  auftraege: Auftrag[];
}

const TAG = 86_400_000;
const PREIS_FENSTER = 15_552_000_000;
const INVENTUR_FAELLIG = 7_776_000_000;
const UEBERBESTAND_FENSTER = 5_184_000_000;

const ms = zeitMs;
const tage = (dauer: number) => Math.floor(dauer / TAG);

/** The first element with the smallest key (table order decides among equals). */
function erstesMin<T>(liste: readonly T[], schluessel: (x: T) => number): T {
  let best = liste[0];
  for (const x of liste) if (schluessel(x) < schluessel(best)) best = x;
  return best;
}

function werkzeugRegel(werkzeuge: readonly Werkzeug[], jetzt: number): Empfehlung | null {
  const ueber = werkzeuge.filter((w) => istUeberfaellig(w, new Date(jetzt)));
  if (ueber.length === 0) return null;
  const bsp = erstesMin(ueber, (w) => ms(w.zurueckErwartetAt as Date));
  const t = tage(jetzt - ms(bsp.zurueckErwartetAt as Date));
  const text =
    ueber.length === 1
      ? `„${bsp.name}" ist seit ${t} ${t === 1 ? "Tag" : "Tagen"} überfällig (bei ${bsp.anWen}) – zurückholen oder Termin verlängern.`
      : `${ueber.length} Werkzeuge sind überfällig (am längsten „${bsp.name}" bei ${bsp.anWen}, ${t} ${t === 1 ? "Tag" : "Tage"}).`;
  return { art: "werkzeug", titel: "Werkzeug überfällig", text, prio: 95, href: "/werkzeuge" };
}

function angebotRegel(auftraege: readonly Auftrag[], jetzt: number): Empfehlung | null {
  const angebote = auftraege.filter((a) => a.status === "angebot");
  if (angebote.length === 0) return null;
  const aeltestes = erstesMin(angebote, (a) => ms(a.createdAt));
  const t = tage(jetzt - ms(aeltestes.createdAt));
  if (t < 3) return null;
  const summe = formatEuro(angebote.reduce((s, a) => s + auftragWert(a), 0));
  const text =
    angebote.length === 1
      ? `Ihr Angebot ${aeltestes.nummer} an ${aeltestes.kunde || "einen Kunden"} liegt seit ${t} Tagen (${summe}) – ein kurzer Anruf bringt oft den Auftrag.`
      : `${angebote.length} offene Angebote im Wert von ${summe}, das älteste seit ${t} Tagen – beim Kunden nachfassen lohnt sich.`;
  return { art: "angebot", titel: "Angebote nachfassen", text, prio: 58, href: "/auftraege" };
}

function preisRegel(artikel: readonly ArtikelEintrag[], jetzt: number): Empfehlung | null {
  const treffer: { a: ArtikelEintrag; p: number; lieferant: string }[] = [];
  for (const a of artikel) {
    const h = a.preisHistorie ?? [];
    if (h.length < 2) continue;
    const l = h[h.length - 1];
    const v = h[h.length - 2];
    if (jetzt - ms(l.datum) > PREIS_FENSTER || !(v.ekPreis > 0)) continue;
    const p = Math.round(((l.ekPreis - v.ekPreis) / v.ekPreis) * 100);
    if (p >= 5) treffer.push({ a, p, lieferant: a.lieferant || "Unbekannter Lieferant" });
  }
  if (treffer.length === 0) return null;
  const bsp = erstesMin(treffer, (x) => -x.p);
  const text =
    treffer.length === 1
      ? `${bsp.lieferant} hat den Preis für ${artikelLabel(bsp.a)} um ${bsp.p} % erhöht – Alternativen prüfen oder VK-Preis anpassen.`
      : `${treffer.length} Artikel wurden teurer, am stärksten ${artikelLabel(bsp.a)} (+${bsp.p} %, ${bsp.lieferant}). VK-Preise prüfen!`;
  return {
    art: "preis",
    titel: "Preiserhöhung erkannt",
    text,
    prio: 80 + Math.min(bsp.p, 40),
    href: "/artikel",
  };
}

function kapitalRegel(
  artikel: readonly ArtikelEintrag[],
  letzte: ReadonlyMap<number, number>,
  aeltere: ReadonlySet<number>,
  jetzt: number,
): Empfehlung | null {
  const grenze = ladenhueterGrenze(jetzt);
  let summe = 0;
  let n = 0;
  for (const a of artikel) {
    if (!((a.ekPreis ?? 0) > 0)) continue;
    // A withdrawal older than those read lies before the boundary, whenever it was.
    const l = letzte.get(a.id) ?? (aeltere.has(a.id) ? -Infinity : undefined);
    if (!istLadenhueter(a, l, grenze)) continue;
    summe += lagerwert(a);
    n += 1;
  }
  if (summe < 500) return null;
  return {
    art: "kapital",
    titel: "Gebundenes Kapital",
    text: `${formatEuro(summe)} liegen in ${n} langsam drehenden Artikeln (über ${LADENHUETER_TAGE} Tage keine Entnahme) – Abverkauf oder Rückgabe prüfen.`,
    prio: 60 + Math.min(Math.round(summe / 1000), 30),
    href: "/ki?agent=chef",
  };
}

function reichweiteRegel(
  artikel: readonly ArtikelEintrag[],
  vorschlaege: readonly Bestellvorschlag[],
): Empfehlung | null {
  const knapp = vorschlaege.filter((z) => z.reichweiteTage !== null && z.reichweiteTage <= 7);
  if (knapp.length > 0) {
    const bsp = erstesMin(knapp, (z) => z.reichweiteTage as number);
    const text =
      knapp.length === 1
        ? `${artikelLabel(bsp.artikel)} reicht nur noch ca. ${bsp.reichweiteTage} Tage – jetzt bestellen.`
        : `${knapp.length} Artikel reichen keine Woche mehr (am knappsten: ${bsp.artikel.name}, ca. ${bsp.reichweiteTage} Tage).`;
    return { art: "reichweite", titel: "Bestand wird knapp", text, prio: 100, href: "/einkauf" };
  }
  const n = artikel.filter((a) => istKritisch(a)).length;
  if (n === 0) return null;
  return {
    art: "reichweite",
    titel: "Unter Mindestbestand",
    text: `${n} Artikel ${n === 1 ? "liegt" : "liegen"} unter dem Mindestbestand – Bestellliste im Einkauf ansehen.`,
    prio: 70,
    href: "/einkauf",
  };
}

function inventurRegel(
  artikel: readonly ArtikelEintrag[],
  inventuren: readonly Inventur[],
  jetzt: number,
): Empfehlung | null {
  const basis = { art: "inventur", titel: "Zeit für eine Inventur", prio: 40, href: "/inventur" };
  if (inventuren.length === 0) {
    const aeltester = Math.min(...artikel.map((a) => ms(a.createdAt)));
    if (!(jetzt - aeltester > INVENTUR_FAELLIG)) return null;
    return {
      ...basis,
      art: "inventur",
      text: "Es wurde noch nie eine Inventur abgeschlossen – der geführte Zählmodus ist in einer Stunde durch.",
    };
  }
  const letzte = Math.max(...inventuren.map((i) => ms(i.finishedAt)));
  if (!(jetzt - letzte > INVENTUR_FAELLIG)) return null;
  return {
    ...basis,
    art: "inventur",
    text: `Die letzte Inventur ist ${tage(jetzt - letzte)} Tage her – regelmäßiges Zählen hält die Bestände ehrlich.`,
  };
}

function ueberbestandRegel(
  artikel: readonly ArtikelEintrag[],
  letzte: ReadonlyMap<number, number>,
  jetzt: number,
): Empfehlung | null {
  const liste = artikel.filter((a) => {
    const min = a.mindestbestand ?? 0;
    const ek = a.ekPreis ?? 0;
    if (!(min > 0) || !(ek > 0) || !(a.menge >= 4 * min)) return false;
    const l = letzte.get(a.id);
    return l === undefined || jetzt - l > UEBERBESTAND_FENSTER;
  });
  if (liste.length === 0) return null;
  const frei = liste.reduce(
    (s, a) => s + (a.menge - 2 * (a.mindestbestand ?? 0)) * (a.ekPreis ?? 0),
    0,
  );
  const bsp = erstesMin(liste, (a) => -lagerwert(a));
  const n = liste.length;
  return {
    art: "ueberbestand",
    titel: "Überbestand",
    text: `${n} Artikel ${n === 1 ? "ist" : "sind"} deutlich überbevorratet (z. B. ${bsp.name}: ${formatMenge(bsp.menge, bsp.einheit)} bei Minimum ${formatZahl(bsp.mindestbestand ?? 0)}) – ca. ${formatEuro(frei)} ließen sich freisetzen.`,
    prio: 50,
    href: "/artikel",
  };
}

/**
 * The articles on each shelf name of the last run: the engine runs again after every booking,
 * which seldom moves an article to another place, and finding the shelves is the costly part.
 */
let letzteZuordnung: {
  artikel: readonly ArtikelEintrag[];
  namen: string;
  zuordnung: Map<string, number[]>;
} | null = null;

function zuordnungFuer(artikel: readonly ArtikelEintrag[], namen: string[]): Map<string, number[]> {
  const schluessel = JSON.stringify(namen);
  const z = letzteZuordnung;
  if (z && z.namen === schluessel && gleicheLagerorte(z.artikel, artikel)) {
    z.artikel = artikel;
    return z.zuordnung;
  }
  const zuordnung = artikelJeRegalname(artikel, namen);
  letzteZuordnung = { artikel, namen: schluessel, zuordnung };
  return zuordnung;
}

function laufwegRegel(planText: () => string | null, daten: EmpfehlungsDaten): Empfehlung | null {
  // A broken plan must never cost the user the other hints.
  try {
    const plan = planParsen(planText());
    const analyse = berechneLaufweg(
      plan,
      daten.artikel,
      daten.juengste ?? daten.bewegungen,
      istKritisch,
      plan.tor && plan.regale.length > 0
        ? zuordnungFuer(
            daten.artikel,
            plan.regale.map((r) => r.name),
          )
        : undefined,
    );
    const v = analyse?.vorschlag;
    if (!v || v.ersparnisMinutenProMonat < 15) return null;
    return {
      art: "laufweg",
      titel: "Laufweg sparen",
      text: `Regal-Tausch lohnt sich: ${v.von.name} näher ans Tor (Tausch mit ${v.nach.name}) spart ca. ${Math.round(v.ersparnisMinutenProMonat)} Minuten Laufweg pro Monat.`,
      prio: 45 + Math.min(Math.round(v.ersparnisMinutenProMonat / 10), 30),
      href: "/lagerplan",
    };
  } catch {
    return null;
  }
}

/**
 * The hints from data already read. `planText` gives the stored plan text and may throw
 * (a failed read); the proposals are only asked for when there are articles.
 */
export function empfehlungenAus(
  daten: EmpfehlungsDaten,
  vorschlaege: readonly Bestellvorschlag[],
  planText: () => string | null,
  jetzt: number,
): Empfehlung[] {
  const liste: (Empfehlung | null)[] = [
    werkzeugRegel(daten.werkzeuge, jetzt),
    angebotRegel(daten.auftraege, jetzt),
  ];
  if (daten.artikel.length > 0) {
    const letzte = daten.letzteEntnahmen ?? letzteEntnahmen(daten.bewegungen);
    liste.push(
      preisRegel(daten.artikel, jetzt),
      kapitalRegel(daten.artikel, letzte, daten.mitAelterenEntnahmen ?? new Set(), jetzt),
      reichweiteRegel(daten.artikel, vorschlaege),
      inventurRegel(daten.artikel, daten.inventuren, jetzt),
      ueberbestandRegel(daten.artikel, letzte, jetzt),
      laufwegRegel(planText, daten),
    );
  }
  return liste.filter((e): e is Empfehlung => e !== null).sort((a, b) => b.prio - a.prio);
}

/**
 * Articles for which only an older withdrawal could decide the capital rule: those of
 * `ladenhueterOffen` that have a price.
 */
function kapitalKandidaten(
  daten: EmpfehlungsDaten,
  entnommen: ReadonlySet<number>,
  jetzt: number,
): number[] {
  return ladenhueterOffen(daten.artikel, entnommen, ladenhueterGrenze(jetzt))
    .filter((a) => (a.ekPreis ?? 0) > 0)
    .map((a) => a.id);
}

// One day more than the longest look-back, so that the time taken by the reads cannot push a
// withdrawal out of the window.
const LESE_FENSTER = LADENHUETER_MS + TAG;

export async function berechneEmpfehlungen(): Promise<Empfehlung[]> {
  const beginn = new Date(Date.now() - LESE_FENSTER);
  const gelesen = await empfehlungsDatenLesen(beginn);
  const jetzt = Date.now();
  const vorschlagBeginn = jetzt - VORSCHLAG_FENSTER_MS;
  // One pass over the window: the withdrawals (the rules look at nothing else), the articles they
  // name with the latest of each, those of the last sixty days, which the walking route looks at,
  // and what each article had withdrawn after the proposals' window began.
  const entnahmen: Bewegung[] = [];
  const juengste: Bewegung[] = [];
  const entnommen = new Set<number>();
  const letzte = new Map<number, number>();
  const verbrauch = new Map<number, number>();
  for (const b of gelesen.bewegungen) {
    if (b.typ !== "entnahme") continue;
    entnahmen.push(b);
    const id = b.articleId;
    entnommen.add(id);
    const t = ms(b.createdAt);
    if (t > (letzte.get(id) ?? -Infinity)) letzte.set(id, t);
    if (t >= vorschlagBeginn) {
      juengste.push(b);
      if (t > vorschlagBeginn) verbrauch.set(id, (verbrauch.get(id) ?? 0) + Math.abs(b.delta));
    }
  }
  const daten: EmpfehlungsDaten = {
    ...gelesen,
    bewegungen: entnahmen,
    juengste,
    letzteEntnahmen: letzte,
  };
  if (daten.artikel.length === 0) return empfehlungenAus(daten, [], () => null, jetzt);
  daten.mitAelterenEntnahmen = await artikelMitEntnahmeVor(
    kapitalKandidaten(daten, entnommen, jetzt),
    beginn,
  );
  // The proposals from the same snapshot: the window's movements are among those read.
  const vorschlaege = bestellvorschlaegeAusVerbrauch(daten.artikel, verbrauch);
  let text: string | null = null;
  let lesefehler: unknown = null;
  try {
    text = await planTextLesen();
  } catch (e) {
    lesefehler = e;
  }
  return empfehlungenAus(
    daten,
    vorschlaege,
    () => {
      if (lesefehler) throw lesefehler;
      return text;
    },
    jetzt,
  );
}
