"use client";
import {
  AlertTriangle,
  ArrowUpRight,
  Clock,
  History,
  Pencil,
  QrCode,
  RotateCcw,
  Trash2,
  Wrench,
} from "lucide-react";
import { memo } from "react";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { IconKnopf } from "@/frame/IconKnopf";
import { WerkzeugStatusBadge } from "@/frame/StatusBadge";
import { formatDatum } from "@/basis/format";
import type { Werkzeug } from "@/basis/typen";
import { istUeberfaellig } from "@/store/werkzeuge";

export interface WerkzeugAktionen {
  zuruecknehmen: (w: Werkzeug) => void;
  instand: (w: Werkzeug) => void;
  ausgeben: (w: Werkzeug) => void;
  etikett: (w: Werkzeug) => void;
  historie: (w: Werkzeug) => void;
  bearbeiten: (w: Werkzeug) => void;
  loeschen: (w: Werkzeug) => void;
}

const KOPF = (
  <tr>
    <th className="th">Werkzeug</th>
    <th className="th">Status</th>
    <th className="th">Verliehen an / Rückgabe</th>
    <th className="th text-right">Aktionen</th>
  </tr>
);

const schluessel = (w: Werkzeug) => w.id;

export function WerkzeugTabelle({
  zeilen,
  aktionen,
}: {
  zeilen: readonly Werkzeug[];
  aktionen: WerkzeugAktionen;
}) {
  // Read once per render of the table: the overdue rule turns with the calendar day.
  const jetzt = new Date();
  return (
    <FensterTabelle
      aktionenSpalte
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={4}
      zeilenHoehe={61}
      minBreite="min-w-[640px]"
      zellen={(w) => (
        <Zeile werkzeug={w} ueberfaellig={istUeberfaellig(w, jetzt)} aktionen={aktionen} />
      )}
    />
  );
}

const KLEIN = "btn px-2.5 py-1.5 text-xs";

function ErsterKnopf({ w, x }: { w: Werkzeug; x: WerkzeugAktionen }) {
  if (w.status === "verliehen") {
    return (
      <button
        type="button"
        className={KLEIN}
        title="Werkzeug zurücknehmen"
        onClick={() => x.zuruecknehmen(w)}
      >
        <RotateCcw size={14} aria-hidden="true" />
        Zurück
      </button>
    );
  }
  if (w.status === "defekt") {
    return (
      <button
        type="button"
        className={KLEIN}
        title="Wieder als verfügbar markieren"
        onClick={() => x.instand(w)}
      >
        <Wrench size={14} aria-hidden="true" />
        Instand
      </button>
    );
  }
  return (
    <button
      type="button"
      className={`${KLEIN} btn-acc`}
      title="Werkzeug ausgeben"
      onClick={() => x.ausgeben(w)}
    >
      <ArrowUpRight size={14} aria-hidden="true" />
      Ausgeben
    </button>
  );
}

function Verbleib({ w, ueberfaellig }: { w: Werkzeug; ueberfaellig: boolean }) {
  if (w.status !== "verliehen") return <span className="text-mut">{w.notiz || "–"}</span>;
  return (
    <>
      {/* A name breaks between its words, not inside them. */}
      <div className="font-medium hyphens-manual">{w.anWen}</div>
      {!w.zurueckErwartetAt ? (
        <div className="text-xs text-mut">ohne festen Termin</div>
      ) : ueberfaellig ? (
        <div className="flex items-center gap-1 text-xs font-bold text-bad">
          <AlertTriangle size={12} aria-hidden="true" />
          {"überfällig seit " + formatDatum(w.zurueckErwartetAt)}
        </div>
      ) : (
        <div className="flex items-center gap-1 text-xs text-mut">
          <Clock size={12} aria-hidden="true" />
          {"zurück bis " + formatDatum(w.zurueckErwartetAt)}
        </div>
      )}
    </>
  );
}

const Zeile = memo(function Zeile({
  werkzeug: w,
  ueberfaellig,
  aktionen: x,
}: {
  werkzeug: Werkzeug;
  ueberfaellig: boolean;
  aktionen: WerkzeugAktionen;
}) {
  const unter = [w.inventarnummer, w.kategorie].filter(Boolean).join(" · ");
  return (
    <>
      <td className="td">
        <div className="font-medium">{w.name}</div>
        <div className="text-xs text-mut">{unter || "–"}</div>
      </td>
      <td className="td">
        <WerkzeugStatusBadge status={w.status} />
      </td>
      <td className="td text-sm">
        <Verbleib w={w} ueberfaellig={ueberfaellig} />
      </td>
      <td className="td">
        {/* Two rows of buttons in a width of their own, so tool and borrower keep theirs. */}
        <div className="ml-auto flex w-44 flex-wrap justify-end gap-1">
          <ErsterKnopf w={w} x={x} />
          <IconKnopf titel="QR-Etikett drucken" onClick={() => x.etikett(w)}>
            <QrCode size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Verleih-Historie" onClick={() => x.historie(w)}>
            <History size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Bearbeiten" onClick={() => x.bearbeiten(w)}>
            <Pencil size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Werkzeug löschen" onClick={() => x.loeschen(w)}>
            <Trash2 size={14} aria-hidden="true" />
          </IconKnopf>
        </div>
      </td>
    </>
  );
});
