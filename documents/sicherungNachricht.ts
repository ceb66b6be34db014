// What a backup check's worker and the page tell each other: the checked records in slices,
// and a failure as plain data that becomes the same error again on the page.
import { AppFehler, FEHLER_TEXTE, type FehlerGrund } from "@/basis/fehler";
import type { Sicherungstabelle, SicherungsTabellen } from "@/store/sicherung";

/** Records per message: each message is unpacked on the page in one go, between frames. */
export const PRUEF_STUECK = 2_500;

/**
 * The page's word for the next slice. The worker sends one slice at a time: WebKit runs queued
 * messages back to back, with neither a frame nor a timer between them, so a burst of slices was
 * one long stretch of the page's work.
 */
export const WEITER = "weiter";

/** A failure as it crosses to the page. */
export interface FehlerNachricht {
  name: string;
  text: string;
  grund?: FehlerGrund;
}

export type PruefAntwort =
  | { tabelle: Sicherungstabelle; datensaetze: unknown[] }
  | { fertig: true; mitDokumenten: boolean }
  | { fehler: FehlerNachricht };

export function fehlerAlsNachricht(fehler: unknown): FehlerNachricht {
  if (fehler instanceof AppFehler) {
    return { name: fehler.name, text: fehler.message, grund: fehler.grund };
  }
  if (fehler instanceof Error || fehler instanceof DOMException) {
    return { name: fehler.name, text: fehler.message };
  }
  return { name: "Error", text: String(fehler) };
}

/** The failure again, of the kind the page tells apart: reason, parser error, or by its name. */
export function fehlerAusNachricht(n: FehlerNachricht): Error {
  if (n.grund !== undefined && n.grund in FEHLER_TEXTE) return new AppFehler(n.grund);
  if (n.name === "SyntaxError") return new SyntaxError(n.text);
  const fehler = new Error(n.text);
  fehler.name = n.name;
  return fehler;
}

/**
 * Runs in a check worker: each message is one input that `pruefen` turns into checked records,
 * which go back in slices of `PRUEF_STUECK`, each once the page has asked for it with `WEITER`,
 * then the end; a failure goes back as plain data.
 */
export function pruefDienstEinrichten<T>(
  pruefen: (eingabe: T) => Promise<SicherungsTabellen>,
): void {
  const bereich = self as unknown as {
    onmessage: ((e: MessageEvent<T | typeof WEITER>) => void) | null;
    postMessage: (antwort: PruefAntwort) => void;
  };
  let weiter: (() => void) | null = null;
  const senden = async (eingabe: T) => {
    const tabellen = await pruefen(eingabe);
    for (const tabelle of Object.keys(tabellen) as Sicherungstabelle[]) {
      const liste = tabellen[tabelle] as unknown[];
      for (let i = 0; i < liste.length; i += PRUEF_STUECK) {
        const abgeholt = new Promise<void>((ok) => (weiter = ok));
        bereich.postMessage({ tabelle, datensaetze: liste.slice(i, i + PRUEF_STUECK) });
        await abgeholt;
      }
    }
    bereich.postMessage({ fertig: true, mitDokumenten: tabellen.dokumente !== undefined });
  };
  bereich.onmessage = (e) => {
    if (e.data === WEITER) {
      weiter?.();
      return;
    }
    senden(e.data).catch((f: unknown) => bereich.postMessage({ fehler: fehlerAlsNachricht(f) }));
  };
}
