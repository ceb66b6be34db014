"use client";
import { ScrollText, ShieldCheck, Trash2, Users } from "lucide-react";
import { useEffect, useState } from "react";
import {
  aktivesKonto,
  alleKonten,
  istBetreiber,
  kontoEntfernen,
  logArtText,
  logEintraege,
  logLeeren,
  type Konto,
  type LogEintrag,
} from "@/accounts/konten";
import { IconKnopf } from "@/frame/IconKnopf";
import { meldeFehler } from "@/basis/meldung";
import { formatDatum } from "@/basis/format";

const GEZEIGT = 50;

// Day, month, two-digit year, hours and minutes: "15.12.26, 09:05".
const kurzeZeit = new Intl.DateTimeFormat("de-DE", { dateStyle: "short", timeStyle: "short" });

function zeitText(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? "–" : kurzeZeit.format(d);
}

interface Stand {
  email: string;
  konten: Konto[];
  log: LogEintrag[];
}

function lesen(email: string): Stand {
  return { email, konten: alleKonten(), log: logEintraege() };
}

/** The operator's view of the device: its accounts and its log. */
export function AdminSeite() {
  const [stand, setStand] = useState<Stand | null>(null);

  useEffect(() => {
    // No security boundary: the role is a value in the local storage of an unencrypted device,
    // which its user can change. The page only keeps the device's housekeeping out of the way.
    const konto = aktivesKonto();
    if (!konto || !istBetreiber(konto)) {
      location.assign("/dashboard");
      return;
    }
    setStand(lesen(konto.email));
  }, []);

  if (!stand) return null;
  const { email } = stand;

  function entfernen(k: Konto) {
    if (!window.confirm(`Konto ${k.email} von diesem Gerät entfernen?`)) return;
    const warAktiv = aktivesKonto()?.id === k.id;
    try {
      kontoEntfernen(k.id);
    } catch (fehler) {
      meldeFehler(fehler, "kontoNichtEntfernt");
      return;
    }
    // Without its account the page load has no identity left; the next one starts afresh.
    if (warAktiv) location.assign("/");
    else setStand(lesen(email));
  }

  function leeren() {
    if (!window.confirm("Log wirklich leeren?")) return;
    try {
      logLeeren();
    } catch (fehler) {
      meldeFehler(fehler, "logNichtGeleert");
      return;
    }
    setStand(lesen(email));
  }

  return (
    <div className="space-y-6">
      <div className="flex items-center gap-3">
        <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-acc/10 text-acc">
          <ShieldCheck size={20} aria-hidden="true" />
        </span>
        <div className="min-w-0">
          <h1 className="text-2xl font-bold">Betreiber-Dashboard</h1>
          <p className="text-sm text-mut">
            Angemeldet als {stand.email} – hier verwalten Sie Norvelta, nicht Ihr Lager.
          </p>
        </div>
      </div>

      <section className="card p-5" aria-label="Konten auf diesem Gerät">
        <h2 className="mb-3 flex items-center gap-2 text-sm font-semibold">
          <Users size={15} aria-hidden="true" />
          Konten auf diesem Gerät
        </h2>
        <ul>
          {stand.konten.map((k) => (
            <li
              key={k.id}
              className="flex items-center justify-between gap-3 border-t border-line/60 py-2.5 first:border-t-0"
            >
              <div className="min-w-0">
                <div className="flex items-center gap-2">
                  <span className="truncate text-sm font-medium">{k.name || k.email}</span>
                  {k.rolle === "betreiber" && (
                    <span className="rounded-full border border-acc/40 bg-acc/10 px-2 py-0.5 text-[10px] font-semibold text-acc">
                      Betreiber
                    </span>
                  )}
                </div>
                <div className="truncate text-xs text-mut">
                  {k.email} · seit {formatDatum(k.seit)}
                </div>
              </div>
              {k.rolle !== "betreiber" && (
                <IconKnopf
                  titel="Konto von diesem Gerät entfernen (Lagerdaten bleiben in der Datenbank)"
                  className="shrink-0 hover:border-bad hover:text-bad"
                  onClick={() => entfernen(k)}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </IconKnopf>
              )}
            </li>
          ))}
        </ul>
        <p className="mt-3 text-xs text-mut">
          Konten gelten je Gerät – jedes Konto hat seine eigene, getrennte Lager-Datenbank.
        </p>
      </section>

      <section className="card p-5" aria-label="Geräte-Log">
        <div className="mb-3 flex items-center justify-between gap-3">
          <h2 className="flex items-center gap-2 text-sm font-semibold">
            <ScrollText size={15} aria-hidden="true" />
            Geräte-Log
          </h2>
          {stand.log.length > 0 && (
            <button type="button" className="btn" onClick={leeren}>
              <Trash2 size={14} aria-hidden="true" />
              Leeren
            </button>
          )}
        </div>
        {stand.log.length === 0 ? (
          <p className="py-4 text-center text-sm text-mut">Noch keine Einträge.</p>
        ) : (
          <>
            {/* In a narrow window the log scrolls sideways inside a box that ends above the
                window's bottom edge, so that scrollbar is in reach without scrolling through
                every entry. */}
            <div className="tabellen-rahmen max-h-[calc(100vh-12rem)]">
              <table className="w-full min-w-[560px] border-collapse">
                <thead className="sticky top-0 z-10 bg-bg1">
                  <tr>
                    <th className="th">Zeit</th>
                    <th className="th">Ereignis</th>
                    <th className="th">Details</th>
                    <th className="th">Konto</th>
                  </tr>
                </thead>
                <tbody>
                  {stand.log.slice(0, GEZEIGT).map((e, i) => (
                    <tr key={i}>
                      <td className="td whitespace-nowrap text-mut">{zeitText(e.zeit)}</td>
                      <td className="td">{logArtText(e.art)}</td>
                      <td className="td text-mut">{e.text}</td>
                      <td className="td text-mut">{e.konto}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            <p className="mt-3 text-xs text-mut">
              {stand.log.length} Einträge (max. 500, nur auf diesem Gerät gespeichert)
            </p>
          </>
        )}
      </section>
    </div>
  );
}
