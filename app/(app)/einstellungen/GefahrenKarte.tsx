"use client";
import { Trash2 } from "lucide-react";
import { alleDatenLoeschen } from "@/store/datenLoeschen";
import { Karte } from "./Karte";

/** Deleting the stock data of the data set, after two questions. */
export function GefahrenKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  async function loeschen() {
    if (
      !window.confirm("Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)")
    )
      return;
    if (
      !window.confirm(
        "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
      )
    )
      return;
    await alleDatenLoeschen();
    zeigeHinweis("Alle Daten wurden gelöscht.");
  }

  return (
    <Karte titel="Gefahrenzone" gefahr>
      <p className="mb-3 text-sm text-mut">
        Löscht alle Sektionen, Artikel, Bewegungen und Inventuren unwiderruflich.
      </p>
      <button type="button" className="btn btn-danger" onClick={() => void loeschen()}>
        <Trash2 size={15} aria-hidden="true" /> Alle Daten löschen
      </button>
    </Karte>
  );
}
