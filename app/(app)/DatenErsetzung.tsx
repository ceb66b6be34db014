"use client";
import { DatabaseBackup } from "lucide-react";
import type { ReactNode } from "react";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useLaufendeArbeit, type ArbeitsArt, type ArbeitsStand } from "@/frame/useArbeit";
import { ARBEITS_NAMEN } from "@/store/arbeiten";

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
  if (!laufend?.ersetzt) return children;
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
