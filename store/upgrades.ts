// Upgrade steps of the schema history as pure record functions (old → new).
// They are applied through Dexie's modify inside the one upgrade transaction.

type Datensatz = Record<string, unknown>;

/**
 * Version 3: purchase price renamed, the newer article fields added where missing. The restore
 * passes the articles of a backup of any age through the same step.
 */
export function upgrade3Artikel(alt: Datensatz): Datensatz {
  const { preis, ...rest } = alt;
  return {
    ...rest,
    ekPreis: rest.ekPreis ?? preis ?? null,
    vkPreis: rest.vkPreis ?? null,
    lieferant: rest.lieferant ?? "",
    gewicht: rest.gewicht ?? null,
    masse: rest.masse ?? "",
    bild: rest.bild ?? null,
  };
}

/** Version 3: movements name the acting user. */
export function upgrade3Bewegung(alt: Datensatz): Datensatz {
  return { ...alt, von: alt.von === undefined || alt.von === null ? "" : alt.von };
}

function gueltigesDatum(wert: unknown): Date | null {
  if (wert === undefined || wert === null) return null;
  const d = wert instanceof Date ? wert : new Date(wert as string | number);
  return Number.isNaN(d.getTime()) ? null : d;
}

/**
 * Version 4: purchase-price history. An invalid `createdAt` counts as missing, so a single
 * broken record cannot make the upgrade throw and keep the database old for ever.
 */
export function upgrade4Artikel(alt: Datensatz, jetzt: Date): Datensatz {
  if (Array.isArray(alt.preisHistorie)) return alt;
  const ek = alt.ekPreis;
  const datum = (gueltigesDatum(alt.createdAt) ?? jetzt).toISOString();
  return {
    ...alt,
    preisHistorie: ek === undefined || ek === null ? [] : [{ datum, ekPreis: ek }],
  };
}
