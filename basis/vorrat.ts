// A bounded store of values that cost something to hold (object URLs, decoded pictures): the
// entries nobody uses are kept up to `platz`, the longest unused go first, and every value that
// goes is handed to `freigeben`. Entries in use are never let go, however many there are.

export class Vorrat<K, V> {
  /** In order of last use: the first is the one unused longest. */
  private readonly eintraege = new Map<K, V>();
  private readonly nutzer = new Map<K, number>();
  private readonly hoerer = new Set<() => void>();

  constructor(
    private readonly platz: number,
    private readonly freigeben: (wert: V) => void,
  ) {}

  get(schluessel: K): V | undefined {
    return this.eintraege.get(schluessel);
  }

  get groesse(): number {
    return this.eintraege.size;
  }

  /** Keeps `wert` under `schluessel`; a value it replaces is let go. */
  setzen(schluessel: K, wert: V): void {
    const alt = this.eintraege.get(schluessel);
    this.eintraege.delete(schluessel);
    this.eintraege.set(schluessel, wert);
    if (alt !== undefined && alt !== wert) this.freigeben(alt);
    this.aufraeumen();
    this.melden();
  }

  /** Lets go of every entry `weg` names that is not in use. */
  entfernen(weg: (schluessel: K) => boolean): void {
    let geaendert = false;
    for (const [k, v] of [...this.eintraege]) {
      if (!weg(k) || this.nutzer.has(k)) continue;
      this.eintraege.delete(k);
      this.freigeben(v);
      geaendert = true;
    }
    if (geaendert) this.melden();
  }

  /**
   * Marks `schluessel` as in use, also before it has a value; the returned function ends that
   * use, after which the entry counts as the most recently used.
   */
  benutzen(schluessel: K): () => void {
    this.nutzer.set(schluessel, (this.nutzer.get(schluessel) ?? 0) + 1);
    let offen = true;
    return () => {
      if (!offen) return;
      offen = false;
      const n = (this.nutzer.get(schluessel) ?? 1) - 1;
      if (n > 0) {
        this.nutzer.set(schluessel, n);
        return;
      }
      this.nutzer.delete(schluessel);
      const wert = this.eintraege.get(schluessel);
      if (wert !== undefined) {
        this.eintraege.delete(schluessel);
        this.eintraege.set(schluessel, wert);
      }
      if (this.aufraeumen()) this.melden();
    };
  }

  /** Calls `hoerer` after every change of the entries. */
  abonnieren(hoerer: () => void): () => void {
    this.hoerer.add(hoerer);
    return () => this.hoerer.delete(hoerer);
  }

  /** Lets go of the unused entries beyond `platz`, longest unused first. */
  private aufraeumen(): boolean {
    let unbenutzt = 0;
    for (const k of this.eintraege.keys()) if (!this.nutzer.has(k)) unbenutzt += 1;
    let weg = unbenutzt - this.platz;
    if (weg <= 0) return false;
    for (const [k, v] of [...this.eintraege]) {
      if (weg <= 0) break;
      if (this.nutzer.has(k)) continue;
      this.eintraege.delete(k);
      this.freigeben(v);
      weg -= 1;
    }
    return true;
  }

  private melden(): void {
    for (const h of [...this.hoerer]) h();
  }
}
