"use client";
import { Trash2 } from "lucide-react";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useArbeit } from "@/frame/useArbeit";
import { alleDatenLoeschen } from "@/store/datenLoeschen";
import { Karte } from "./Karte";

const FRAGEN = [
  "Wirklich ALLE Daten löschen? (Sektionen, Artikel, Bewegungen, Inventuren)",
  "Letzte Warnung: Das kann nicht rückgängig gemacht werden. Vorher ggf. eine JSON-Sicherung exportieren!",
];

const LOESCHUNG = ["loeschen"] as const;

/** Deleting the stock data of the data set, after two questions. */
export function GefahrenKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  const loeschung = useArbeit(LOESCHUNG);

  function loeschen() {
    return loeschung.starten(
      async () => {
        await alleDatenLoeschen();
        zeigeHinweis("Alle Daten wurden gelöscht.");
      },
      { fragen: FRAGEN },
    );
  }

  return (
    <Karte titel="Gefahrenzone" gefahr>
      <p className="mb-3 text-sm text-mut">
        Löscht alle Sektionen, Artikel, Bewegungen und Inventuren unwiderruflich.
      </p>
      <ArbeitsKnopf
        className="btn btn-danger"
        arbeitet={loeschung.art !== null}
        disabled={loeschung.belegt}
        arbeitsText="Wird gelöscht …"
        icon={<Trash2 size={15} aria-hidden="true" />}
        onClick={() => void loeschen()}
      >
        Alle Daten löschen
      </ArbeitsKnopf>
    </Karte>
  );
}
