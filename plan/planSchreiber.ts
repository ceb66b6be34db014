// Writes the plan page's changes to the store one after the other, in the order they were made,
// each carrying the whole plan. A write replaces the stored text only when it is still the text
// this page last read or wrote; otherwise another page changed the plan, and this page takes the
// stored plan instead of overwriting it.
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import { planParsen, planText, type Lagerplan } from "./lagerplan";

export type ErsetzenErgebnis = { ok: true } | { ok: false; gespeichert: string | null };

export interface PlanSpeicher {
  /** In one transaction: writes `neu` when the stored text equals `erwartet`, else answers it. */
  ersetzen(erwartet: string | null, neu: string): Promise<ErsetzenErgebnis>;
}

export interface PlanSchreiberRueckmeldung {
  /** A message for the user (the page shows it with the alert dialog). */
  melden(text: string): void;
  /** The stored plan that replaces the one in memory after a change elsewhere. */
  neuGeladen(plan: Lagerplan): void;
}

export const FEHLER_SPEICHERN = FEHLER_TEXTE.planNichtGespeichert;
export const FREMD_GEAENDERT =
  "Der Lagerplan wurde inzwischen an anderer Stelle geändert und wird neu geladen.";

export interface PlanSchreiber {
  /** Queues the write of `plan`; resolves when it (or its refusal) is through. Never rejects. */
  schreiben(plan: Lagerplan): Promise<void>;
}

/** `gelesen` is the stored text the page started from (null when there was none). */
export function planSchreiber(
  speicher: PlanSpeicher,
  gelesen: string | null,
  rueckmeldung: PlanSchreiberRueckmeldung,
): PlanSchreiber {
  let zuletzt = gelesen;
  let kette: Promise<void> = Promise.resolve();
  // Counts reloads: writes issued before one carry changes of the plan that was dropped.
  let stand = 0;

  async function ausfuehren(text: string, ausStand: number): Promise<void> {
    if (ausStand !== stand) return;
    try {
      const ergebnis = await speicher.ersetzen(zuletzt, text);
      if (ergebnis.ok) {
        zuletzt = text;
        return;
      }
      stand += 1;
      zuletzt = ergebnis.gespeichert;
      rueckmeldung.melden(FREMD_GEAENDERT);
      rueckmeldung.neuGeladen(planParsen(ergebnis.gespeichert));
    } catch (e) {
      // The plan stays in memory; the next change writes it whole again.
      rueckmeldung.melden(FEHLER_SPEICHERN + fehlerText(e));
    }
  }

  return {
    schreiben(plan) {
      const text = planText(plan);
      const ausStand = stand;
      kette = kette.then(() => ausfuehren(text, ausStand));
      return kette;
    },
  };
}
