"use client";
import { Pencil, Plus, Trash2 } from "lucide-react";
import { useState, type FormEvent } from "react";
import { IconKnopf } from "@/frame/IconKnopf";
import { melden } from "@/basis/meldung";
import { sektionFarben } from "@/basis/labels";
import {
  sektionAnlegen,
  sektionBelegtText,
  sektionLoeschen,
  sektionUmbenennen,
} from "@/store/sektionen";
import type { Sektion } from "@/basis/typen";
import { Karte } from "./Karte";

export function SektionenKarte({
  sektionen,
  artikelJeSektion,
}: {
  sektionen: Sektion[];
  artikelJeSektion: Map<number, number>;
}) {
  const [name, setName] = useState("");
  const [farbe, setFarbe] = useState<string>(sektionFarben[0]);

  async function anlegen(e: FormEvent) {
    e.preventDefault();
    if (!name.trim()) return;
    const ergebnis = await sektionAnlegen(name, farbe);
    if (ergebnis.fehler) melden(ergebnis.fehler);
    // The chosen colour stays for the next section.
    else setName("");
  }

  async function umbenennen(s: Sektion) {
    const antwort = window.prompt("Neuer Name für die Sektion:", s.name);
    const neu = antwort?.trim();
    if (!neu || neu === s.name) return;
    await sektionUmbenennen(s.id, neu);
  }

  async function loeschen(s: Sektion) {
    const anzahl = artikelJeSektion.get(s.id) ?? 0;
    if (anzahl > 0) {
      melden(sektionBelegtText(s.name, anzahl));
      return;
    }
    if (!window.confirm(`Sektion "${s.name}" löschen?`)) return;
    const ergebnis = await sektionLoeschen(s.id, s.name);
    if (ergebnis.fehler) melden(ergebnis.fehler);
  }

  return (
    <Karte titel="Sektionen verwalten">
      {sektionen.length === 0 ? (
        <p className="mb-4 text-sm text-mut">Noch keine Sektionen angelegt.</p>
      ) : (
        <ul className="mb-4 divide-y divide-line">
          {sektionen.map((s) => (
            <li key={s.id} className="flex items-center gap-3 py-2">
              <span
                aria-hidden="true"
                className="size-3 shrink-0 rounded-full"
                style={{ background: s.farbe }}
              />
              <span className="min-w-0 flex-1 truncate">{s.name}</span>
              <span className="text-xs text-mut">{artikelJeSektion.get(s.id) ?? 0} Artikel</span>
              <IconKnopf titel="Umbenennen" onClick={() => void umbenennen(s)}>
                <Pencil size={14} aria-hidden="true" />
              </IconKnopf>
              <IconKnopf titel="Löschen" onClick={() => void loeschen(s)}>
                <Trash2 size={14} aria-hidden="true" />
              </IconKnopf>
            </li>
          ))}
        </ul>
      )}
      <form className="flex flex-wrap items-center gap-3" onSubmit={(e) => void anlegen(e)}>
        <input
          className="input min-w-48 flex-1"
          aria-label="Name der neuen Sektion"
          placeholder="Neue Sektion, z. B. Rohre"
          value={name}
          onChange={(e) => setName(e.target.value)}
        />
        <div className="flex gap-1.5">
          {sektionFarben.map((f) => (
            <button
              key={f}
              type="button"
              aria-label={"Farbe " + f}
              aria-pressed={f === farbe}
              className={`rounded-full transition-all ${
                f === farbe ? "size-7 ring-2 ring-ink ring-offset-2 ring-offset-bg1" : "size-6"
              }`}
              style={{ background: f }}
              onClick={() => setFarbe(f)}
            />
          ))}
        </div>
        <button type="submit" className="btn btn-acc" disabled={!name.trim()}>
          <Plus size={15} aria-hidden="true" /> Anlegen
        </button>
      </form>
    </Karte>
  );
}
