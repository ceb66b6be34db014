"use client";
import { AlertTriangle } from "lucide-react";
import { memo } from "react";
import { FensterTabelle } from "@/frame/FensterTabelle";
import type { Bestellvorschlag } from "@/analysis/bestellvorschlaege";
import { reichweiteTon, type Eingaben, type ReichweiteTon } from "@/purchasing/einkauf";
import { formatEuro, formatMenge, formatZahl } from "@/basis/format";

const TON_KLASSE: Record<ReichweiteTon, string> = {
  schlecht: "font-bold text-bad",
  warnung: "font-bold text-warn",
  normal: "",
};

const KOPF = (
  <tr>
    <th className="th w-10">
      <span className="sr-only">Auswahl</span>
    </th>
    <th className="th">Artikel</th>
    <th className="th">Lieferant</th>
    <th className="th text-right">Bestand</th>
    <th className="th text-right">Verbrauch / Tag</th>
    <th className="th text-right">Reichweite</th>
    <th className="th text-right">EK-Preis</th>
    <th className="th text-right">Bestellmenge</th>
  </tr>
);

const schluessel = (z: Bestellvorschlag) => z.artikel.id;

/**
 * The proposals, windowed. Article and supplier come first, in sight beside the pinned order
 * quantity from a window of 1000 px on; stock, use and cover follow.
 */
export function EinkaufTabelle({
  zeilen,
  eingaben,
  setzeText,
  setzeHaken,
}: {
  zeilen: readonly Bestellvorschlag[];
  eingaben: Eingaben;
  setzeText: (articleId: number, text: string) => void;
  setzeHaken: (articleId: number, haken: boolean) => void;
}) {
  return (
    <FensterTabelle
      aktionenSpalte
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={8}
      zeilenHoehe={65}
      minBreite="min-w-[860px]"
      zellen={(z) => (
        <Zeile
          zeile={z}
          text={eingaben.texte.get(z.artikel.id) ?? ""}
          haken={eingaben.haken.get(z.artikel.id) ?? false}
          setzeText={setzeText}
          setzeHaken={setzeHaken}
        />
      )}
    />
  );
}

interface ZeilenProps {
  zeile: Bestellvorschlag;
  text: string;
  haken: boolean;
  setzeText: (articleId: number, text: string) => void;
  setzeHaken: (articleId: number, haken: boolean) => void;
}

/**
 * Each computation gives new line objects; the articles held in memory stay the same objects
 * while unchanged, so a line is drawn again only when its article or its figures changed.
 */
function gleicheZeile(a: ZeilenProps, b: ZeilenProps): boolean {
  const x = a.zeile;
  const y = b.zeile;
  return (
    x.artikel === y.artikel &&
    x.verbrauchProTag === y.verbrauchProTag &&
    x.reichweiteTage === y.reichweiteTage &&
    x.kritisch === y.kritisch &&
    a.text === b.text &&
    a.haken === b.haken &&
    a.setzeText === b.setzeText &&
    a.setzeHaken === b.setzeHaken
  );
}

const Zeile = memo(function Zeile({
  zeile: { artikel: a, verbrauchProTag, reichweiteTage, kritisch },
  text,
  haken,
  setzeText,
  setzeHaken,
}: ZeilenProps) {
  const min = a.mindestbestand;
  return (
    <>
      <td className="td">
        <input
          type="checkbox"
          className="size-4 accent-acc"
          aria-label={"Auswählen: " + a.name}
          checked={haken}
          onChange={(e) => setzeHaken(a.id, e.target.checked)}
        />
      </td>
      <td className="td">
        {/* The name keeps a readable width; the figures beside it are narrow. */}
        <div className="min-w-44 font-medium">{a.name}</div>
        <div className="font-mono text-xs text-mut">{a.artikelnummer}</div>
      </td>
      {/* A name breaks between its words, not inside them. */}
      <td className="td hyphens-manual">{(a.lieferant ?? "").trim() || "–"}</td>
      <td className="td text-right whitespace-nowrap tabular-nums">
        <span className={`inline-flex items-center gap-1 ${kritisch ? "font-bold text-warn" : ""}`}>
          {kritisch && <AlertTriangle size={14} aria-hidden="true" />}
          {formatMenge(a.menge, a.einheit)}
        </span>
        {min != null && <div className="text-xs text-mut">{"min. " + formatZahl(min)}</div>}
      </td>
      <td className="td text-right tabular-nums">
        {verbrauchProTag > 0 ? formatZahl(verbrauchProTag) : "–"}
      </td>
      <td className="td text-right whitespace-nowrap tabular-nums">
        {reichweiteTage === null ? (
          <span className="text-mut">kein Verbrauch</span>
        ) : (
          <span className={TON_KLASSE[reichweiteTon(reichweiteTage)]}>
            {"≈ " + reichweiteTage + " Tage"}
          </span>
        )}
      </td>
      <td className="td text-right whitespace-nowrap tabular-nums">
        {a.ekPreis != null ? formatEuro(a.ekPreis) : "–"}
      </td>
      <td className="td">
        <input
          className="input ml-auto w-28 text-right"
          inputMode="decimal"
          aria-label={"Bestellmenge: " + a.name}
          value={text}
          onChange={(e) => setzeText(a.id, e.target.value)}
        />
      </td>
    </>
  );
}, gleicheZeile);
