"use client";
// One way for a long job to show that it works: its button is taken at once, shows a working
// label and, once the job knows its total, how far it is. A job that runs takes no second start.
import { useCallback, useRef, useState } from "react";

/** Done and in all, as far as the job knows it. */
export type ArbeitsStand = [number, number];

export interface Arbeit {
  /** The key of the running job, or null. */
  art: string | null;
  /** How far the running job is, once it has said so. */
  stand: ArbeitsStand | null;
  /**
   * Runs `job` unless a job of this hook runs already. The questions in `fragen` are asked in
   * turn first; a no to one ends here. Called from a click or pick, the working sign is drawn
   * with that event, at the job's first wait.
   */
  starten: (
    job: (melde: (erledigt: number, gesamt: number) => void) => Promise<void>,
    optionen?: { art?: string; fragen?: readonly string[] },
  ) => Promise<void>;
}

export function useArbeit(): Arbeit {
  // Read and set in the same event, before React has drawn the state: a second click that comes
  // before the next render finds it taken.
  const laufend = useRef(false);
  const [art, setArt] = useState<string | null>(null);
  const [stand, setStand] = useState<ArbeitsStand | null>(null);

  const starten = useCallback<Arbeit["starten"]>(async (job, { art = "", fragen = [] } = {}) => {
    if (laufend.current) return;
    for (const frage of fragen) if (!window.confirm(frage)) return;
    laufend.current = true;
    setArt(art);
    try {
      await job((erledigt, gesamt) => setStand([erledigt, gesamt]));
    } finally {
      laufend.current = false;
      setArt(null);
      setStand(null);
    }
  }, []);

  return { art, stand, starten };
}
