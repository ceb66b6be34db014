// The customers list: order figures and history per customer, search, order and the list PDF.
// Figures and history match orders to customers by two different name rules (see below).
import type { PdfListeOptionen } from "@/documents/pdf";
import { dateiDatum } from "@/documents/download";
import { auftragWert } from "@/store/auftraege";
import { formatEuro } from "@/basis/format";
import type { Auftrag, Kunde } from "@/basis/typen";

export interface KundenZahlen {
  anzahl: number;
  umsatz: number;
}

export interface KundenAuswertung {
  /** By `kunde` lower-cased, untrimmed; cancelled orders left out. */
  zahlen: Map<string, KundenZahlen>;
  /** By `kunde` trimmed and lower-cased; every status, in key order. */
  verlauf: Map<string, Auftrag[]>;
}

const KEINE: KundenZahlen = { anzahl: 0, umsatz: 0 };

/** One pass over the orders per change; each row then looks its customer up. */
export function kundenAuswerten(auftraege: readonly Auftrag[]): KundenAuswertung {
  const zahlen = new Map<string, KundenZahlen>();
  const verlauf = new Map<string, Auftrag[]>();
  for (const a of auftraege) {
    const kunde = a.kunde ?? "";
    const v = kunde.trim().toLowerCase();
    const liste = verlauf.get(v);
    if (liste) liste.push(a);
    else verlauf.set(v, [a]);
    if (a.status === "storniert") continue;
    const z = kunde.toLowerCase();
    let eintrag = zahlen.get(z);
    if (!eintrag) zahlen.set(z, (eintrag = { anzahl: 0, umsatz: 0 }));
    eintrag.anzahl += 1;
    if (a.status === "abgeschlossen") eintrag.umsatz += auftragWert(a);
  }
  return { zahlen, verlauf };
}

/** Orders whose `kunde` equals the name in any letter case, neither trimmed. */
export function zahlenFuer(a: KundenAuswertung, kunde: Kunde): KundenZahlen {
  return a.zahlen.get((kunde.name ?? "").toLowerCase()) ?? KEINE;
}

const zeit = (a: Auftrag) => +new Date(a.createdAt) || 0;

/** The history: both names trimmed, newest first, equal times in key order. */
export function vorgaengeFuer(a: KundenAuswertung, kunde: Kunde): Auftrag[] {
  const liste = a.verlauf.get((kunde.name ?? "").trim().toLowerCase()) ?? [];
  return [...liste].sort((x, y) => zeit(y) - zeit(x));
}

/** Name, contact person, e-mail or address contain the text; phone and note are not searched. */
export function kundenFiltern(kunden: readonly Kunde[], suche: string): readonly Kunde[] {
  const q = suche.trim().toLowerCase();
  if (!q) return kunden;
  return kunden.filter((k) =>
    [k.name, k.ansprechpartner, k.email, k.adresse].some((f) =>
      (f ?? "").toLowerCase().includes(q),
    ),
  );
}

export function kundeLoeschenFrage(k: Kunde): string {
  return `Kunde „${k.name ?? ""}" löschen? Vorhandene Aufträge bleiben erhalten.`;
}

/** Every customer, whatever the search shows. */
export function kundenlistePdf(
  kunden: readonly Kunde[],
  a: KundenAuswertung,
  jetzt: Date = new Date(),
): PdfListeOptionen {
  return {
    titel: "Kundenliste",
    kopf: ["Kunde", "Ansprechpartner", "Telefon", "E-Mail", "Aufträge", "Umsatz"],
    zeilen: kunden.map((k) => {
      const z = zahlenFuer(a, k);
      return [
        k.name ?? "",
        k.ansprechpartner || "-",
        k.telefon || "-",
        k.email || "-",
        String(z.anzahl),
        formatEuro(z.umsatz),
      ];
    }),
    rechts: [4, 5],
    dateiname: `Kundenliste-${dateiDatum(jetzt)}.pdf`,
  };
}
