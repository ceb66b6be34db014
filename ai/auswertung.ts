// Tools that evaluate the data set: the manager's report, turnover, prices, shortages, slow
// movers, orders, tools, order e-mails and the recommendations. Each reads its own window.
import { berechneEmpfehlungen } from "@/analysis/empfehlungen";
import {
  entnahmeSummen,
  istLadenhueter,
  LADENHUETER_TAGE,
  ladenhueterGrenze,
  ladenhueterOffen,
  lagerwert,
  lagerwertSumme,
  letzteEntnahmen,
  reichweiteTage,
  VERBRAUCH_FENSTER_MS,
  verbrauchProTag,
} from "@/analysis/kennzahlen";
import { bestellungMailto } from "@/purchasing/bestellung";
import {
  bestellvorschlaegeAus,
  VORSCHLAG_FENSTER_MS,
  type Bestellvorschlag,
} from "@/analysis/bestellvorschlaege";
import { mailGruppen } from "@/purchasing/einkauf";
import { kontakteUndEmailsLaden, lieferantEmail } from "@/purchasing/kontakte";
import { auftragWert } from "@/store/auftraege";
import { istKritisch } from "@/store/bestand";
import { briefkopfTextLesen } from "@/store/briefkopf";
import { formatMenge } from "@/basis/format";
import {
  abgeschlosseneAuftraege,
  alleArtikel,
  alleWerkzeuge,
  bewegungenSeit,
  letzteEntnahmenVor,
  neuesteAuftraege,
} from "@/store/ki";
import type { ArtikelEintrag, Bewegung } from "@/basis/typen";
import { istUeberfaellig, werkzeugeSortieren } from "@/store/werkzeuge";
import { anzahlLesen, textLesen, type ToolEingabe } from "./eingaben";
import { artikelLabel, bestandText, ms, runde2, tagVon, textOderNull } from "./ergebnis";

const TAG = 86_400_000;
const TAGE_30 = 2_592_000_000;
/**
 * How far back the slow-mover tool reads the journal itself: the span the assistant's reads
 * hold in memory. Articles not withdrawn in it are looked up in the older journal.
 */
const NAHES_FENSTER = 15_552_000_000;
/** The earliest time a date can hold; a period reaching further back starts there. */
const FRUEHESTE_ZEIT = -8.64e15;

function zeitpunkt(t: number): Date {
  return new Date(Math.max(FRUEHESTE_ZEIT, t));
}

/** Stable sort, largest key first. */
function absteigend<T>(liste: T[], schluessel: (x: T) => number): T[] {
  return liste.sort((a, b) => schluessel(b) - schluessel(a));
}

/** The reorder list, from the articles and the recent movements held in memory. */
export async function vorschlaegeLesen(): Promise<Bestellvorschlag[]> {
  // Strictly after the window's start: times are whole milliseconds.
  const ab = new Date(Date.now() - VORSCHLAG_FENSTER_MS + 1);
  const [artikel, bewegungen] = await Promise.all([alleArtikel(), bewegungenSeit(ab)]);
  return bestellvorschlaegeAus(artikel, bewegungen);
}

export async function lagerleiterBericht(): Promise<object> {
  const jetzt = Date.now();
  const grenze = ladenhueterGrenze(jetzt);
  const [artikel, fenster] = await Promise.all([alleArtikel(), bewegungenSeit(zeitpunkt(grenze))]);
  const imMonat = (b: Bewegung) => jetzt - ms(b.createdAt) <= TAGE_30;
  const verbrauch = entnahmeSummen(fenster, imMonat);

  // The window reaches back to the boundary; only articles it leaves open need the older journal.
  const letzte = letzteEntnahmen(fenster);
  const frueher = await letzteEntnahmenVor(
    ladenhueterOffen(artikel, letzte, grenze).map((a) => a.id),
    zeitpunkt(grenze),
  );
  const langsam = artikel.filter((a) =>
    istLadenhueter(a, letzte.get(a.id) ?? frueher.get(a.id), grenze),
  );

  const nachId = new Map(artikel.map((a) => [a.id, a]));
  const top = absteigend([...verbrauch], ([, summe]) => summe).slice(0, 5);
  return {
    artikelGesamt: artikel.length,
    lagerwertEuro: runde2(lagerwertSumme(artikel)),
    bewegungenLetzte30Tage: fenster.filter(imMonat).length,
    nachbestellen: artikel.filter(istKritisch).map(artikelLabel),
    ladenhueter: {
      anzahl: langsam.length,
      definition: `Bestand vorhanden, aber keine Entnahme seit mindestens ${LADENHUETER_TAGE} Tagen`,
      gebundenesKapitalEuro: runde2(lagerwertSumme(langsam)),
      artikel: langsam.slice(0, 10).map((a) => ({
        artikel: artikelLabel(a),
        bestand: bestandText(a),
        wertEuro: runde2(lagerwert(a)),
      })),
    },
    topVerbraucher30Tage: top.map(([id, summe]) => {
      const a = nachId.get(id);
      return { artikel: a ? artikelLabel(a) : "#" + id, entnommen30Tage: summe };
    }),
  };
}

export async function umsatzAnalyse(e: ToolEingabe): Promise<object> {
  const tage = anzahlLesen(e, "tage", 30);
  const jetzt = Date.now();
  const start = jetzt - tage * TAG;
  const [fenster, abgeschlossen] = await Promise.all([
    bewegungenSeit(zeitpunkt(start)),
    abgeschlosseneAuftraege(),
  ]);

  const mengen = entnahmeSummen(fenster, () => true);
  const nachId = new Map((await alleArtikel()).map((a) => [a.id, a]));
  let umsatz = 0;
  let gewinn = 0;
  let ohneVk = 0;
  const eintraege: {
    artikel: string;
    menge: number;
    umsatzEuro: number | null;
    gewinnEuro: number | null;
  }[] = [];
  for (const [id, menge] of mengen) {
    const a = nachId.get(id);
    if (!a) continue;
    const vk = a.vkPreis ?? null;
    const ek = a.ekPreis ?? null;
    const u = vk === null ? null : menge * vk;
    const g = vk === null || ek === null ? null : menge * (vk - ek);
    if (u === null) ohneVk += 1;
    else umsatz += u;
    if (g !== null) gewinn += g;
    eintraege.push({
      artikel: artikelLabel(a),
      menge,
      umsatzEuro: u === null ? null : runde2(u),
      gewinnEuro: g === null ? null : runde2(g),
    });
  }
  absteigend(eintraege, (x) => x.gewinnEuro ?? 0);

  const gezaehlt = abgeschlossen.filter(
    (a) => a.abgeschlossenAt != null && ms(a.abgeschlossenAt) >= start,
  );
  const jeKunde = new Map<string, number>();
  for (const a of gezaehlt) {
    const kunde = a.kunde || "Ohne Kunde";
    jeKunde.set(kunde, (jeKunde.get(kunde) ?? 0) + auftragWert(a));
  }
  return {
    zeitraumTage: tage,
    auftragsUmsatz: {
      hinweis: "Echter Umsatz aus abgeschlossenen Aufträgen (brutto).",
      anzahlAuftraege: gezaehlt.length,
      umsatzEuro: runde2(gezaehlt.reduce((s, a) => s + auftragWert(a), 0)),
      topKunden: absteigend([...jeKunde], ([, summe]) => summe)
        .slice(0, 5)
        .map(([kunde, summe]) => ({ kunde, umsatzEuro: runde2(summe) })),
    },
    verbrauchsNaeherung: {
      hinweis: "Entnahmen näherungsweise als Verkauf/Verbrauch gewertet.",
      umsatzEuro: runde2(umsatz),
      gewinnEuro: runde2(gewinn),
      artikelOhneVkPreis: ohneVk,
      topArtikelNachGewinn: eintraege.slice(0, 10),
    },
  };
}

export async function preisEntwicklung(): Promise<object> {
  const aenderungen: {
    artikel: string;
    lieferant: string;
    von: number;
    auf: number;
    prozent: number;
    datum: string;
  }[] = [];
  for (const a of await alleArtikel()) {
    const historie = Array.isArray(a.preisHistorie) ? a.preisHistorie : [];
    for (let i = 1; i < historie.length; i++) {
      const von = historie[i - 1].ekPreis;
      const auf = historie[i].ekPreis;
      if (!(von > 0)) continue;
      aenderungen.push({
        artikel: artikelLabel(a),
        lieferant: a.lieferant || "Unbekannt",
        von,
        auf,
        prozent: Math.round(((auf - von) / von) * 100),
        datum: String(historie[i].datum).slice(0, 10),
      });
    }
  }
  if (aenderungen.length === 0) {
    return {
      meldung:
        "Noch keine Preisänderungen erfasst. Die Historie wächst automatisch, sobald EK-Preise beim Bearbeiten von Artikeln geändert werden.",
    };
  }
  return { preisAenderungen: absteigend(aenderungen, (x) => x.prozent).slice(0, 30) };
}

export async function auftraegeUebersicht(): Promise<object> {
  const { auftraege, gesamt } = await neuesteAuftraege(30);
  if (gesamt === 0) return { meldung: 'Noch keine Aufträge angelegt (Menüpunkt „Aufträge").' };
  return auftraege.map((a) => ({
    nummer: a.nummer,
    kunde: textOderNull(a.kunde),
    status: a.status,
    positionen: (a.positionen ?? []).map((p) => p.label + ": " + formatMenge(p.menge, p.einheit)),
    wertEuro: runde2(auftragWert(a)),
    angelegt: tagVon(a.createdAt),
  }));
}

export async function werkzeugUebersicht(): Promise<object> {
  const jetzt = new Date();
  const alle = werkzeugeSortieren(await alleWerkzeuge());
  if (alle.length === 0) {
    return { meldung: 'Noch keine Werkzeuge angelegt (Menüpunkt „Werkzeuge").' };
  }
  const zahl = (...status: string[]) => alle.filter((w) => status.includes(w.status)).length;
  return {
    gesamt: alle.length,
    verfuegbar: zahl("verfuegbar"),
    verliehen: zahl("verliehen"),
    wartungOderDefekt: zahl("wartung", "defekt"),
    ueberfaellig: alle
      .filter((w) => istUeberfaellig(w, jetzt))
      .map((w) => ({ werkzeug: w.name, an: w.anWen, faelligSeit: tagVon(w.zurueckErwartetAt) })),
    liste: alle.slice(0, 40).map((w) => {
      const verliehen = w.status === "verliehen";
      return {
        name: w.name,
        inventarnummer: textOderNull(w.inventarnummer),
        kategorie: textOderNull(w.kategorie),
        status: w.status,
        verliehenAn: verliehen ? (w.anWen ?? null) : null,
        rueckgabeBis: verliehen ? tagVon(w.zurueckErwartetAt) : null,
      };
    }),
  };
}

export async function knappheitsPrognose(e: ToolEingabe): Promise<object> {
  const tage = anzahlLesen(e, "tage", 30);
  const jetzt = Date.now();
  // Strictly after the window's start: times are whole milliseconds.
  const fenster = await bewegungenSeit(new Date(jetzt - VERBRAUCH_FENSTER_MS + 1));
  const summen = entnahmeSummen(fenster, () => true);
  const artikel = (await alleArtikel()).filter((a) => summen.has(a.id));
  const knapp: { a: ArtikelEintrag; proTag: number; reichweite: number }[] = [];
  for (const a of artikel) {
    const proTag = verbrauchProTag(summen.get(a.id) ?? 0);
    const reichweite = reichweiteTage(a.menge, proTag);
    if (reichweite !== null && reichweite <= tage) knapp.push({ a, proTag, reichweite });
  }
  if (knapp.length === 0) {
    return { meldung: `Nach aktuellem Verbrauch wird in den nächsten ${tage} Tagen nichts knapp.` };
  }
  knapp.sort((x, y) => x.reichweite - y.reichweite);
  return {
    vorausschauTage: tage,
    artikel: knapp.slice(0, 20).map(({ a, proTag, reichweite }) => ({
      artikelnummer: a.artikelnummer,
      name: a.name,
      bestand: bestandText(a),
      verbrauchProTag: runde2(proTag),
      reichweiteTage: reichweite,
      erwarteteFehlmenge: formatMenge(runde2(Math.max(0, proTag * tage - a.menge)), a.einheit),
      lieferant: textOderNull(a.lieferant),
    })),
  };
}

export async function ladenhueter(e: ToolEingabe): Promise<object> {
  const monate = anzahlLesen(e, "monate", 12);
  const jetzt = Date.now();
  const grenze = ladenhueterGrenze(jetzt, monate * 30 * TAG);
  // The recent months tell which articles moved; only the others need the older journal, and
  // for them the latest withdrawal before the window is the latest of all.
  const fensterBeginn = zeitpunkt(Math.max(grenze, jetzt - NAHES_FENSTER));
  const [artikel, fenster] = await Promise.all([alleArtikel(), bewegungenSeit(fensterBeginn)]);
  const bewegt = new Set(fenster.filter((b) => b.typ === "entnahme").map((b) => b.articleId));
  const kandidaten = artikel.filter((a) => a.menge > 0 && !bewegt.has(a.id));
  const letzte = await letzteEntnahmenVor(
    kandidaten.map((a) => a.id),
    fensterBeginn,
  );
  const liegen = kandidaten
    .filter((a) => istLadenhueter(a, letzte.get(a.id), grenze))
    .map((a) => ({
      artikelnummer: a.artikelnummer,
      name: a.name,
      bestand: bestandText(a),
      lagerort: textOderNull(a.lagerort),
      letzteEntnahme: tagVon(letzte.get(a.id)) ?? "nie",
      gebundenesKapitalEuro: runde2(lagerwert(a)),
    }));
  if (liegen.length === 0) {
    return { meldung: `Kein Artikel liegt seit über ${monate} Monaten unbewegt – gut so!` };
  }
  absteigend(liegen, (x) => x.gebundenesKapitalEuro);
  return {
    liegezeitMindestensMonate: monate,
    anzahl: liegen.length,
    gebundenesKapitalGesamtEuro: runde2(liegen.reduce((s, x) => s + x.gebundenesKapitalEuro, 0)),
    artikel: liegen.slice(0, 20),
  };
}

/**
 * The "mailto:" address with the characters that the URI-component encoding leaves as they are
 * and that end or confuse a link in running text encoded as well; mail programs decode them.
 */
export function mailtoFuerText(adresse: string): string {
  return adresse.replace(
    /[()'*!]/g,
    (z) => "%" + z.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"),
  );
}

export async function bestellungVorbereiten(e: ToolEingabe): Promise<object> {
  const roh = textLesen(e, "lieferant") ?? "";
  const filter = roh.trim().toLowerCase();
  const [zeilen, { kontakte, emails }, briefkopf] = await Promise.all([
    vorschlaegeLesen(),
    kontakteUndEmailsLaden(),
    briefkopfTextLesen(),
  ]);
  const vorschlagVon = new Map<number, Bestellvorschlag>(zeilen.map((z) => [z.artikel.id, z]));
  const gruppen = mailGruppen(
    zeilen.map((z) => ({ artikel: z.artikel, menge: z.vorschlag })),
  ).filter((g) => g.label.toLowerCase().includes(filter));
  if (gruppen.length === 0) {
    return {
      meldung: filter
        ? 'Für "' + roh + '" ist aktuell nichts zu bestellen.'
        : "Aktuell ist nichts zu bestellen – alle Bestände im grünen Bereich.",
    };
  }
  return {
    hinweis:
      "Gib dem Nutzer je Lieferant den mailtoLink wörtlich weiter – ein Klick öffnet die fertige Bestell-E-Mail, gesendet wird vom Nutzer selbst.",
    bestellungen: gruppen.map((g) => {
      const email = lieferantEmail(g.label, kontakte, emails);
      const bestellt = g.positionen.filter((p) => p.menge > 0);
      return {
        lieferant: g.label,
        email: textOderNull(email),
        positionen: g.positionen.map(({ artikel: a, menge }) => ({
          artikelnummer: a.artikelnummer,
          name: a.name,
          bestellmenge: formatMenge(menge, a.einheit),
          reichweiteTage: vorschlagVon.get(a.id)?.reichweiteTage ?? null,
        })),
        // Lines proposing 0 add nothing to the value.
        summeNettoEuro: runde2(g.wert),
        mailtoLink:
          bestellt.length === 0
            ? null
            : mailtoFuerText(bestellungMailto(g.lieferant, bestellt, email, briefkopf)),
      };
    }),
  };
}

export async function empfehlungen(): Promise<object> {
  const liste = await berechneEmpfehlungen();
  if (liste.length === 0)
    return { meldung: "Aktuell keine Auffälligkeiten – alles im grünen Bereich." };
  return liste.map((x) => ({ bereich: x.art, titel: x.titel, empfehlung: x.text }));
}
