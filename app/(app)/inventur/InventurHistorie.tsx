"use client";
import { ChevronDown, ChevronRight, FileDown } from "lucide-react";
import { useState, type ReactNode } from "react";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { IconKnopf } from "@/frame/IconKnopf";
import { pdfErstellen } from "@/frame/PdfKnopf";
import { formatDatumZeit, formatEuro, formatMenge } from "@/basis/format";
import { inventurLesen, useInventur, useInventurKoepfe, type InventurKopf } from "@/store/inventur";

function pdfOeffnen(id: number) {
  pdfErstellen(async ({ pdfInventur }) => {
    const inventur = await inventurLesen(id);
    if (inventur) await pdfInventur(inventur);
  });
}

/**
 * The start view's content (`children`) above the finished counts; nothing shows until the
 * counts are read, so the page appears in one piece.
 */
export function InventurHistorie({ children }: { children: ReactNode }) {
  const koepfe = useInventurKoepfe();
  if (!koepfe) return null;
  return (
    <div className="space-y-4">
      {children}
      <h2 className="pt-4 text-lg font-semibold">Abgeschlossene Inventuren</h2>
      {koepfe.length === 0 ? (
        <p className="text-sm text-mut">Noch keine Inventur durchgeführt.</p>
      ) : (
        <div className="space-y-2">
          {koepfe.map((k) => (
            <Karte key={k.id} kopf={k} />
          ))}
        </div>
      )}
    </div>
  );
}

function Karte({ kopf: k }: { kopf: InventurKopf }) {
  const [offen, setOffen] = useState(false);
  const Pfeil = offen ? ChevronDown : ChevronRight;
  return (
    <div className="card" data-inventur={k.id}>
      <div className="flex items-center gap-2 p-3">
        <button
          type="button"
          className="flex min-w-0 flex-1 flex-wrap items-center gap-x-4 gap-y-1 text-left text-sm"
          aria-expanded={offen}
          onClick={() => setOffen(!offen)}
        >
          <Pfeil size={16} className="text-mut" aria-hidden="true" />
          <span className="font-semibold">{formatDatumZeit(k.finishedAt)}</span>
          <span className="text-mut">{k.anzahl + " Positionen"}</span>
          <span className={k.differenzen > 0 ? "text-warn" : "text-ok"}>
            {k.differenzen + " Differenz(en)"}
          </span>
          <span className={k.wertdifferenz < 0 ? "text-bad" : "text-mut"}>
            {"Wertdifferenz " + formatEuro(k.wertdifferenz)}
          </span>
        </button>
        <IconKnopf
          titel="Bericht als PDF (öffnen, herunterladen, drucken)"
          onClick={() => pdfOeffnen(k.id)}
        >
          <FileDown size={14} aria-hidden="true" />
        </IconKnopf>
      </div>
      {offen && <Differenzen id={k.id} />}
    </div>
  );
}

/** The opened card: its positions are read only now. */
function Differenzen({ id }: { id: number }) {
  const inventur = useInventur(id);
  if (!inventur) return null;
  // Positions carry no key of their own: their place in the record is theirs.
  const mitDifferenz = (inventur.positionen ?? [])
    .map((p, nr) => ({ ...p, nr }))
    .filter((p) => p.diff !== 0);
  if (mitDifferenz.length === 0) {
    return (
      <p className="border-t border-line px-4 py-3 text-sm text-ok">
        {"Keine Differenzen – alles hat gestimmt. \u{1F44D}"}
      </p>
    );
  }
  return (
    <div className="border-t border-line p-3">
      <FensterTabelle
        zeilen={mitDifferenz}
        schluessel={schluessel}
        kopf={KOPF}
        spalten={4}
        zeilenHoehe={41}
        minBreite="min-w-[520px]"
        hover={false}
        zellen={(p) => (
          <>
            <td className="td">{p.artikelnummer + " · " + p.name}</td>
            <td className="td text-right tabular-nums">{formatMenge(p.soll, p.einheit)}</td>
            <td className="td text-right tabular-nums">{formatMenge(p.ist, p.einheit)}</td>
            <td
              className={`td text-right font-bold tabular-nums ${p.diff < 0 ? "text-bad" : "text-ok"}`}
            >
              {(p.diff > 0 ? "+" : "") + formatMenge(p.diff, p.einheit)}
            </td>
          </>
        )}
      />
    </div>
  );
}

const KOPF = (
  <tr>
    <th className="th">Artikel</th>
    <th className="th text-right">Soll</th>
    <th className="th text-right">Ist</th>
    <th className="th text-right">Differenz</th>
  </tr>
);

const schluessel = (p: { nr: number }) => p.nr;
