"use client";
import { Plus } from "lucide-react";
import { useCallback, useEffect, useMemo, useState } from "react";
import { druckeAuftragDokument, type BelegArt } from "@/documents/belege";
import { aktionAusfuehren } from "@/frame/aktion";
import { FilterChips } from "@/frame/FilterChips";
import { SuchFeld } from "@/frame/Formular";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { pdfErstellen } from "@/frame/PdfKnopf";
import {
  angebotAnnehmen,
  auftragAbschliessen,
  auftragBuchen,
  auftragLoeschen,
  auftragStornieren,
  useAuftraegeNeuesteZuerst,
} from "@/store/auftraege";
import { formatEuro } from "@/basis/format";
import { useKunden } from "@/store/kunden";
import { auftragStatusLabel } from "@/basis/labels";
import { briefkopfLesen, type BriefkopfEinstellung } from "@/store/briefkopf";
import type { Auftrag, Kunde } from "@/basis/typen";
import { AuftraegeTabelle, type AuftragAktionen } from "./AuftraegeTabelle";
import { auftragMailto } from "./auftragMailto";
import {
  auftraegeFiltern,
  buchenFrage,
  kundenNachName,
  kundeZumAuftrag,
  laufenderWert,
  leerText,
  loeschenFrage,
  STATUS_REIHE,
  stornoFrage,
  type StatusFilter,
} from "./liste";
import { NeuerAuftragDialog } from "./NeuerAuftragDialog";

const FILTER: readonly StatusFilter[] = ["alle", ...STATUS_REIHE];

export function AuftraegeSeite() {
  const alle = useAuftraegeNeuesteZuerst();
  const kunden = useKunden();
  const start = useUebergabe("/auftraege");
  if (!alle || !start) return null;
  return <Auftraege alle={alle} kunden={kunden} start={start} />;
}

/** Letterhead text and logo, read once when the page mounts; empty until then. */
function useBriefkopf(): BriefkopfEinstellung {
  const [briefkopf, setBriefkopf] = useState<BriefkopfEinstellung>({ text: "", logo: "" });
  useEffect(() => {
    let aktiv = true;
    void briefkopfLesen().then((b) => {
      if (aktiv) setBriefkopf(b);
    });
    return () => {
      aktiv = false;
    };
  }, []);
  return briefkopf;
}

function Auftraege({
  alle,
  kunden,
  start,
}: {
  alle: Auftrag[];
  kunden: Kunde[] | undefined;
  start: Uebergabe;
}) {
  const [filter, setFilter] = useState<StatusFilter>("alle");
  const [suche, setSuche] = useState(() => start.q ?? "");
  const [neuOffen, setNeuOffen] = useState(() => start.neu);
  useUebergabeAnwenden(start, (u) => {
    if (u.q !== null) {
      // The chosen order must show whatever its status.
      setSuche(u.q);
      setFilter("alle");
    }
    if (u.neu) setNeuOffen(true);
  });
  const briefkopf = useBriefkopf();

  const nachName = useMemo(() => kundenNachName(kunden ?? []), [kunden]);
  const gezeigt = useMemo(() => auftraegeFiltern(alle, filter, suche), [alle, filter, suche]);
  const laufend = useMemo(() => laufenderWert(alle), [alle]);

  const aktionen = useMemo<AuftragAktionen>(() => {
    const kundeVon = (a: Auftrag) => kundeZumAuftrag(nachName, a.kunde);
    const optionen = (a: Auftrag) => ({
      briefkopf: briefkopf.text,
      logo: briefkopf.logo,
      kundeAdresse: kundeVon(a)?.adresse ?? "",
    });
    return {
      kundeVon,
      annehmen: (a) => void aktionAusfuehren(() => angebotAnnehmen(a.id)),
      buchen: (a) =>
        void aktionAusfuehren(async () =>
          window.confirm(buchenFrage(a)) ? auftragBuchen(a.id) : {},
        ),
      abschliessen: (a) => void aktionAusfuehren(() => auftragAbschliessen(a.id)),
      stornieren: (a) =>
        void aktionAusfuehren(async () =>
          window.confirm(stornoFrage(a)) ? auftragStornieren(a.id) : {},
        ),
      loeschen: (a) =>
        void aktionAusfuehren(async () =>
          window.confirm(loeschenFrage(a)) ? auftragLoeschen(a.id, a.status) : {},
        ),
      drucken: (a, art: BelegArt) => druckeAuftragDokument(a, art, optionen(a)),
      pdf: (a, art: BelegArt) => {
        pdfErstellen(({ pdfAuftrag }) => pdfAuftrag(a, art, optionen(a)));
      },
      mail: (a) => {
        window.location.href = auftragMailto(a, kundeVon(a)?.email ?? "", briefkopf.text);
      },
    };
  }, [nachName, briefkopf]);

  const neu = useCallback(() => setNeuOffen(true), []);

  return (
    <div className="space-y-4">
      <SeitenKopf
        titel="Aufträge"
        text="Auftrag anlegen → Material mit einem Klick buchen → Lieferschein oder Rechnung drucken."
      >
        <button type="button" className="btn btn-acc" onClick={neu}>
          <Plus size={16} aria-hidden="true" />
          Neuer Auftrag
        </button>
      </SeitenKopf>

      <div className="flex flex-wrap items-center gap-2">
        <FilterChips<StatusFilter>
          werte={FILTER}
          gewaehlt={filter}
          text={(f) => (f === "alle" ? "Alle" : auftragStatusLabel[f])}
          onWahl={setFilter}
        />
        <SuchFeld
          className="ml-auto min-w-56 flex-1 sm:max-w-xs"
          aria-label="Aufträge suchen"
          placeholder="Nummer oder Kunde …"
          value={suche}
          onChange={(e) => setSuche(e.target.value)}
        />
      </div>
      {laufend > 0 && (
        <p className="text-sm text-mut">
          Laufende Aufträge: <span className="font-semibold text-ink">{formatEuro(laufend)}</span>
        </p>
      )}

      {gezeigt.length > 0 ? (
        <AuftraegeTabelle zeilen={gezeigt} aktionen={aktionen} />
      ) : (
        <div className="card p-10 text-center">
          <p className="font-medium">{leerText(filter)}</p>
          <p className="mx-auto mt-2 max-w-lg text-sm text-mut">
            Lege den ersten Auftrag an – beim Buchen wird das Material automatisch aus dem Lager
            entnommen und im Bewegungsjournal vermerkt.
          </p>
          <button type="button" className="btn btn-acc mt-4" onClick={neu}>
            <Plus size={16} aria-hidden="true" />
            Neuer Auftrag
          </button>
        </div>
      )}
      <p className="text-xs text-mut">
        Tipp: Der Briefkopf für Lieferschein &amp; Rechnung lässt sich in den Einstellungen
        hinterlegen. Beim Buchen entsteht je Position eine Entnahme mit Vermerk „Auftrag …&quot; im
        Bewegungsjournal.
      </p>

      {neuOffen && <NeuerAuftragDialog kunden={kunden} onClose={() => setNeuOffen(false)} />}
    </div>
  );
}
