"use client";
import { useEffect, useState } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { HinweisAnzeige, hinweisZeigen, useHinweis } from "@/frame/Hinweis";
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

export function EinstellungenSeite() {
  const [hinweis, zeigeHinweis] = useHinweis();
  // The long jobs' notices come through the program's notice: the page may be left before.
  // Read once on mount: the prerendered page knows no account.
  const [mitKonto, setMitKonto] = useState(false);
  const sektionen = useSektionen();
  const artikelJeSektion = useArtikelJeSektion();
  const moduleAus = useModuleAus();

  useEffect(() => {
    setMitKonto(aktivesKonto() !== null);
  }, []);

  if (!sektionen || !artikelJeSektion || !moduleAus) return null;

  return (
    <div className="space-y-6">
      <h1 className="text-2xl font-bold">Einstellungen</h1>
      <HinweisAnzeige text={hinweis} />
      <KontoKarte zeigeHinweis={zeigeHinweis} />
      <Karte titel="Darstellung">
        <p className="mb-3 text-sm text-mut">
          Heller oder dunkler Modus – auch unten in der Seitenleiste umschaltbar.
        </p>
        <ThemeUmschalter />
      </Karte>
      <FunktionenKarte aus={moduleAus} />
      <SektionenKarte sektionen={sektionen} artikelJeSektion={artikelJeSektion} />
      <DatenKarte zeigeHinweis={hinweisZeigen} />
      <BriefkopfKarte zeigeHinweis={zeigeHinweis} />
      {mitKonto ? <CloudKarte zeigeHinweis={hinweisZeigen} /> : null}
      <KiKarte />
      <GefahrenKarte zeigeHinweis={hinweisZeigen} />
    </div>
  );
}
