"use client";
// One way for a long job to show that it works: its button is taken at once, shows a working
// label and, once the job knows its total, how far it is. The jobs that take the data set are
// held by the program's job registry, not by the page: a page left and opened again shows the job
// still running, and no page of any window starts a second one meanwhile.
import { useCallback, useRef, useState, useSyncExternalStore } from "react";
import { melden } from "@/basis/meldung";
import {
  arbeitAbonnieren,
  arbeitAusfuehren,
  ArbeitLaeuft,
  arbeitLaeuftText,
  laufendeArbeit,
  type ArbeitsArt,
  type ArbeitsStand,
  type LaufendeArbeit,
} from "@/store/arbeiten";
import { offeneDatenbank } from "@/store/inventur";
import { nachDemNaechstenBild } from "@/store/leerlauf";

export type { ArbeitsArt, ArbeitsStand, LaufendeArbeit };

export interface Arbeit {
  /** The kind of this hook's running job, or null. */
  art: string | null;
  /** How far the running job is, once it has said so. */
  stand: ArbeitsStand | null;
  /** Whether any job of the data set runs, this hook's or another one, here or in another window. */
  belegt: boolean;
  /**
   * Runs `job` unless a job runs already. The questions in `fragen` are asked in turn first; a
   * no to one ends here. The job begins only once the working sign has been drawn.
   */
  starten: (
    job: (melde: (erledigt: number, gesamt: number) => void) => Promise<void>,
    optionen?: { art?: string; fragen?: readonly string[] },
  ) => Promise<void>;
}

/** The job running on the open data set (`db`: another one), here or in another window. */
export function useLaufendeArbeit(db?: string): LaufendeArbeit | null {
  const name = useRef<string | null>(null);
  name.current ??= db ?? offeneDatenbank();
  return useSyncExternalStore(
    arbeitAbonnieren,
    () => laufendeArbeit(name.current as string),
    () => null,
  );
}

/**
 * With `arten`: the view of the registry's job for the kinds this hook starts (the first is the
 * default kind). Without: a job of this page alone that only reads, such as a download.
 */
export function useArbeit(arten?: readonly ArbeitsArt[]): Arbeit {
  const db = useRef<string | null>(null);
  db.current ??= arten ? offeneDatenbank() : "";
  // The kinds are constant per call site.
  const standardArt = useRef(arten?.[0]);
  const laufend = useLaufendeArbeit(db.current);
  const eigen = useEigeneArbeit();

  const global = useCallback<Arbeit["starten"]>(async (job, { art, fragen = [] } = {}) => {
    const name = db.current as string;
    const jetzt = laufendeArbeit(name);
    if (jetzt) {
      melden(arbeitLaeuftText(jetzt));
      return;
    }
    for (const frage of fragen) if (!window.confirm(frage)) return;
    try {
      await arbeitAusfuehren(
        name,
        (art ?? standardArt.current) as ArbeitsArt,
        job,
        nachDemNaechstenBild,
      );
    } catch (e) {
      if (!(e instanceof ArbeitLaeuft)) throw e;
      melden(e.message);
    }
  }, []);

  if (!arten) return eigen;
  const meine = laufend !== null && arten.includes(laufend.art) ? laufend : null;
  return {
    art: meine?.art ?? null,
    stand: meine?.stand ?? null,
    belegt: laufend !== null,
    starten: global,
  };
}

function useEigeneArbeit(): Arbeit {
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
      await nachDemNaechstenBild();
      await job((erledigt, gesamt) => setStand([erledigt, gesamt]));
    } finally {
      laufend.current = false;
      setArt(null);
      setStand(null);
    }
  }, []);

  return { art, stand, belegt: art !== null, starten };
}
