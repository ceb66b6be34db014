"use client";
import {
  Check,
  CheckCheck,
  FileDown,
  FileText,
  Mail,
  PackageMinus,
  Printer,
  Receipt,
  Trash2,
  Undo2,
} from "lucide-react";
import Link from "next/link";
import { memo } from "react";
import type { BelegArt } from "@/documents/belege";
import { FensterTabelle } from "@/frame/FensterTabelle";
import { IconKnopf } from "@/frame/IconKnopf";
import { StatusBadge } from "@/frame/StatusBadge";
import { auftragWert } from "@/store/auftraege";
import { formatDatum, formatEuro } from "@/basis/format";
import type { Auftrag, Kunde } from "@/basis/typen";

export interface AuftragAktionen {
  kundeVon: (a: Auftrag) => Kunde | undefined;
  annehmen: (a: Auftrag) => void;
  buchen: (a: Auftrag) => void;
  abschliessen: (a: Auftrag) => void;
  stornieren: (a: Auftrag) => void;
  loeschen: (a: Auftrag) => void;
  drucken: (a: Auftrag, art: BelegArt) => void;
  pdf: (a: Auftrag, art: BelegArt) => void;
  mail: (a: Auftrag) => void;
}

const PDF_ZUSATZ = " als PDF (öffnen, herunterladen, drucken)";

function Knoepfe({ a, x }: { a: Auftrag; x: AuftragAktionen }) {
  switch (a.status) {
    case "angebot":
      return (
        <>
          <button
            type="button"
            className="btn px-2.5 py-1.5 text-xs"
            title="Kunde hat zugesagt – Angebot wird zum Auftrag"
            onClick={() => x.annehmen(a)}
          >
            <Check size={14} aria-hidden="true" />
            Annehmen
          </button>
          <IconKnopf titel="Angebot drucken" onClick={() => x.drucken(a, "angebot")}>
            <Printer size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel={"Angebot" + PDF_ZUSATZ} onClick={() => x.pdf(a, "angebot")}>
            <FileDown size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Angebot per E-Mail an den Kunden senden" onClick={() => x.mail(a)}>
            <Mail size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Angebot löschen" onClick={() => x.loeschen(a)}>
            <Trash2 size={14} aria-hidden="true" />
          </IconKnopf>
        </>
      );
    case "offen":
    case "gebucht":
    case "abgeschlossen":
      return (
        <>
          {a.status === "offen" && (
            <>
              <button
                type="button"
                className="btn btn-acc px-2.5 py-1.5 text-xs"
                title="Material aus dem Lager entnehmen"
                onClick={() => x.buchen(a)}
              >
                <PackageMinus size={14} aria-hidden="true" />
                Buchen
              </button>
              <IconKnopf titel="Offenen Auftrag löschen" onClick={() => x.loeschen(a)}>
                <Trash2 size={14} aria-hidden="true" />
              </IconKnopf>
            </>
          )}
          {a.status === "gebucht" && (
            <>
              <button
                type="button"
                className="btn px-2.5 py-1.5 text-xs"
                title="Auftrag abschließen"
                onClick={() => x.abschliessen(a)}
              >
                <CheckCheck size={14} aria-hidden="true" />
                Abschließen
              </button>
              <IconKnopf
                titel="Stornieren (Material wird zurückgebucht)"
                onClick={() => x.stornieren(a)}
              >
                <Undo2 size={14} aria-hidden="true" />
              </IconKnopf>
            </>
          )}
          <IconKnopf titel="Lieferschein drucken" onClick={() => x.drucken(a, "lieferschein")}>
            <Printer size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel={"Lieferschein" + PDF_ZUSATZ} onClick={() => x.pdf(a, "lieferschein")}>
            <FileDown size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Rechnung drucken" onClick={() => x.drucken(a, "rechnung")}>
            <Receipt size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel={"Rechnung" + PDF_ZUSATZ} onClick={() => x.pdf(a, "rechnung")}>
            <FileText size={14} aria-hidden="true" />
          </IconKnopf>
          <IconKnopf titel="Per E-Mail an den Kunden senden" onClick={() => x.mail(a)}>
            <Mail size={14} aria-hidden="true" />
          </IconKnopf>
        </>
      );
    default:
      return null;
  }
}

const Zeile = memo(function Zeile({
  auftrag: a,
  kunde,
  aktionen,
}: {
  auftrag: Auftrag;
  kunde: Kunde | undefined;
  aktionen: AuftragAktionen;
}) {
  const name = a.kunde ?? "";
  return (
    <>
      <td className="td font-mono text-xs whitespace-nowrap">{a.nummer}</td>
      {/* The name breaks between its words, not inside them; the note may be hyphenated. */}
      <td className="td">
        {name && kunde ? (
          <Link
            href={"/kunden?q=" + encodeURIComponent(name)}
            title="Zum Kunden"
            className="font-medium text-acc hyphens-manual hover:underline"
          >
            {name}
          </Link>
        ) : (
          <span className={name ? "font-medium hyphens-manual" : "text-mut"}>{name || "–"}</span>
        )}
        {a.notiz && <div className="text-xs text-mut">{a.notiz}</div>}
      </td>
      <td className="td">
        <StatusBadge status={a.status} />
      </td>
      <td className="td text-right whitespace-nowrap tabular-nums">{formatEuro(auftragWert(a))}</td>
      <td className="td text-right tabular-nums">{(a.positionen ?? []).length}</td>
      <td className="td whitespace-nowrap text-mut">{formatDatum(a.createdAt)}</td>
      <td className="td">
        {/* Two rows of buttons at most, in a width of their own, so the columns before them
            keep theirs. */}
        <div className="ml-auto flex w-52 flex-wrap items-center justify-end gap-1">
          <Knoepfe a={a} x={aktionen} />
        </div>
      </td>
    </>
  );
});

const KOPF = (
  <tr>
    <th className="th">Nummer</th>
    <th className="th">Kunde</th>
    <th className="th">Status</th>
    <th className="th text-right">Wert</th>
    <th className="th text-right">Positionen</th>
    <th className="th">Angelegt</th>
    <th className="th text-right">Aktionen</th>
  </tr>
);

const schluessel = (a: Auftrag) => a.id;

/**
 * The orders in the given order, windowed: thousands of orders draw like a screenful. Number,
 * customer, status and value come first, in sight beside the pinned actions from a window of
 * 1000 px on; the count of lines and the day it was made follow.
 */
export function AuftraegeTabelle({
  zeilen,
  aktionen,
}: {
  zeilen: readonly Auftrag[];
  aktionen: AuftragAktionen;
}) {
  return (
    <FensterTabelle
      aktionenSpalte
      zeilen={zeilen}
      schluessel={schluessel}
      kopf={KOPF}
      spalten={7}
      zeilenHoehe={61}
      minBreite="min-w-[880px]"
      zellen={(a) => <Zeile auftrag={a} kunde={aktionen.kundeVon(a)} aktionen={aktionen} />}
    />
  );
}
