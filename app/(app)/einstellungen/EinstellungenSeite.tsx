"use client";
import { useCallback, useState } from "react";
import { ThemeUmschalter } from "@/frame/ThemeUmschalter";
import { KontoKarte } from "./KontoKarte";

const HINWEIS_DAUER_MS = 4000;

export function EinstellungenSeite() {
  const [hinweis, setHinweis] = useState<string | null>(null);

  // Every notice starts its own timer; the timer clears whatever notice stands at its end.
  const zeigeHinweis = useCallback((text: string) => {
    setHinweis(text);
    setTimeout(() => setHinweis(null), HINWEIS_DAUER_MS);
  }, []);

  return (
    <div className="space-y-6">
      <h1 className="text-2xl font-bold">Einstellungen</h1>
      {hinweis ? (
        <div
          role="status"
          className="rounded-lg border border-ok/40 bg-ok/10 px-4 py-2 text-sm text-ok"
        >
          {hinweis}
        </div>
      ) : null}
      <KontoKarte zeigeHinweis={zeigeHinweis} />
      <section className="card p-5">
        <h2 className="mb-2 text-lg font-semibold">Darstellung</h2>
        <p className="mb-3 text-sm text-mut">
          Heller oder dunkler Modus – auch unten in der Seitenleiste umschaltbar.
        </p>
        <ThemeUmschalter />
      </section>
    </div>
  );
}
