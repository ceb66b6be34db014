import { Footprints, Lightbulb } from "lucide-react";
import { minutenUndStunden } from "@/plan/ansicht";
import type { Lagerplan } from "@/plan/lagerplan";
import type { LaufwegAnalyse } from "@/plan/laufweg";
import { formatZahl } from "@/basis/format";

/** The walking-route analysis, or the hint on what it still needs. */
export function AnalyseKarte({
  analyse,
  plan,
}: {
  analyse: LaufwegAnalyse | null;
  plan: Lagerplan;
}) {
  if (!analyse) {
    return (
      <p className="text-sm text-mut">
        {plan.regale.length === 0
          ? 'Tipp: „Regale aus Lagerorten" erzeugt Ihre Regale automatisch – danach das Tor platzieren, und die Laufweg-Analyse startet.'
          : "Platzieren Sie noch das Tor (Start jedes Laufwegs) – dann startet die Laufweg-Analyse."}
      </p>
    );
  }
  const gesamt = minutenUndStunden(analyse.minutenProMonat);
  const tausch = analyse.vorschlag;
  const ersparnis = tausch ? minutenUndStunden(tausch.ersparnisMinutenProMonat) : null;
  return (
    <section className="card space-y-4 p-5">
      <h2 className="flex items-center gap-2 text-lg font-semibold">
        <Footprints size={18} className="text-acc" aria-hidden />
        Laufweg-Analyse
      </h2>
      <p className="text-sm">
        Geschätzter Laufweg für Entnahmen: <strong>ca. {gesamt.minuten} Minuten pro Monat</strong> (
        {gesamt.stunden} Std./Jahr)
      </p>
      {tausch && ersparnis && (
        <p className="flex gap-2 rounded-lg border border-acc/40 bg-acc/10 p-3 text-sm">
          <Lightbulb size={16} className="mt-0.5 shrink-0 text-acc" aria-hidden />
          <span>
            <strong>Tausch-Tipp:</strong> Tauschen Sie <strong>{tausch.von.name}</strong> (viel
            genutzt, weit vom Tor) mit <strong>{tausch.nach.name}</strong> – spart ca.{" "}
            <strong className="text-acc">{ersparnis.minuten} Minuten pro Monat</strong> (
            {ersparnis.stunden} Std./Jahr).
          </span>
        </p>
      )}
      <div className="overflow-x-auto">
        <table className="w-full">
          <thead>
            <tr>
              <th className="th">Regal</th>
              <th className="th">Zugriffe (60 T.)</th>
              <th className="th">Weg vom Tor</th>
              <th className="th">Laufzeit/Monat</th>
            </tr>
          </thead>
          <tbody>
            {analyse.stats.slice(0, 8).map((s, i) => (
              <tr key={i}>
                <td className="td">{s.regal.name}</td>
                <td className="td">{formatZahl(s.zugriffe60Tage)}×</td>
                <td className="td">{s.distanzMeter} m</td>
                <td className="td">{s.minutenProMonat} min</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p className="text-xs text-mut">
        Annahmen: 1 Kästchen ≈ 1 m · Gehtempo 4 km/h · je Zugriff hin und zurück. Dunklere Regale =
        mehr Zugriffe.
      </p>
    </section>
  );
}
