"use client";
import { Badge } from "@/frame/StatusBadge";
import { Modal } from "@/frame/Modal";
import { formatDatum } from "@/basis/format";
import type { Verleih, Werkzeug } from "@/basis/typen";
import { useVerleiheVon } from "@/store/werkzeuge";

function zeitLinie(v: Verleih): string {
  let text = "Ausgegeben " + formatDatum(v.ausgegebenAt);
  if (v.zurueckErwartetAt) text += " · Rückgabe bis " + formatDatum(v.zurueckErwartetAt);
  if (v.zurueckgegebenAt) text += " · zurück am " + formatDatum(v.zurueckgegebenAt);
  if (v.ausgegebenVon) text += " · durch " + v.ausgegebenVon;
  return text;
}

/** Every lending record of one tool, newest first. */
export function VerleihHistorie({
  werkzeug,
  onClose,
}: {
  werkzeug: Werkzeug;
  onClose: () => void;
}) {
  const verleihe = useVerleiheVon(werkzeug.id);
  return (
    <Modal titel={"Verleih-Historie: " + werkzeug.name} onClose={onClose}>
      {verleihe &&
        (verleihe.length === 0 ? (
          <p className="text-sm text-mut">Dieses Werkzeug wurde noch nie verliehen.</p>
        ) : (
          <ul className="space-y-2">
            {verleihe.map((v) => (
              <li key={v.id} className="rounded-lg border border-line bg-bg2/50 p-3">
                <div className="flex flex-wrap items-center justify-between gap-2">
                  <span className="font-medium">{v.anWen}</span>
                  {v.zurueckgegebenAt ? (
                    <Badge ton="ok">zurückgegeben</Badge>
                  ) : (
                    <Badge ton="acc">noch draußen</Badge>
                  )}
                </div>
                <p className="mt-1 text-xs text-mut">{zeitLinie(v)}</p>
                {v.notiz && <p className="mt-1 text-xs text-mut italic">{`„${v.notiz}"`}</p>}
              </li>
            ))}
          </ul>
        ))}
      <div className="mt-4 flex justify-end">
        <button type="button" className="btn" onClick={onClose}>
          Schließen
        </button>
      </div>
    </Modal>
  );
}
