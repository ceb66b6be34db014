"use client";
import { abschaltbareModule, modulAktiv, modulSchalten } from "@/frame/module";
import type { ModulAusListe } from "@/store/module";
import { Karte } from "./Karte";

/** One switch per module that can be switched off; the live list of switched-off ones decides. */
export function FunktionenKarte({ aus }: { aus: ModulAusListe }) {
  const aktiv = abschaltbareModule.filter((m) => modulAktiv(m.key, aus)).length;
  return (
    <Karte
      titel="Funktionen"
      rechts={
        <span className="text-sm text-mut">
          {aktiv} von {abschaltbareModule.length} aktiv
        </span>
      }
    >
      <p className="mb-4 text-sm text-mut">
        Schalten Sie nur die Bereiche ein, die Sie brauchen – die anderen verschwinden aus dem Menü.
        Dashboard, Artikel und das Journal bleiben immer an. Jederzeit umstellbar.
      </p>
      <ul className="divide-y divide-line">
        {abschaltbareModule.map((m) => {
          const an = modulAktiv(m.key, aus);
          return (
            <li key={m.key} className="flex items-center justify-between gap-4 py-2.5">
              <div className="min-w-0">
                <div className="font-medium">{m.label}</div>
                <div className="text-xs text-mut">{m.beschreibung}</div>
              </div>
              <button
                type="button"
                role="switch"
                aria-checked={an}
                aria-label={`${m.label} ${an ? "ausschalten" : "einschalten"}`}
                title={`${m.label} ${an ? "ausschalten" : "einschalten"}`}
                className={`relative h-6 w-11 shrink-0 rounded-full border transition-colors ${
                  an ? "border-acc bg-acc" : "border-line bg-bg2"
                }`}
                // The live list follows the write; a failed write leaves the switch as it was.
                onClick={() => void modulSchalten(m.key, !an)}
              >
                <span
                  aria-hidden="true"
                  className={`absolute top-0.5 size-[18px] rounded-full shadow transition-all ${
                    an ? "left-[22px] bg-acc-ink" : "left-0.5 bg-mut"
                  }`}
                />
              </button>
            </li>
          );
        })}
      </ul>
    </Karte>
  );
}
