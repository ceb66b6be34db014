"use client";
import { AlertTriangle, Minus, Pencil, Plus, Trash2 } from "lucide-react";
import { memo } from "react";
import type { Richtung } from "@/articles/buchung";
import { FotoVorschau } from "@/articles/FotoVorschau";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { SektionBadge } from "@/frame/SektionBadge";
import { istKritisch } from "@/store/bestand";
import { formatMenge } from "@/basis/format";
import type { ArtikelEintrag, Sektion } from "@/basis/typen";
import { IconKnopf } from "@/frame/IconKnopf";
import { Umbruch } from "@/frame/Umbruch";

export interface ZeilenAktionen {
  detail: (a: ArtikelEintrag) => void;
  buchen: (a: ArtikelEintrag, richtung: Richtung) => void;
  bearbeiten: (a: ArtikelEintrag) => void;
  loeschen: (a: ArtikelEintrag) => void;
}

const DETAIL_TITEL = "Details & Historie anzeigen";

const Zeile = memo(function Zeile({
  artikel: a,
  sektion,
  aktionen,
}: {
  artikel: ArtikelEintrag;
  sektion: Sektion | undefined;
  aktionen: ZeilenAktionen;
}) {
  const kritisch = istKritisch(a);
  return (
    <>
      <td
        className="td cursor-pointer truncate font-mono text-xs"
        title={DETAIL_TITEL}
        onClick={() => aktionen.detail(a)}
      >
        {a.artikelnummer}
      </td>
      <td className="td cursor-pointer" title={DETAIL_TITEL} onClick={() => aktionen.detail(a)}>
        <div className="flex items-center gap-3">
          <FotoVorschau artikelId={a.id} bild={a.bild} name={a.name} />
          <div className="min-w-0">
            {/* A word wider than the whole column (where the engine has no German
                hyphenation) breaks at its edge rather than run under the next column. */}
            <div className="font-medium wrap-break-word">
              <Umbruch text={a.name} />
            </div>
            {a.notiz && <div className="truncate text-xs text-mut">{a.notiz}</div>}
          </div>
        </div>
      </td>
      <td
        className={`td text-right tabular-nums hyphens-manual ${kritisch ? "text-warn" : ""}`}
        title={
          a.mindestbestand == null
            ? undefined
            : "Mindestbestand: " + formatMenge(a.mindestbestand, a.einheit)
        }
      >
        {/* A long unit goes whole to a second line. */}
        <span className="inline-flex items-center justify-end gap-1">
          {kritisch && <AlertTriangle size={14} className="shrink-0" aria-hidden="true" />}
          <span>{formatMenge(a.menge, a.einheit)}</span>
        </span>
      </td>
      <td className="td hidden text-mut md:table-cell">{a.lagerort || "–"}</td>
      <td className="td">
        <SektionBadge sektion={sektion} />
      </td>
      <td className="td">
        <div className="flex justify-end gap-1">
          <IconKnopf titel="Entnahme buchen" onClick={() => aktionen.buchen(a, "entnahme")}>
            <Minus size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Zugang buchen" onClick={() => aktionen.buchen(a, "zugang")}>
            <Plus size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Bearbeiten" onClick={() => aktionen.bearbeiten(a)}>
            <Pencil size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Löschen" onClick={() => aktionen.loeschen(a)}>
            <Trash2 size={14} aria-hidden="true" />
          </IconKnopf>
        </div>
      </td>
    </>
  );
});

const KOPF = (
  <tr>
    <th className="th w-24">Artikelnr.</th>
    <th className="th">Artikel</th>
    <th className="th w-26 text-right">Bestand</th>
    <th className="th hidden w-28 md:table-cell">Lagerort</th>
    <th className="th w-44">Sektion</th>
    <th className="th w-40 text-right">Aktionen</th>
  </tr>
);

const schluessel = (a: ArtikelEintrag) => a.id;

/**
 * The article rows, windowed: only the rows in view (and a few around them) are in the page,
 * so 20,000 articles cost no more to draw than a screenful. Below its least width the table
 * scrolls sideways inside its card, so every column keeps a readable width (the name column
 * about 200 px at least). What a user works by comes first: number, name, stock and place are
 * in sight beside the pinned actions from a window of 1000 px on; the section follows.
 */
export function ArtikelTabelle({
  zeilen,
  sektionNach,
  leerText,
  aktionen,
}: {
  zeilen: readonly ArtikelEintrag[];
  sektionNach: ReadonlyMap<number, Sektion>;
  leerText: string | null;
  aktionen: ZeilenAktionen;
}) {
  return (
    <FensterTabelle
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={6}
      minBreite="min-w-[848px]"
      fest
      aktionenSpalte
      hoehe="max-h-[calc(100vh-15rem)]"
      // A few rows beyond the view are enough for rows of one height; each keystroke that
      // changes the rows builds all of them anew.
      overscan={4}
      gleicheHoehe
      leerText={leerText}
      zellen={(a) => (
        <Zeile artikel={a} sektion={sektionNach.get(a.sectionId)} aktionen={aktionen} />
      )}
    />
  );
}
