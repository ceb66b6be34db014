// Tools on the stock itself: search, overview, reorder list, walking routes, places and history.
import { bestandsKennzahlen } from "@/analysis/kennzahlen";
import { berechneLaufweg, sucheImPlan } from "@/plan/laufweg";
import { planParsen } from "@/plan/lagerplan";
import { istKritisch } from "@/store/bestand";
import { formatMenge } from "@/basis/format";
import { alleArtikel, alleSektionen, bewegungenSeit, bewegungenVonArtikel } from "@/store/ki";
import { planTextLesen } from "@/store/lagerplan";
import type { ArtikelEintrag } from "@/basis/typen";
import { artikelFuerOrt, einArtikel } from "./artikelSuche";
import { vorschlaegeLesen } from "./auswertung";
import {
  anzahlLesen,
  ARTIKEL_FEHLT,
  istFehler,
  textFehlt,
  textLesen,
  type ToolEingabe,
} from "./eingaben";
import { artikelLabel, bestandText, runde2, textOderNull } from "./ergebnis";

const TAG = 86_400_000;

export async function artikelSuchen(e: ToolEingabe): Promise<object> {
  const text = (textLesen(e, "suchbegriff") ?? "").toLowerCase();
  const enthaelt = (wert: unknown) =>
    String(wert ?? "")
      .toLowerCase()
      .includes(text);
  const [artikel, sektionen] = await Promise.all([alleArtikel(), alleSektionen()]);
  const treffer = (
    text === ""
      ? artikel
      : artikel.filter((a) => enthaelt(a.artikelnummer) || enthaelt(a.name) || enthaelt(a.lagerort))
  ).slice(0, 20);
  const sektionName = new Map(sektionen.map((s) => [s.id, s.name]));
  return treffer.map((a) => ({
    artikelnummer: a.artikelnummer,
    name: a.name,
    sektion: sektionName.get(a.sectionId) ?? null,
    bestand: bestandText(a),
    mindestbestand: a.mindestbestand ?? null,
    lagerort: a.lagerort,
    lieferant: textOderNull(a.lieferant),
    ekPreisEuro: a.ekPreis ?? null,
    unterMindestbestand: istKritisch(a),
  }));
}

export async function lagerstatus(): Promise<object> {
  const [sektionen, artikel] = await Promise.all([alleSektionen(), alleArtikel()]);
  const { artikelJeSektion, lagerwert, kritisch } = bestandsKennzahlen(artikel);
  return {
    sektionen: sektionen.map((s) => ({ name: s.name, artikel: artikelJeSektion.get(s.id) ?? 0 })),
    artikelGesamt: artikel.length,
    gesamtwertEuro: runde2(lagerwert),
    unterMindestbestand: kritisch.map(
      (a) => `${artikelLabel(a)} (${bestandText(a)}, Minimum ${String(a.mindestbestand)})`,
    ),
  };
}

export async function bestellvorschlaege(): Promise<object> {
  const zeilen = await vorschlaegeLesen();
  if (zeilen.length === 0) return { meldung: "Aktuell muss nichts nachbestellt werden." };
  return zeilen.map((z) => ({
    artikel: artikelLabel(z.artikel),
    bestand: bestandText(z.artikel),
    mindestbestand: z.artikel.mindestbestand ?? null,
    verbrauchProTag: z.verbrauchProTag,
    reichweiteTage: z.reichweiteTage,
    bestellvorschlag: formatMenge(z.vorschlag, z.artikel.einheit),
    lieferant: textOderNull(z.artikel.lieferant),
    ekPreisEuro: z.artikel.ekPreis ?? null,
    unterMindestbestand: z.kritisch,
  }));
}

export async function laufwegAnalyse(): Promise<object> {
  // The analysis counts the withdrawals of 60 days itself; a day more is read so that the time
  // the reads take cannot push one out.
  const [plantext, artikel, bewegungen] = await Promise.all([
    planTextLesen(),
    alleArtikel(),
    bewegungenSeit(new Date(Date.now() - 61 * TAG)),
  ]);
  const analyse = berechneLaufweg(planParsen(plantext), artikel, bewegungen, istKritisch);
  if (!analyse) {
    return {
      meldung:
        'Noch keine Laufweg-Daten: Der Nutzer muss im Lagerplan Regale und das Tor platzieren (Tipp: Knopf "Regale aus Lagerorten").',
    };
  }
  const tausch = analyse.vorschlag;
  return {
    laufwegMinutenProMonat: analyse.minutenProMonat,
    annahmen: "1 Rasterzelle ≈ 1 m, Gehtempo 4 km/h, je Zugriff hin und zurück",
    regale: analyse.stats.map((s) => ({
      regal: s.regal.name,
      zugriffe60Tage: s.zugriffe60Tage,
      wegVomTorMeter: s.distanzMeter,
      minutenProMonat: s.minutenProMonat,
    })),
    besterTausch: tausch
      ? {
          vielGenutzt: tausch.von.name,
          tauschenMit: tausch.nach.name,
          ersparnisMinutenProMonat: tausch.ersparnisMinutenProMonat,
        }
      : null,
  };
}

/** Metres per second at a walking pace of 4 km/h. */
const METER_PRO_SEKUNDE = 1.11;

function fussweg(distanz: number | null): string | null {
  if (distanz === null) return null;
  const meter = Math.round(10 * distanz) / 10;
  const sekunden = Math.max(1, Math.round(distanz / METER_PRO_SEKUNDE));
  return `${String(meter)} m (~${String(sekunden)} Sek.)`;
}

export async function woLiegt(e: ToolEingabe): Promise<object> {
  if (textFehlt(e, "artikel")) return { fehler: ARTIKEL_FEHLT };
  const [gefunden, plantext] = await Promise.all([
    artikelFuerOrt(String(e.artikel)),
    planTextLesen(),
  ]);
  if (istFehler(gefunden)) return gefunden;
  const plan = planParsen(plantext);
  return gefunden.map((a: ArtikelEintrag) => {
    const treffer = sucheImPlan(a.artikelnummer, plan, [a]) ?? sucheImPlan(a.name, plan, [a]);
    return {
      artikelnummer: a.artikelnummer,
      name: a.name,
      lagerort: textOderNull(a.lagerort),
      bestand: bestandText(a),
      regalImPlan: treffer?.regal.name ?? null,
      fusswegVomTor: fussweg(treffer?.distanzMeter ?? null),
    };
  });
}

/** "YYYY-MM-DD HH:MM" in UTC; null for a stored value that is no time. */
function buchungsZeit(t: Date): string | null {
  const d = new Date(t);
  return Number.isNaN(d.getTime()) ? null : d.toISOString().slice(0, 16).replace("T", " ");
}

export async function artikelHistorie(e: ToolEingabe): Promise<object> {
  if (textFehlt(e, "artikel")) return { fehler: ARTIKEL_FEHLT };
  const artikel = await einArtikel(String(e.artikel), "historie");
  if (istFehler(artikel)) return artikel;
  const limit = Math.min(50, anzahlLesen(e, "limit", 15));
  const bewegungen = await bewegungenVonArtikel(artikel.id);
  bewegungen.sort(
    (a, b) => new Date(b.createdAt).getTime() - new Date(a.createdAt).getTime() || b.id - a.id,
  );
  return {
    artikel: artikelLabel(artikel),
    aktuellerBestand: bestandText(artikel),
    mindestbestand: artikel.mindestbestand ?? null,
    buchungen: bewegungen.slice(0, limit).map((b) => ({
      datum: buchungsZeit(b.createdAt),
      typ: b.typ,
      menge: (b.delta > 0 ? "+" : "") + formatMenge(b.delta, b.einheit),
      neuerBestand: b.neuerBestand,
      wer: textOderNull(b.von),
      notiz: textOderNull(b.notiz),
    })),
  };
}
