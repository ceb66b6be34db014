"use client";
import { DatabaseBackup } from "lucide-react";
import { type ReactNode, useEffect, useRef } from "react";
import { FEHLER_TEXTE } from "@/basis/fehler";
import { melden } from "@/basis/meldung";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useLaufendeArbeit, type ArbeitsArt, type ArbeitsStand } from "@/frame/useArbeit";
import { ablehnungAbonnieren, ARBEITS_NAMEN } from "@/store/arbeiten";

const ARBEITS_TEXTE: Partial<Record<ArbeitsArt, string>> = {
  wiederherstellen: "Wird wiederhergestellt …",
  cloudLaden: "Wird geladen …",
  loeschen: "Wird gelöscht …",
};

function standText(art: ArbeitsArt, [n, von]: ArbeitsStand): string {
  if (art === "cloudLaden") return `Cloud-Sicherung: ${n} von ${von} Datensätzen geschrieben`;
  if (art === "wiederherstellen") return `Wiederherstellung: ${n} von ${von} Datensätzen`;
  return `${n} von ${von} Datensätzen`;
}

/**
 * The page's content, or while the data set is being replaced (here or in another window) the
 * notice of that in its place: the page would show data that are going, its reads wait behind
 * the replacement, and its writes are refused. Mounted afresh afterwards, it shows the new data.
 */
export function DatenErsetzung({ children }: { children: ReactNode }) {
  const laufend = useLaufendeArbeit();
  const ersetzt = laufend?.ersetzt === true;
  useAbgelehntesSchreibenMelden();
  useLageHalten(ersetzt);
  if (!ersetzt || !laufend) return children;
  const { art, stand } = laufend;
  return (
    <section className="card mx-auto max-w-xl p-8 text-center" aria-labelledby="daten-ersetzt">
      <DatabaseBackup size={40} className="mx-auto text-acc" aria-hidden="true" />
      <h1 id="daten-ersetzt" className="mt-3 text-lg font-semibold">
        Die Daten werden ersetzt
      </h1>
      <p className="mt-2 text-sm text-mut">
        {`${ARBEITS_NAMEN[art]} läuft${laufend.hier ? "" : " in einem anderen Fenster"}. `}
        Bitte warten Sie, bis sie fertig ist – danach zeigt jede Seite die neuen Daten.
      </p>
      <div className="mt-5 flex justify-center">
        <ArbeitsKnopf
          arbeitet
          arbeitsText={ARBEITS_TEXTE[art] ?? "Wird ausgeführt …"}
          icon={null}
          onClick={() => undefined}
        >
          {ARBEITS_NAMEN[art]}
        </ArbeitsKnopf>
      </div>
      {stand && (
        <p className="mt-3 text-sm text-mut tabular-nums" aria-live="polite">
          {standText(art, stand)}
        </p>
      )}
    </section>
  );
}

/**
 * A write refused meanwhile was started by a page that is gone now (or by a dialog it dropped):
 * its own error display went with it, so the refusal is told here, once for what was refused
 * together.
 */
function useAbgelehntesSchreibenMelden(): void {
  useEffect(() => {
    let angemeldet = false;
    const uhr = { id: 0 };
    const abmelden = ablehnungAbonnieren(() => {
      if (angemeldet) return;
      angemeldet = true;
      uhr.id = window.setTimeout(() => {
        angemeldet = false;
        melden(FEHLER_TEXTE.datenWerdenErsetzt);
      }, 0);
    });
    return () => {
      abmelden();
      window.clearTimeout(uhr.id);
    };
  }, []);
}

/**
 * The window's scroll position while the page gives way to the notice, taken back once the page
 * has mounted anew: the user stays where the job was started. Parts of the page that grow after
 * their own reads would move it (the browser keeps what is in view), so it is set again on every
 * growth for a while, until the user scrolls himself.
 */
function useLageHalten(ersetzt: boolean): void {
  const lage = useRef<number | null>(null);
  // Taken while rendering, before the page's content leaves and the window scrolls up.
  if (ersetzt && lage.current === null && typeof window !== "undefined") {
    lage.current = window.scrollY;
  }
  useEffect(() => {
    const ziel = lage.current;
    if (ersetzt || ziel === null) return;
    lage.current = null;
    const setzen = () => {
      if (document.documentElement.scrollHeight - window.innerHeight >= ziel) {
        window.scrollTo(0, ziel);
      }
    };
    const beobachter = new ResizeObserver(setzen);
    beobachter.observe(document.body);
    const ende = () => {
      beobachter.disconnect();
      window.clearTimeout(uhr);
      for (const e of SELBST_GESCROLLT) window.removeEventListener(e, ende);
    };
    const uhr = window.setTimeout(ende, LAGE_HALTEN_MS);
    for (const e of SELBST_GESCROLLT) window.addEventListener(e, ende, { passive: true });
    setzen();
    return ende;
  }, [ersetzt]);
}

const LAGE_HALTEN_MS = 3000;
const SELBST_GESCROLLT = ["wheel", "touchmove", "keydown", "mousedown"] as const;
