"use client";
import { useEffect, useState } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { useHinweis } from "@/frame/Hinweis";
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
  // The frame shows the notice: a long job's may come when this page has been left.
  const [, zeigeHinweis] = useHinweis();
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
      <KontoKarte zeigeHinweis={zeigeHinweis} />
      <Karte titel="Darstellung">
        <p className="mb-3 text-sm text-mut">
          Heller oder dunkler Modus – auch unten in der Seitenleiste umschaltbar.
        </p>
        <ThemeUmschalter />
      </Karte>
      <FunktionenKarte aus={moduleAus} />
      {/* Above the sections: the rows a running import or restore adds grow below its buttons. */}
      <DatenKarte zeigeHinweis={zeigeHinweis} />
      <SektionenKarte sektionen={sektionen} artikelJeSektion={artikelJeSektion} />
      <BriefkopfKarte zeigeHinweis={zeigeHinweis} />
      {mitKonto ? <CloudKarte zeigeHinweis={zeigeHinweis} /> : null}
      <KiKarte />
      <GefahrenKarte zeigeHinweis={zeigeHinweis} />
    </div>
  );
}
