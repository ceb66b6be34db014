"use client";
import { PackageCheck, Printer } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { druckeBestellungen } from "@/documents/belege";
import { meldeFehler, melden } from "@/basis/meldung";
import { bestellvorschlaegeImSpeicher, type Bestellvorschlag } from "@/analysis/bestellvorschlaege";
import {
  ausgewaehltePositionen,
  eingabenNachRechnung,
  KEINE_EINGABEN,
  mailGruppen,
  mitHaken,
  mitText,
  wareneingangBuchen,
  wareneingangFrage,
  type Eingaben,
} from "@/purchasing/einkauf";
import { bestellWert } from "@/purchasing/bestellung";
import {
  kontakteUndEmailsLaden,
  type LieferantEmails,
  type LieferantKontakte,
} from "@/purchasing/kontakte";
import { briefkopfTextLesen } from "@/store/briefkopf";
import { useBestandsStand } from "@/store/einkauf";
import { formatEuro } from "@/basis/format";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { EinkaufTabelle } from "./EinkaufTabelle";
import { MailKarte } from "./MailKarte";
import { artikelFuerSeiteVorlesen } from "../vorlesen";

artikelFuerSeiteVorlesen();

interface Liste {
  zeilen: Bestellvorschlag[];
  eingaben: Eingaben;
}

/** Read once when the page opens. */
interface Gelesen {
  briefkopf: string;
  emails: LieferantEmails;
}

/**
 * The reorder list with the user's inputs, computed when the page opens and again whenever
 * `stand` changes, from the articles and movements held in memory. One run at a time: changes
 * during a run start one more run after it, and the result of a run that a change overtook is
 * dropped, so a goods receipt of many lines does not pile up runs and no older list replaces a
 * newer one. Texts and ticks are carried over by `eingabenNachRechnung`.
 */
function useBestellListe(stand: number) {
  const [liste, setListe] = useState<Liste | null>(null);
  const lage = useRef({ laeuft: false, nochmal: false, aktiv: true, gezeigt: false });
  useEffect(() => {
    const l = lage.current;
    l.aktiv = true;
    return () => {
      l.aktiv = false;
    };
  }, []);
  useEffect(() => {
    // The first run starts at once, when the page opens; later changes run it again.
    const l = lage.current;
    if (l.laeuft) {
      l.nochmal = true;
      return;
    }
    l.laeuft = true;
    void (async () => {
      try {
        do {
          l.nochmal = false;
          const zeilen = await bestellvorschlaegeImSpeicher();
          if (!l.aktiv) return;
          if (l.nochmal && l.gezeigt) continue;
          l.gezeigt = true;
          setListe((alt) => ({
            zeilen,
            eingaben: eingabenNachRechnung(zeilen, alt?.eingaben ?? KEINE_EINGABEN),
          }));
        } while (l.nochmal);
      } catch (e) {
        if (l.aktiv) meldeFehler(e);
      } finally {
        l.laeuft = false;
      }
    })();
  }, [stand]);
  return [liste, setListe] as const;
}

export function EinkaufSeite() {
  const [liste, setListe] = useBestellListe(useBestandsStand());
  const [gelesen, setGelesen] = useState<Gelesen | null>(null);
  const [kontakte, setKontakte] = useState<LieferantKontakte>({});

  useEffect(() => {
    let aktiv = true;
    Promise.all([briefkopfTextLesen(), kontakteUndEmailsLaden()]).then(
      ([briefkopf, { kontakte, emails }]) => {
        if (!aktiv) return;
        setKontakte(kontakte);
        setGelesen({ briefkopf, emails });
      },
      (e: unknown) => meldeFehler(e),
    );
    return () => {
      aktiv = false;
    };
  }, []);

  const setzeText = useCallback((id: number, text: string) => {
    setListe((l) => l && { ...l, eingaben: mitText(l.eingaben, id, text) });
  }, []);
  const setzeHaken = useCallback((id: number, haken: boolean) => {
    setListe((l) => l && { ...l, eingaben: mitHaken(l.eingaben, id, haken) });
  }, []);

  const positionen = useMemo(
    () => (liste ? ausgewaehltePositionen(liste.zeilen, liste.eingaben) : []),
    [liste],
  );
  const gruppen = useMemo(() => mailGruppen(positionen), [positionen]);
  const [bucht, setBucht] = useState(false);

  if (!liste || !gelesen) return null;
  const n = positionen.length;

  async function wareneingang() {
    if (!window.confirm(wareneingangFrage(n))) return;
    setBucht(true);
    try {
      // Each line is unticked as soon as its booking committed: a retry cannot book it twice.
      const ergebnis = await wareneingangBuchen(positionen, (id) => setzeHaken(id, false));
      if (ergebnis.fehler) melden(ergebnis.fehler);
    } finally {
      setBucht(false);
    }
  }

  return (
    <div className="space-y-4">
      <SeitenKopf
        titel="Einkauf"
        text="Verbrauch aus den letzten 60 Tagen · Vorschlag füllt auf das Doppelte des Mindestbestands bzw. 30 Tage Verbrauch auf."
      >
        <div className="flex flex-wrap gap-2">
          <button
            type="button"
            className="btn"
            title="Gelieferte Ware als Zugang ins Lager buchen"
            disabled={n === 0 || bucht}
            onClick={() => void wareneingang()}
          >
            <PackageCheck size={16} aria-hidden="true" />
            Wareneingang buchen
          </button>
          <button
            type="button"
            className="btn btn-acc"
            disabled={n === 0}
            onClick={() => druckeBestellungen(positionen)}
          >
            <Printer size={16} aria-hidden="true" />
            {"Bestellungen drucken (" + n + ")"}
          </button>
        </div>
      </SeitenKopf>

      {liste.zeilen.length === 0 ? (
        <div className="card p-10 text-center">
          <p className="font-medium">
            {"Nichts zu bestellen – alles im grünen Bereich! \u{1F44D}"}
          </p>
          <p className="mt-2 text-sm text-mut">
            Sobald ein Artikel unter den Mindestbestand fällt oder der Bestand rechnerisch keine 3
            Wochen mehr reicht, taucht er hier automatisch auf.
          </p>
        </div>
      ) : (
        <>
          <EinkaufTabelle
            zeilen={liste.zeilen}
            eingaben={liste.eingaben}
            setzeText={setzeText}
            setzeHaken={setzeHaken}
          />
          <p className="text-sm text-mut">
            {n +
              " Position(en) ausgewählt · Bestellwert ca. " +
              formatEuro(bestellWert(positionen)) +
              " (netto) · Beim Drucken wird automatisch je Lieferant eine eigene Bestellung erstellt."}
          </p>
          {gruppen.length > 0 && (
            <MailKarte
              gruppen={gruppen}
              kontakte={kontakte}
              emails={gelesen.emails}
              briefkopf={gelesen.briefkopf}
              setKontakte={setKontakte}
            />
          )}
        </>
      )}
    </div>
  );
}
