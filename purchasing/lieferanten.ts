// The suppliers page's rows: the suppliers named in the articles with their article count and
// stock value, joined with the stored contacts. Grouping walks every article and runs once per
// change of the articles; joining and filtering touch only the few hundred suppliers.
import { lagerwert } from "@/analysis/kennzahlen";
import { dateiDatum } from "@/documents/download";
import type { PdfListeOptionen } from "@/documents/pdf";
import { formatEuro } from "@/basis/format";
import type { ArtikelEintrag } from "@/basis/typen";
import {
  kontaktVon,
  lieferantEmail,
  type LieferantEmails,
  type LieferantKontakt,
  type LieferantKontakte,
} from "./kontakte";

export interface LieferantGruppe {
  name: string;
  anzahl: number;
  /** Stock at purchase price: Σ `menge` × `ekPreis`, a missing price counting 0. */
  wert: number;
}

export interface LieferantZeile extends LieferantGruppe {
  /** The effective order address (the older record fills in). */
  email: string;
  /** The stored contact; `undefined` when the supplier has none. */
  kontakt: LieferantKontakt | undefined;
}

const namensFolge = new Intl.Collator("de");

/**
 * One group per distinct trimmed, non-empty `lieferant`, with regard to case ("Bauer" and
 * "bauer" are two), sorted by name the German way.
 */
export function lieferantenGruppieren(artikel: readonly ArtikelEintrag[]): LieferantGruppe[] {
  const nachName = new Map<string, LieferantGruppe>();
  for (const a of artikel) {
    const name = (a.lieferant ?? "").trim();
    if (!name) continue;
    const wert = lagerwert(a);
    const g = nachName.get(name);
    if (g) {
      g.anzahl += 1;
      g.wert += wert;
    } else nachName.set(name, { name, anzahl: 1, wert });
  }
  return [...nachName.values()].sort((x, y) => namensFolge.compare(x.name, y.name));
}

export function lieferantenMitKontakt(
  gruppen: readonly LieferantGruppe[],
  kontakte: LieferantKontakte,
  emails: LieferantEmails,
): LieferantZeile[] {
  return gruppen.map((g) => ({
    ...g,
    email: lieferantEmail(g.name, kontakte, emails),
    kontakt: kontaktVon(kontakte, g.name),
  }));
}

/** The supplier rows of these articles and contacts, sorted by name. */
export function lieferantenZeilen(
  artikel: readonly ArtikelEintrag[],
  kontakte: LieferantKontakte,
  emails: LieferantEmails,
): LieferantZeile[] {
  return lieferantenMitKontakt(lieferantenGruppieren(artikel), kontakte, emails);
}

/** Rows whose name, address or contact person holds the trimmed search, without regard to case. */
export function lieferantenFiltern(
  zeilen: readonly LieferantZeile[],
  suche: string,
): readonly LieferantZeile[] {
  const s = suche.trim().toLowerCase();
  if (!s) return zeilen;
  return zeilen.filter(
    (z) =>
      z.name.toLowerCase().includes(s) ||
      z.email.toLowerCase().includes(s) ||
      (z.kontakt?.ansprechpartner ?? "").toLowerCase().includes(s),
  );
}

/** The list PDF of the rows as shown, in the shown order; the subtitle is the default one. */
export function lieferantenlistePdf(
  zeilen: readonly LieferantZeile[],
  jetzt: Date = new Date(),
): PdfListeOptionen {
  return {
    titel: "Lieferantenliste",
    kopf: ["Lieferant", "Ansprechpartner", "Telefon", "E-Mail", "Artikel", "Lagerwert (EK)"],
    zeilen: zeilen.map((z) => [
      z.name,
      z.kontakt?.ansprechpartner || "-",
      z.kontakt?.telefon || "-",
      z.email || "-",
      String(z.anzahl),
      formatEuro(z.wert),
    ]),
    rechts: [4, 5],
    dateiname: `Lieferantenliste-${dateiDatum(jetzt)}.pdf`,
  };
}
