"use client";
import { useCallback, useEffect, useRef, useState } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { ThemeUmschalter } from "@/frame/ThemeUmschalter";
import { useModuleAus } from "@/store/module";
import { useSektionen } from "@/store/artikel";
import { useArtikelJeSektion } from "@/store/sektionen";
import { BriefkopfKarte } from "./BriefkopfKarte";
import { CloudKarte } from "./CloudKarte";
import { DatenKarte } from "./DatenKarte";
import { FunktionenKarte } from "./FunktionenKarte";
import { GefahrenKarte } from "./GefahrenKarte";
import { Karte } from "./Karte";
import { KiKarte } from "./KiKarte";
import { KontoKarte } from "./KontoKarte";
import { SektionenKarte } from "./SektionenKarte";

const HINWEIS_DAUER_MS = 4000;

export function EinstellungenSeite() {
  const [hinweis, setHinweis] = useState<string | null>(null);
  const uhren = useRef(new Set<ReturnType<typeof setTimeout>>());
  // Read once on mount: the prerendered page knows no account.
  const [mitKonto, setMitKonto] = useState(false);
  const sektionen = useSektionen();
  const artikelJeSektion = useArtikelJeSektion();
  const moduleAus = useModuleAus();

  useEffect(() => {
    setMitKonto(aktivesKonto() !== null);
    const laufend = uhren.current;
    return () => laufend.forEach(clearTimeout);
  }, []);

  // Every notice starts its own timer; the timer clears whatever notice stands at its end.
  const zeigeHinweis = useCallback((text: string) => {
    setHinweis(text);
    const uhr = setTimeout(() => {
      uhren.current.delete(uhr);
      setHinweis(null);
    }, HINWEIS_DAUER_MS);
    uhren.current.add(uhr);
  }, []);

  if (!sektionen || !artikelJeSektion || !moduleAus) return null;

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
      <Karte titel="Darstellung">
        <p className="mb-3 text-sm text-mut">
          Heller oder dunkler Modus – auch unten in der Seitenleiste umschaltbar.
        </p>
        <ThemeUmschalter />
      </Karte>
      <FunktionenKarte aus={moduleAus} />
      <SektionenKarte sektionen={sektionen} artikelJeSektion={artikelJeSektion} />
      <DatenKarte zeigeHinweis={zeigeHinweis} />
      <BriefkopfKarte zeigeHinweis={zeigeHinweis} />
      {mitKonto ? <CloudKarte zeigeHinweis={zeigeHinweis} /> : null}
      <KiKarte />
      <GefahrenKarte zeigeHinweis={zeigeHinweis} />
    </div>
  );
}
