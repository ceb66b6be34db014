"use client";
import {
  ArrowDownRight,
  ArrowUpRight,
  FileText,
  Minus,
  Paperclip,
  Pencil,
  Plus,
  QrCode,
  Trash2,
} from "lucide-react";
import { useRef, type ReactNode } from "react";
import type { Richtung } from "@/articles/buchung";
import { dokumentOeffnen } from "@/articles/dokumentOeffnen";
import { FotoVorschau } from "@/articles/FotoVorschau";
import {
  DOKUMENT_MAX_BYTES,
  DOKUMENT_ZU_GROSS,
  dokumentLoeschenFrage,
  groesseText,
} from "@/articles/formular";
import { druckeArtikelEtikett } from "@/documents/etiketten";
import { SektionBadge } from "@/frame/SektionBadge";
import { meldeFehler, melden } from "@/basis/meldung";
import {
  dokumentHinzufuegen,
  dokumentLoeschen,
  useArtikel,
  useArtikelBewegungen,
  useArtikelDokumente,
} from "@/store/artikel";
import { lagerwert } from "@/analysis/kennzahlen";
import { istKritisch } from "@/store/bestand";
import { formatDatumZeit, formatEuro, formatMenge, formatZahl } from "@/basis/format";
import { bewegungTypLabel } from "@/basis/labels";
import type { ArtikelEintrag, Dokument, Sektion } from "@/basis/typen";
import { Modal } from "@/frame/Modal";
import { IconKnopf } from "@/frame/IconKnopf";

function Karte({ label, wert, warn = false }: { label: string; wert: string; warn?: boolean }) {
  return (
    <div className="rounded-lg border border-line bg-bg2 p-3">
      <div className="text-xs text-mut">{label}</div>
      <div className={`mt-1 font-semibold tabular-nums ${warn ? "text-warn" : ""}`}>{wert}</div>
    </div>
  );
}

function Abschnitt({
  titel,
  aktion,
  children,
}: {
  titel: string;
  aktion?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="space-y-2">
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold">{titel}</h3>
        {aktion}
      </div>
      {children}
    </section>
  );
}

/** One article with photo, key figures, documents and its last movements. */
export function ArtikelDetail({
  artikel: geoeffnet,
  sektion,
  onBuchen,
  onBearbeiten,
  onClose,
}: {
  artikel: ArtikelEintrag;
  sektion: Sektion | undefined;
  onBuchen: (richtung: Richtung) => void;
  onBearbeiten: () => void;
  onClose: () => void;
}) {
  const artikel = useArtikel(geoeffnet.id) ?? geoeffnet;
  const dokumente = useArtikelDokumente(geoeffnet.id);
  const bewegungen = useArtikelBewegungen(geoeffnet.id);
  const dateiEingabe = useRef<HTMLInputElement>(null);

  const fakten = [
    artikel.ekPreis != null && "EK: " + formatEuro(artikel.ekPreis),
    artikel.vkPreis != null && "VK: " + formatEuro(artikel.vkPreis),
    artikel.lieferant && "Lieferant: " + artikel.lieferant,
    artikel.gewicht != null && "Gewicht: " + formatZahl(artikel.gewicht) + " kg",
    artikel.masse && "Maße: " + artikel.masse,
  ].filter((f): f is string => Boolean(f));

  async function hochladen(datei: File | undefined) {
    if (dateiEingabe.current) dateiEingabe.current.value = "";
    if (!datei) return;
    if (datei.size > DOKUMENT_MAX_BYTES) {
      melden(DOKUMENT_ZU_GROSS);
      return;
    }
    try {
      await dokumentHinzufuegen(geoeffnet.id, datei);
    } catch (err) {
      meldeFehler(err);
    }
  }

  async function loeschen(d: Dokument) {
    if (!window.confirm(dokumentLoeschenFrage(d.name))) return;
    try {
      await dokumentLoeschen(d.id);
    } catch (err) {
      meldeFehler(err);
    }
  }

  return (
    <Modal titel={artikel.name} onClose={onClose} breit>
      <div className="space-y-5">
        <div className="flex flex-wrap items-center gap-x-3 gap-y-1 text-sm">
          <span className="font-mono">{artikel.artikelnummer}</span>
          <SektionBadge sektion={sektion} />
          {artikel.lagerort && <span className="text-mut">{artikel.lagerort}</span>}
          {artikel.notiz && <i className="text-mut">„{artikel.notiz}&quot;</i>}
        </div>
        <FotoVorschau artikelId={artikel.id} bild={artikel.bild} name={artikel.name} gross />
        {fakten.length > 0 && (
          <div className="flex flex-wrap gap-x-4 gap-y-1 text-xs text-mut">
            {fakten.map((f) => (
              <span key={f}>{f}</span>
            ))}
          </div>
        )}
        <div className="grid grid-cols-3 gap-2">
          <Karte
            label="Bestand"
            wert={formatMenge(artikel.menge, artikel.einheit)}
            warn={istKritisch(artikel)}
          />
          <Karte
            label="Mindestbestand"
            wert={
              artikel.mindestbestand == null
                ? "–"
                : formatMenge(artikel.mindestbestand, artikel.einheit)
            }
          />
          <Karte
            label="Lagerwert"
            wert={artikel.ekPreis == null ? "–" : formatEuro(lagerwert(artikel))}
          />
        </div>
        <div className="flex flex-wrap gap-2">
          <button type="button" className="btn" onClick={() => onBuchen("entnahme")}>
            <Minus size={14} aria-hidden="true" />
            Entnahme
          </button>
          <button type="button" className="btn" onClick={() => onBuchen("zugang")}>
            <Plus size={14} aria-hidden="true" />
            Zugang
          </button>
          <button type="button" className="btn" onClick={onBearbeiten}>
            <Pencil size={14} aria-hidden="true" />
            Bearbeiten
          </button>
          <button type="button" className="btn" onClick={() => void druckeArtikelEtikett(artikel)}>
            <QrCode size={14} aria-hidden="true" />
            Etikett drucken
          </button>
        </div>

        <Abschnitt
          titel="Dokumente & Anleitungen"
          aktion={
            <>
              <IconKnopf
                titel="Dokument hochladen (PDF, Bild …)"
                onClick={() => dateiEingabe.current?.click()}
              >
                <Paperclip size={14} aria-hidden="true" />
              </IconKnopf>
              <input
                ref={dateiEingabe}
                type="file"
                hidden
                aria-label="Dokument-Datei"
                onChange={(e) => void hochladen(e.target.files?.[0])}
              />
            </>
          }
        >
          {dokumente && dokumente.length > 0 ? (
            <ul className="space-y-1">
              {dokumente.map((d) => (
                <li key={d.id} className="flex items-center gap-2 text-sm">
                  <FileText size={14} className="shrink-0 text-mut" aria-hidden="true" />
                  <button
                    type="button"
                    className="truncate text-left hover:text-acc"
                    title="Dokument öffnen (ansehen, herunterladen, drucken)"
                    onClick={() => dokumentOeffnen(d)}
                  >
                    {d.name}
                  </button>
                  <span className="text-xs text-mut">{groesseText(d.groesse)}</span>
                  <IconKnopf
                    titel="Dokument löschen"
                    className="ml-auto"
                    onClick={() => void loeschen(d)}
                  >
                    <Trash2 size={14} aria-hidden="true" />
                  </IconKnopf>
                </li>
              ))}
            </ul>
          ) : (
            <p className="text-sm text-mut">
              Noch keine Dokumente – z. B. Datenblatt oder Bedienungsanleitung anhängen (📎).
            </p>
          )}
          <p className="text-xs text-mut">
            Dokumente sind in der Datei-Sicherung enthalten; die Cloud-Sicherung lässt sie aus
            Platzgründen aus.
          </p>
        </Abschnitt>

        <Abschnitt titel="Letzte Bewegungen">
          {bewegungen && bewegungen.length > 0 ? (
            <ul className="divide-y divide-line">
              {bewegungen.map((b) => (
                <li key={b.id} className="flex items-center gap-3 py-2 text-sm">
                  {b.delta >= 0 ? (
                    <ArrowUpRight size={16} className="shrink-0 text-ok" aria-hidden="true" />
                  ) : (
                    <ArrowDownRight size={16} className="shrink-0 text-bad" aria-hidden="true" />
                  )}
                  <div className="min-w-0 flex-1">
                    <div className="truncate">
                      {bewegungTypLabel[b.typ] ?? b.typ}
                      {b.notiz ? " · " + b.notiz : ""}
                    </div>
                    <div className="text-xs text-mut">{formatDatumZeit(b.createdAt)}</div>
                  </div>
                  <div className="text-right">
                    <div
                      className={`font-semibold tabular-nums ${b.delta >= 0 ? "text-ok" : "text-bad"}`}
                    >
                      {(b.delta >= 0 ? "+" : "") + formatMenge(b.delta, b.einheit)}
                    </div>
                    <div className="text-xs text-mut">→ {formatZahl(b.neuerBestand)}</div>
                  </div>
                </li>
              ))}
            </ul>
          ) : (
            <p className="text-sm text-mut">Noch keine Buchungen für diesen Artikel.</p>
          )}
        </Abschnitt>
      </div>
    </Modal>
  );
}
