// What the sync step's fingerprint of a data set is made of, read in one consistent snapshot.
import { db } from "./db";
import type { Artikel, Auftrag, Werkzeug } from "@/basis/typen";

export interface FingerabdruckDaten {
  sektionen: number;
  artikel: Pick<Artikel, "updatedAt">[];
  bewegungen: number;
  inventuren: number;
  auftraege: Pick<Auftrag, "updatedAt">[];
  kunden: number;
  werkzeuge: Pick<Werkzeug, "updatedAt">[];
  verleihe: number;
}

/**
 * Counts of five tables and the records of the three whose newest change time counts, read side
 * by side in one read-only transaction.
 */
export async function fingerabdruckDatenLesen(): Promise<FingerabdruckDaten> {
  const tabellen = [
    db.sections,
    db.articles,
    db.movements,
    db.inventuren,
    db.auftraege,
    db.kunden,
    db.werkzeuge,
    db.verleihe,
  ];
  return db.transaction("r", tabellen, async () => {
    const [sektionen, artikel, bewegungen, inventuren, auftraege, kunden, werkzeuge, verleihe] =
      await Promise.all([
        db.sections.count(),
        db.articles.toArray(),
        db.movements.count(),
        db.inventuren.count(),
        db.auftraege.toArray(),
        db.kunden.count(),
        db.werkzeuge.toArray(),
        db.verleihe.count(),
      ]);
    return { sektionen, artikel, bewegungen, inventuren, auftraege, kunden, werkzeuge, verleihe };
  });
}
