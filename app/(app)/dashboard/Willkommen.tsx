"use client";
import Link from "next/link";
import { Package } from "lucide-react";
import { useState } from "react";
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { demoFuellenEinmal } from "@/frame/demoModus";
import { useArbeit } from "@/frame/useArbeit";

/** The first-start card of a data set without sections and articles. */
export function Willkommen() {
  const fuellen = useArbeit();
  const [fehler, setFehler] = useState("");

  // The live queries show the records as they are written; the card goes with the first of them.
  function laden() {
    return fuellen.starten(async () => {
      setFehler("");
      try {
        await demoFuellenEinmal();
      } catch (e) {
        setFehler(FEHLER_TEXTE.demoMisslungen + fehlerText(e));
      }
    });
  }

  return (
    <div className="flex min-h-[60vh] items-center justify-center">
      <div className="card max-w-lg p-8 text-center">
        <Package className="mx-auto mb-4 text-acc" size={40} aria-hidden />
        <h1 className="mb-2 text-2xl font-bold">Willkommen bei Norvelta!</h1>
        <p className="mb-6 text-mut">
          Lege deine ersten Sektionen und Artikel an – oder starte mit Beispieldaten, um alles in
          Ruhe auszuprobieren.
        </p>
        <div className="flex flex-wrap justify-center gap-3">
          <ArbeitsKnopf
            className="btn btn-acc"
            arbeitet={fuellen.art !== null}
            arbeitsText="Beispieldaten werden geladen …"
            icon={null}
            onClick={() => void laden()}
          >
            Beispieldaten laden
          </ArbeitsKnopf>
          <Link href="/artikel" className="btn">
            Eigene Artikel anlegen
          </Link>
        </div>
        {fehler ? (
          <p role="alert" className="mt-4 text-sm text-bad">
            {fehler}
          </p>
        ) : null}
      </div>
    </div>
  );
}
