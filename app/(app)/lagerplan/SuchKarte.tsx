import { sekundenZuFuss } from "@/plan/ansicht";
import type { PlanTreffer } from "@/plan/laufweg";
import { SuchFeld } from "@/frame/Formular";

/** The search for an article's shelf; the found shelf and its path are drawn by the views. */
export function SuchKarte({
  suche,
  setSuche,
  treffer,
}: {
  suche: string;
  setSuche: (text: string) => void;
  treffer: PlanTreffer | null;
}) {
  return (
    <div className="card space-y-2 p-4">
      <SuchFeld
        placeholder="Wo ist …? (z. B. Schrauben, R-1001, Platten)"
        value={suche}
        onChange={(e) => setSuche(e.target.value)}
      />
      {suche.trim().length >= 2 && (
        <p className="text-sm">
          {treffer ? (
            <>
              <strong className="text-acc">{treffer.gefunden}</strong> liegt in{" "}
              <strong>{treffer.regal.name}</strong>
              {treffer.distanzMeter !== null &&
                ` – ca. ${treffer.distanzMeter} m vom Tor (${sekundenZuFuss(treffer.distanzMeter)} Sek. zu Fuß). Der Weg leuchtet im Plan.`}
            </>
          ) : (
            "Nichts gefunden – der Lagerort des Artikels muss zu einem Regalnamen passen."
          )}
        </p>
      )}
    </div>
  );
}
