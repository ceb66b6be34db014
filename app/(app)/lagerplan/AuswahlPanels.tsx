import { ExternalLink, Minus, Pencil, Plus, Trash2 } from "lucide-react";
import { useRouter } from "next/navigation";
import { IconKnopf } from "@/frame/IconKnopf";
import type { Lagerplan } from "@/plan/lagerplan";
import type { PlanElement } from "@/plan/platzierung";
import { istKritisch } from "@/store/bestand";
import { formatMenge } from "@/basis/format";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";

type Groesse = (element: PlanElement, breite: number, hoehe: number) => void;

function Groessenknoepfe({ element, onGroesse }: { element: PlanElement; onGroesse: Groesse }) {
  return (
    <div className="flex flex-wrap items-center gap-1.5 text-sm text-mut">
      Größe:
      <IconKnopf titel="Schmaler" onClick={() => onGroesse(element, -1, 0)}>
        <Minus size={14} aria-hidden />
      </IconKnopf>
      Breite
      <IconKnopf titel="Breiter" onClick={() => onGroesse(element, 1, 0)}>
        <Plus size={14} aria-hidden />
      </IconKnopf>
      <IconKnopf titel="Flacher" onClick={() => onGroesse(element, 0, -1)}>
        <Minus size={14} aria-hidden />
      </IconKnopf>
      Höhe
      <IconKnopf titel="Höher" onClick={() => onGroesse(element, 0, 1)}>
        <Plus size={14} aria-hidden />
      </IconKnopf>
    </div>
  );
}

/** The cards of the selected section area, shelf or gate, below either view. */
export function AuswahlPanels({
  plan,
  auswahl,
  sektionen,
  artikel,
  jeName,
  onGroesse,
  onUmbenennen,
  onEntfernen,
}: {
  plan: Lagerplan;
  auswahl: PlanElement | null;
  sektionen: Sektion[];
  artikel: ArtikelEintrag[];
  jeName: ReadonlyMap<string, readonly number[]>;
  onGroesse: Groesse;
  onUmbenennen: (id: string) => void;
  onEntfernen: (element: PlanElement) => void;
}) {
  const router = useRouter();
  if (!auswahl) return null;

  if (auswahl.art === "sektion") {
    const sektion = sektionen.find((s) => s.id === auswahl.id);
    if (!sektion || !plan.sektionen[String(sektion.id)]) return null;
    return (
      <div className="card flex flex-wrap items-center gap-4 p-4">
        <span className="flex items-center gap-2 font-semibold">
          <span
            aria-hidden
            className="inline-block size-3 rounded-full"
            style={{ backgroundColor: sektion.farbe }}
          />
          {sektion.name}
        </span>
        <Groessenknoepfe element={auswahl} onGroesse={onGroesse} />
        <button
          type="button"
          className="btn ml-auto"
          onClick={() => router.push("/artikel?s=" + sektion.id)}
        >
          <ExternalLink size={14} aria-hidden />
          Artikel ansehen
        </button>
      </div>
    );
  }

  if (auswahl.art === "tor") {
    if (!plan.tor) return null;
    return (
      <div className="card flex items-center gap-4 p-4">
        <span className="font-semibold">Tor</span>
        <IconKnopf titel="Tor entfernen" onClick={() => onEntfernen(auswahl)}>
          <Trash2 size={14} aria-hidden />
        </IconKnopf>
      </div>
    );
  }

  const regal = plan.regale.find((r) => r.id === auswahl.id);
  if (!regal) return null;
  const seine = (jeName.get(regal.name) ?? []).map((i) => artikel[i]);
  return (
    <div className="space-y-3">
      <div className="card flex flex-wrap items-center gap-4 p-4">
        <span className="font-semibold">{regal.name}</span>
        <Groessenknoepfe element={auswahl} onGroesse={onGroesse} />
        <div className="flex gap-1.5">
          <IconKnopf titel="Umbenennen" onClick={() => onUmbenennen(regal.id)}>
            <Pencil size={14} aria-hidden />
          </IconKnopf>
          <IconKnopf titel="Regal vom Plan entfernen" onClick={() => onEntfernen(auswahl)}>
            <Trash2 size={14} aria-hidden />
          </IconKnopf>
        </div>
        <span className="text-sm text-mut">{seine.length} Artikel zugeordnet</span>
        <button
          type="button"
          className="btn ml-auto"
          onClick={() => router.push("/artikel?q=" + encodeURIComponent(regal.name))}
        >
          <ExternalLink size={14} aria-hidden />
          Artikel ansehen
        </button>
      </div>
      <div className="card p-4">
        <h3 className="mb-2 text-sm font-semibold">Das steht in {regal.name}:</h3>
        {seine.length === 0 ? (
          <p className="text-sm text-mut">
            Kein Artikel zugeordnet – trage bei Artikeln als Lagerort „{regal.name}&quot; ein, dann
            erscheinen sie hier.
          </p>
        ) : (
          <ul className="space-y-1 text-sm">
            {seine.slice(0, 8).map((a) => (
              <li key={a.id} className="flex justify-between gap-3">
                <span>
                  {a.name} <span className="font-mono text-xs text-mut">{a.artikelnummer}</span>
                </span>
                <span className={istKritisch(a) ? "text-bad" : ""}>
                  {formatMenge(a.menge, a.einheit)}
                </span>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
