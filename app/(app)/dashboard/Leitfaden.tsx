"use client";
import Link from "next/link";
import { ChevronRight, Circle, CircleCheck, X } from "lucide-react";
import { modulAktiv } from "@/frame/module";

interface Schritt {
  label: string;
  fertig: boolean;
  href: string;
  modul?: string;
}

export interface LeitfadenDaten {
  sektionen: number;
  artikel: number;
  auftraege: number;
  werkzeuge: number;
  regale: number;
  cloud: boolean;
  aus: readonly unknown[];
}

/** The set-up checklist; renders nothing when every listed step is done. */
export function Leitfaden({
  daten,
  onAusblenden,
}: {
  daten: LeitfadenDaten;
  onAusblenden: () => void;
}) {
  const schritte: Schritt[] = [
    { label: "Sektionen anlegen", fertig: daten.sektionen > 0, href: "/einstellungen" },
    { label: "Artikel anlegen oder CSV importieren", fertig: daten.artikel > 0, href: "/artikel" },
    {
      label: "Ersten Auftrag oder Angebot anlegen",
      fertig: daten.auftraege > 0,
      href: "/auftraege",
      modul: "auftraege",
    },
    {
      label: "Werkzeuge für den Verleih erfassen",
      fertig: daten.werkzeuge > 0,
      href: "/werkzeuge",
      modul: "werkzeuge",
    },
    {
      label: "Lagerplan bauen (Regale + Tor)",
      fertig: daten.regale > 0,
      href: "/lagerplan",
      modul: "lagerplan",
    },
    { label: "Cloud-Sicherung aktivieren", fertig: daten.cloud, href: "/einstellungen" },
  ].filter((s) => !s.modul || modulAktiv(s.modul, daten.aus));

  const offen = schritte.filter((s) => !s.fertig).length;
  if (offen === 0) return null;

  return (
    <section className="card relative border-acc p-5">
      <button
        type="button"
        className="btn-icon absolute top-3 right-3"
        title="Leitfaden ausblenden"
        aria-label="Leitfaden ausblenden"
        onClick={onAusblenden}
      >
        <X size={16} />
      </button>
      <h2 className="text-lg font-semibold">
        In {offen} {offen === 1 ? "Schritt" : "Schritten"} startklar
      </h2>
      <p className="mt-1 mb-3 text-sm text-mut">
        So richten Sie Ihr Lager komplett ein – jeder Punkt dauert nur ein paar Minuten.
      </p>
      <ul className="space-y-1">
        {schritte.map((s) => (
          <li key={s.label}>
            <Link
              href={s.href}
              className="flex items-center gap-2 rounded px-2 py-1.5 text-sm hover:bg-bg2"
            >
              {s.fertig ? (
                <>
                  <CircleCheck size={16} className="text-ok" aria-hidden />
                  <span className="text-mut line-through">{s.label}</span>
                </>
              ) : (
                <>
                  <Circle size={16} className="text-mut" aria-hidden />
                  <span className="flex-1">{s.label}</span>
                  <ChevronRight size={16} className="text-mut" aria-hidden />
                </>
              )}
            </Link>
          </li>
        ))}
      </ul>
    </section>
  );
}
