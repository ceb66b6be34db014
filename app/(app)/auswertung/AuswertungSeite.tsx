"use client";
import {
  ChartColumn,
  Handshake,
  PackageMinus,
  TrendingUp,
  Trophy,
  type LucideIcon,
} from "lucide-react";
import Link from "next/link";
import { useEffect, useMemo, useState, type ReactNode } from "react";
import {
  alterText,
  angeboteNeuesteZuerst,
  auswertungBerechnen,
  auswertungsBericht,
  seitTagen,
  type Auswertung,
  type Monat,
  type OffenesAngebot,
} from "@/analysis/auswertung";
import { FEHLER_TEXTE } from "@/basis/fehler";
import { KpiKarte } from "@/frame/KpiKarte";
import { SeitenKopf } from "@/frame/SeitenKopf";
import { meldeFehler } from "@/basis/meldung";
import { pdfErstellen, PdfKnopf } from "@/frame/PdfKnopf";
import { useAuftraege } from "@/store/auftraege";
import { imLeerlauf } from "@/store/leerlauf";
import { formatDatum, formatEuro, formatMenge } from "@/basis/format";

export const BERICHT_FEHLER = FEHLER_TEXTE.berichtMisslungen;

// Both quotation marks close with the plain double quote, as everywhere in the user texts.
const KEINE_ANGEBOTE =
  "Gerade keine offenen Angebote. Neue Angebote legen Sie unter „Aufträge" +
  '"' +
  " an – Häkchen „Erst als Angebot anlegen" +
  '"' +
  " setzen.";

function berichtAlsPdf(a: Auswertung) {
  const bericht = auswertungsBericht(a, new Date());
  // The PDF writer and its library load with the first report only.
  pdfErstellen(
    ({ pdfAuswertung }) => pdfAuswertung(bericht),
    (fehler) => meldeFehler(fehler, "berichtMisslungen"),
  );
}

export function AuswertungSeite() {
  const auftraege = useAuftraege();
  const a = useMemo(
    () => (auftraege ? auswertungBerechnen(auftraege, new Date()) : undefined),
    [auftraege],
  );
  if (!a) return null;

  return (
    <div className="space-y-6">
      <SeitenKopf
        titel="Auswertung"
        icon={ChartColumn}
        text="Umsatz, Angebots-Pipeline und Ihre besten Kunden – auf einen Blick."
      >
        {a.anzahlAuftraege > 0 && (
          <PdfKnopf
            text="Bericht als PDF"
            titel="Kompletter Bericht als PDF (öffnen, herunterladen, drucken)"
            onClick={() => berichtAlsPdf(a)}
          />
        )}
      </SeitenKopf>
      {a.anzahlAuftraege === 0 ? <KeineZahlen /> : <Zahlen a={a} />}
    </div>
  );
}

function KeineZahlen() {
  return (
    <div className="card flex flex-col items-center gap-3 p-10 text-center">
      <ChartColumn size={40} className="text-mut" aria-hidden="true" />
      <p className="font-semibold">Noch keine Zahlen da.</p>
      <p className="max-w-md text-sm text-mut">
        Sobald Sie Aufträge anlegen und abschließen, entsteht hier Ihr Zahlen-Cockpit: Umsatz je
        Monat, Top-Kunden und die Angebots-Pipeline.
      </p>
      <Link href="/auftraege" className="text-sm font-semibold text-acc hover:underline">
        Zu den Aufträgen
      </Link>
    </div>
  );
}

function Symbol({ icon: Icon, farbe }: { icon: LucideIcon; farbe: string }) {
  return <Icon size={18} className={farbe} aria-hidden="true" />;
}

function Zahlen({ a }: { a: Auswertung }) {
  const n = a.anzahlAbgeschlossen;
  const angebote = a.angebote.length;
  return (
    <>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <KpiKarte
          label="Umsatz (12 Monate)"
          wert={formatEuro(a.umsatz)}
          sub={n === 1 ? "1 abgeschlossener Auftrag" : `${n} abgeschlossene Aufträge`}
          icon={<Symbol icon={TrendingUp} farbe="text-ok" />}
        />
        <KpiKarte
          label="Angebots-Pipeline"
          wert={formatEuro(a.pipeline)}
          sub={angebote === 1 ? "1 offenes Angebot" : `${angebote} offene Angebote`}
          icon={<Symbol icon={Handshake} farbe="text-acc" />}
        />
        <KpiKarte
          label="Laufende Aufträge"
          wert={formatEuro(a.laufend)}
          sub={`${a.anzahlLaufend} in Arbeit`}
          icon={<Symbol icon={PackageMinus} farbe="text-warn" />}
        />
        <KpiKarte
          label="Ø Auftragswert"
          wert={a.durchschnitt === null ? "–" : formatEuro(a.durchschnitt)}
          sub="je abgeschlossenem Auftrag"
          icon={<Symbol icon={Trophy} farbe="text-mut" />}
        />
      </div>
      <MonatsChart monate={a.monate} />
      <div className="grid gap-4 md:grid-cols-2">
        <Karte titel="Top-Kunden" zeile="Nach Umsatz aus abgeschlossenen Aufträgen.">
          {a.topKunden.length === 0 ? (
            <Leer />
          ) : (
            <ol className="space-y-3">
              {a.topKunden.map((k, i) => (
                <TopZeile
                  key={k.name}
                  href={`/kunden?q=${encodeURIComponent(k.name)}`}
                  titel="Zum Kunden"
                  text={`${i + 1}. ${k.name}`}
                  umsatz={k.umsatz}
                  anteil={k.anteil}
                  unten={k.anzahl === 1 ? "1 Auftrag" : `${k.anzahl} Aufträge`}
                />
              ))}
            </ol>
          )}
        </Karte>
        <Karte titel="Top-Artikel" zeile="Was am meisten Umsatz bringt.">
          {a.topArtikel.length === 0 ? (
            <Leer />
          ) : (
            <ol className="space-y-3">
              {a.topArtikel.map((e, i) => (
                <TopZeile
                  key={e.key}
                  href={`/artikel?q=${encodeURIComponent(e.nummer)}`}
                  titel="Zum Artikel"
                  text={`${i + 1}. ${e.name}`}
                  umsatz={e.umsatz}
                  anteil={e.anteil}
                  unten={formatMenge(e.menge, e.einheit) + " verkauft"}
                />
              ))}
            </ol>
          )}
        </Karte>
      </div>
      <Angebote angebote={a.angebote} />
    </>
  );
}

function Karte({ titel, zeile, children }: { titel: string; zeile: string; children: ReactNode }) {
  return (
    <section className="card p-5" aria-label={titel}>
      <h2 className="font-semibold">{titel}</h2>
      <p className="mb-4 text-xs text-mut">{zeile}</p>
      {children}
    </section>
  );
}

function Leer() {
  return <p className="text-sm text-mut">Noch keine abgeschlossenen Aufträge.</p>;
}

function MonatsChart({ monate }: { monate: Monat[] }) {
  return (
    <Karte titel="Umsatz je Monat" zeile="Abgeschlossene Aufträge der letzten 12 Monate (brutto).">
      <div className="grid grid-cols-12 gap-1.5">
        {monate.map((m) => (
          <div
            key={m.key}
            title={`${m.label} ${formatEuro(m.wert)}`}
            className="flex min-w-0 flex-col items-center gap-1"
          >
            {/* Cut on narrow screens; the column's tooltip holds the full amount. */}
            <span className="h-4 w-full truncate text-center text-[10px] text-mut tabular-nums">
              {m.kompakt}
            </span>
            <div className="flex h-32 w-full items-end justify-center">
              <div
                data-balken=""
                className={`w-full max-w-8 rounded-t ${
                  m.wert <= 0 ? "bg-line" : m.aktuell ? "bg-acc" : "bg-acc/60"
                }`}
                style={{ height: `${m.hoehe}px` }}
              />
            </div>
            <span className={`text-[11px] ${m.aktuell ? "font-bold" : "text-mut"}`}>{m.label}</span>
          </div>
        ))}
      </div>
    </Karte>
  );
}

function TopZeile({
  href,
  titel,
  text,
  umsatz,
  anteil,
  unten,
}: {
  href: string;
  titel: string;
  text: string;
  umsatz: number;
  anteil: number;
  unten: string;
}) {
  return (
    <li>
      <div className="flex items-baseline justify-between gap-3">
        <Link href={href} title={titel} className="min-w-0 truncate text-sm hover:text-acc">
          {text}
        </Link>
        <span className="text-sm font-semibold whitespace-nowrap tabular-nums">
          {formatEuro(umsatz)}
        </span>
      </div>
      <div className="mt-1 h-1.5 overflow-hidden rounded-full bg-bg2">
        <div className="h-full rounded-full bg-acc/70" style={{ width: `${anteil}%` }} />
      </div>
      <p className="mt-1 text-xs text-mut">{unten}</p>
    </li>
  );
}

/** Offers in the first paint; the rest follow once the page is idle. */
const ANGEBOTE_ZUERST = 30;

function Angebote({ angebote }: { angebote: OffenesAngebot[] }) {
  const jetzt = new Date();
  // A thousand offers, each with its link, would hold back the figures above them.
  const [alle, setAlle] = useState(false);
  useEffect(() => imLeerlauf(() => setAlle(true)), []);
  const sortiert = useMemo(() => angeboteNeuesteZuerst(angebote), [angebote]);
  const gezeigt = alle ? sortiert : sortiert.slice(0, ANGEBOTE_ZUERST);
  return (
    <section className="card p-5" aria-label="Offene Angebote">
      <div className="mb-4 flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="font-semibold">Offene Angebote</h2>
          <p className="text-xs text-mut">
            Das steckt noch in der Pipeline – dranbleiben lohnt sich.
          </p>
        </div>
        <Link href="/auftraege" className="btn">
          Zu den Aufträgen
        </Link>
      </div>
      {angebote.length === 0 ? (
        <p className="text-sm text-mut">{KEINE_ANGEBOTE}</p>
      ) : (
        <ul>
          {gezeigt.map((o) => (
            <li
              key={o.id}
              className="flex flex-wrap items-center justify-between gap-3 border-t border-line/60 py-2 first:border-t-0"
            >
              <Link
                href={`/auftraege?q=${encodeURIComponent(o.nummer)}`}
                title="Zum Angebot"
                className="flex min-w-0 items-baseline gap-2 hover:text-acc"
              >
                <span className="font-mono text-sm font-bold">{o.nummer}</span>
                <span className="truncate text-sm text-mut">{o.kunde || "–"}</span>
              </Link>
              <span className="flex items-baseline gap-3">
                <span className="text-xs text-mut">
                  {o.createdAt
                    ? `${alterText(seitTagen(o.createdAt, jetzt))} · ${formatDatum(o.createdAt)}`
                    : "–"}
                </span>
                <span className="text-sm font-bold tabular-nums">{formatEuro(o.wert)}</span>
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
