// The photos of the article rows in sight. The lists of all articles hold only a mark of each
// photo; a row reads its photo by id when it shows and keeps the object URL here. A bounded number
// of photos no row shows stays, so scrolling back shows them at once; the ones that go are revoked.
import { useEffect, useSyncExternalStore } from "react";
import { dateiAlsBlob, fotoMarke, type FotoMarke } from "@/basis/datei";
import { meldeFehler } from "@/basis/meldung";
import { Vorrat } from "@/basis/vorrat";
import { aktuelleFotoQuelle, type FotoQuelle } from "@/store/artikelCache";

/** Photos kept beyond those shown: several screens of rows in either direction. */
export const FOTO_PLATZ = 120;

/** An object URL, or `null` for a photo that could not be shown as one (kept, not read again). */
type Eintrag = string | null;

const vorrat = new Vorrat<string, Eintrag>(FOTO_PLATZ, (url) => {
  if (url !== null) URL.revokeObjectURL(url);
});

function schluessel(dbName: string, id: number, m: FotoMarke): string {
  return `${dbName}\u0000${id}\u0000${m.typ}\u0000${m.groesse}\u0000${m.marke}`;
}

function gehoertZu(dbName: string, id: number): (k: string) => boolean {
  const anfang = `${dbName}\u0000${id}\u0000`;
  return (k) => k.startsWith(anfang);
}

/** The photos asked for per database (id → key), read together in one request after this task. */
const anstehend = new Map<string, Map<number, string>>();
const laufend = new Set<string>();

async function lesen(quelle: FotoQuelle, gefragt: Map<number, string>): Promise<void> {
  const ids = [...gefragt.keys()];
  try {
    const fotos = await quelle.lesen(ids);
    ids.forEach((id, i) => {
      // A photo replaced meanwhile: the older ones of this article are no longer asked for.
      vorrat.entfernen(gehoertZu(quelle.name, id));
      const m = fotoMarke(fotos[i]);
      if (!m) return;
      const blob = dateiAlsBlob(fotos[i]);
      vorrat.setzen(schluessel(quelle.name, id, m), blob ? URL.createObjectURL(blob) : null);
    });
  } catch (err) {
    meldeFehler(err);
  } finally {
    for (const k of gefragt.values()) laufend.delete(k);
  }
}

function anfordern(quelle: FotoQuelle, id: number, k: string): void {
  if (vorrat.get(k) !== undefined || laufend.has(k)) return;
  laufend.add(k);
  let gefragt = anstehend.get(quelle.name);
  if (!gefragt) {
    const neu = new Map<number, string>();
    anstehend.set(quelle.name, neu);
    gefragt = neu;
    setTimeout(() => {
      anstehend.delete(quelle.name);
      void lesen(quelle, neu);
    }, 0);
  }
  gefragt.set(id, k);
}

const abonnieren = (hoerer: () => void) => vorrat.abonnieren(hoerer);
const keiner = () => undefined;

/**
 * The object URL of the photo of article `id` whose mark is `marke`: `undefined` while it is
 * read, `null` when there is none to show. While a component uses it, it stays.
 */
export function useArtikelFoto(id: number, marke: FotoMarke | null): string | null | undefined {
  const quelle = aktuelleFotoQuelle();
  const k = marke ? schluessel(quelle.name, id, marke) : null;
  const url = useSyncExternalStore(abonnieren, () => (k === null ? null : vorrat.get(k)), keiner);
  useEffect(() => {
    if (k === null) return;
    const ende = vorrat.benutzen(k);
    anfordern(quelle, id, k);
    return ende;
  }, [quelle, id, k]);
  return url;
}

/** How many photos are held: for tests. */
export function gehalteneFotos(): number {
  return vorrat.groesse;
}
