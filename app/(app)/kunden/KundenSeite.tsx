"use client";
import { History, Pencil, Plus, Trash2 } from "lucide-react";
import { memo, useMemo, useState } from "react";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { SuchFeld } from "@/frame/Formular";
import { IconKnopf } from "@/frame/IconKnopf";
import { KontaktAngaben } from "@/frame/KontaktAngaben";
import { meldeFehler } from "@/basis/meldung";
import { useUebergabe, useUebergabeAnwenden, type Uebergabe } from "@/frame/uebergabe";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { pdfErstellen, PdfKnopf } from "@/frame/PdfKnopf";
import { useAuftraege } from "@/store/auftraege";
import { formatEuro } from "@/basis/format";
import { kundeLoeschen, kundenSortieren, useKunden } from "@/store/kunden";
import type { Auftrag, Kunde } from "@/basis/typen";
import {
  kundeLoeschenFrage,
  kundenAuswerten,
  kundenFiltern,
  kundenlistePdf,
  zahlenFuer,
  type KundenAuswertung,
} from "./kennzahlen";
import { KundeDialog } from "./KundeDialog";
import { VorgaengeDialog } from "./VorgaengeDialog";

export function KundenSeite() {
  const kunden = useKunden();
  const auftraege = useAuftraege();
  const start = useUebergabe("/kunden");
  if (!kunden || !auftraege || !start) return null;
  return <Kunden kunden={kunden} auftraege={auftraege} start={start} />;
}

type Dialog = { art: "keiner" } | { art: "bearbeiten"; kunde: Kunde | null };

interface ZeilenAktionen {
  verlauf: (k: Kunde) => void;
  bearbeiten: (k: Kunde) => void;
  loeschen: (k: Kunde) => void;
}

function Kunden({
  kunden,
  auftraege,
  start,
}: {
  kunden: Kunde[];
  auftraege: Auftrag[];
  start: Uebergabe;
}) {
  const [suche, setSuche] = useState(() => start.q ?? "");
  const [dialog, setDialog] = useState<Dialog>(() =>
    start.neu ? { art: "bearbeiten", kunde: null } : { art: "keiner" },
  );
  useUebergabeAnwenden(start, (u) => {
    if (u.q !== null) setSuche(u.q);
    if (u.neu) setDialog({ art: "bearbeiten", kunde: null });
  });
  const [verlaufVon, setVerlaufVon] = useState<Kunde | null>(null);

  const sortiert = useMemo(() => kundenSortieren(kunden), [kunden]);
  const auswertung = useMemo(() => kundenAuswerten(auftraege), [auftraege]);
  const gezeigt = useMemo(() => kundenFiltern(sortiert, suche), [sortiert, suche]);

  const aktionen = useMemo<ZeilenAktionen>(
    () => ({
      verlauf: setVerlaufVon,
      bearbeiten: (kunde) => setDialog({ art: "bearbeiten", kunde }),
      loeschen: (kunde) => {
        if (!window.confirm(kundeLoeschenFrage(kunde))) return;
        kundeLoeschen(kunde.id).catch((fehler: unknown) => meldeFehler(fehler));
      },
    }),
    [],
  );
  const neu = () => setDialog({ art: "bearbeiten", kunde: null });

  function listeAlsPdf() {
    // Every customer, whatever the search shows.
    const liste = kundenlistePdf(sortiert, auswertung);
    pdfErstellen(({ pdfListe }) => pdfListe(liste));
  }

  return (
    <div className="space-y-4">
      <SeitenKopf
        titel="Kunden"
        text="Ihr Kundenstamm – im Auftrag einfach auswählen, hier Umsatz und Kontakte im Blick."
      >
        <div className="flex flex-wrap gap-2">
          {kunden.length > 0 && (
            <PdfKnopf
              text="Liste als PDF"
              titel="Kundenliste als PDF (öffnen, herunterladen, drucken)"
              onClick={listeAlsPdf}
            />
          )}
          <button type="button" className="btn btn-acc" onClick={neu}>
            <Plus size={16} aria-hidden="true" />
            Neuer Kunde
          </button>
        </div>
      </SeitenKopf>

      <SuchFeld
        className="max-w-md"
        aria-label="Kunden suchen"
        placeholder="Name, Ansprechpartner, Ort suchen …"
        value={suche}
        onChange={(e) => setSuche(e.target.value)}
      />

      {gezeigt.length > 0 ? (
        <KundenTabelle zeilen={gezeigt} auswertung={auswertung} aktionen={aktionen} />
      ) : (
        <div className="card p-10 text-center">
          <p className="font-medium">
            {"Noch keine Kunden" + (suche.trim() ? " gefunden" : "") + "."}
          </p>
          <button type="button" className="btn btn-acc mt-4" onClick={neu}>
            <Plus size={16} aria-hidden="true" />
            Ersten Kunden anlegen
          </button>
        </div>
      )}

      {dialog.art === "bearbeiten" && (
        <KundeDialog kunde={dialog.kunde} onClose={() => setDialog({ art: "keiner" })} />
      )}
      {verlaufVon && (
        <VorgaengeDialog
          kunde={verlaufVon}
          auswertung={auswertung}
          onClose={() => setVerlaufVon(null)}
        />
      )}
    </div>
  );
}

const KOPF = (
  <tr>
    <th className="th">Kunde</th>
    <th className="th">Kontakt</th>
    <th className="th text-right">Aufträge</th>
    <th className="th text-right">Umsatz (abgeschlossen)</th>
    <th className="th text-right">Aktionen</th>
  </tr>
);

const schluessel = (k: Kunde) => k.id;

function KundenTabelle({
  zeilen,
  auswertung,
  aktionen,
}: {
  zeilen: readonly Kunde[];
  auswertung: KundenAuswertung;
  aktionen: ZeilenAktionen;
}) {
  return (
    <FensterTabelle
      aktionenSpalte
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={5}
      zeilenHoehe={61}
      zellen={(k) => {
        const z = zahlenFuer(auswertung, k);
        return <Zeile kunde={k} anzahl={z.anzahl} umsatz={z.umsatz} aktionen={aktionen} />;
      }}
    />
  );
}

const Zeile = memo(function Zeile({
  kunde: k,
  anzahl,
  umsatz,
  aktionen,
}: {
  kunde: Kunde;
  anzahl: number;
  umsatz: number;
  aktionen: ZeilenAktionen;
}) {
  const unter = [k.ansprechpartner, k.adresse].filter(Boolean).join(" · ");
  const email = k.email ?? "";
  return (
    <>
      <td className="td">
        <div className="font-medium">{k.name ?? ""}</div>
        <div className="text-xs text-mut">{unter || "–"}</div>
      </td>
      <td className="td text-sm">
        <KontaktAngaben telefon={k.telefon ?? ""} email={email} leer="–" />
      </td>
      <td className="td text-right tabular-nums">
        {anzahl > 0 ? (
          <button
            type="button"
            className="font-semibold text-acc hover:underline"
            title="Vorgänge ansehen"
            onClick={() => aktionen.verlauf(k)}
          >
            {anzahl}
          </button>
        ) : (
          "0"
        )}
      </td>
      <td className="td text-right whitespace-nowrap tabular-nums">{formatEuro(umsatz)}</td>
      <td className="td">
        <div className="flex justify-end gap-1">
          <IconKnopf titel="Angebote & Aufträge dieses Kunden" onClick={() => aktionen.verlauf(k)}>
            <History size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Bearbeiten" onClick={() => aktionen.bearbeiten(k)}>
            <Pencil size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf
            titel="Kunden löschen (Aufträge bleiben erhalten)"
            onClick={() => aktionen.loeschen(k)}
          >
            <Trash2 size={14} aria-hidden="true" />
          </IconKnopf>
        </div>
      </td>
    </>
  );
});
