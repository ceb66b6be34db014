"use client";
import { AlertTriangle } from "lucide-react";
import { memo } from "react";
import type { Bestellvorschlag } from "@/purchasing/bestellvorschlaege";
import { reichweiteTon, type Eingaben, type ReichweiteTon } from "@/purchasing/einkauf";
import { formatEuro, formatMenge, formatZahl } from "@/store/format";

const TON_KLASSE: Record<ReichweiteTon, string> = {
  schlecht: "font-bold text-bad",
  warnung: "font-bold text-warn",
  normal: "",
};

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
    <div className="card overflow-x-auto">
      <table className="w-full min-w-[860px] border-collapse">
        <thead>
          <tr>
            <th className="th w-10">
              <span className="sr-only">Auswahl</span>
            </th>
            <th className="th">Artikel</th>
            <th className="th text-right">Bestand</th>
            <th className="th text-right">Verbrauch / Tag</th>
            <th className="th text-right">Reichweite</th>
            <th className="th">Lieferant</th>
            <th className="th text-right">EK-Preis</th>
            <th className="th text-right">Bestellmenge</th>
          </tr>
        </thead>
        <tbody>
          {zeilen.map((z) => (
            <Zeile
              key={z.artikel.id}
              zeile={z}
              text={eingaben.texte.get(z.artikel.id) ?? ""}
              haken={eingaben.haken.get(z.artikel.id) ?? false}
              setzeText={setzeText}
              setzeHaken={setzeHaken}
            />
          ))}
        </tbody>
      </table>
    </div>
  );
}

const Zeile = memo(function Zeile({
  zeile: { artikel: a, verbrauchProTag, reichweiteTage, kritisch },
  text,
  haken,
  setzeText,
  setzeHaken,
}: {
  zeile: Bestellvorschlag;
  text: string;
  haken: boolean;
  setzeText: (articleId: number, text: string) => void;
  setzeHaken: (articleId: number, haken: boolean) => void;
}) {
  const min = a.mindestbestand;
  return (
    <tr className="hover:bg-bg2/50">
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
        <div className="font-medium">{a.name}</div>
        <div className="font-mono text-xs text-mut">{a.artikelnummer}</div>
      </td>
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
      <td className="td">{(a.lieferant ?? "").trim() || "–"}</td>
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
    </tr>
  );
});
