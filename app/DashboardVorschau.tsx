import { ArrowDownLeft, ArrowUpRight, Play } from "lucide-react";
import Link from "next/link";

// A drawn dashboard with fixed sample figures; it reads nothing.
const KENNZAHLEN = [
  { titel: "Artikel", wert: "248", farbe: "text-ink" },
  { titel: "Lagerwert", wert: "84.310 €", farbe: "text-ink" },
  { titel: "Unter Mindestbestand", wert: "4", farbe: "text-warn" },
  { titel: "Bewegungen heute", wert: "37", farbe: "text-ink" },
] as const;

const KRITISCH = [
  { name: "PVC-U Rohr DN 110", stand: "12 / 20 m" },
  { name: "PP Platte 8 mm", stand: "4 / 6 Platten" },
  { name: "Rundstahl Ø 20 mm", stand: "7 / 10 Stangen" },
] as const;

const BEWEGUNGEN = [
  { label: "R-1001 · PVC-U Rohr", menge: "-4 m", zugang: false },
  { label: "P-2001 · PE-HD Platte", menge: "+10 Platten", zugang: true },
  { label: "K-4001 · Schrauben M8", menge: "-1 Paket", zugang: false },
] as const;

const NAVIGATION = ["Dashboard", "Artikel", "Aufträge", "Werkzeuge", "KI-Team"] as const;

export function DashboardVorschau() {
  return (
    <Link
      href="/demo"
      title="Live-Demo öffnen"
      className="group block transition-transform duration-300 hover:scale-[1.01]"
    >
      <div className="card overflow-hidden shadow-2xl shadow-black/50" aria-hidden="true">
        <div className="flex items-center gap-2 border-b border-line bg-bg2 px-4 py-2.5">
          <span className="size-3 rounded-full bg-bad" />
          <span className="size-3 rounded-full bg-warn" />
          <span className="size-3 rounded-full bg-ok" />
          <span className="ml-3 rounded-md border border-line bg-bg1 px-3 py-0.5 text-xs text-mut">
            norvelta – Dashboard
          </span>
        </div>
        <div className="flex text-left">
          <div className="hidden w-40 shrink-0 border-r border-line p-3 sm:block">
            <div className="mb-3 px-2 text-sm font-bold">Norvelta</div>
            {NAVIGATION.map((eintrag, i) => (
              <div
                key={eintrag}
                className={
                  "rounded-md px-2 py-1.5 text-xs " + (i === 0 ? "bg-acc/10 text-acc" : "text-mut")
                }
              >
                {eintrag}
              </div>
            ))}
          </div>
          <div className="min-w-0 flex-1 space-y-3 p-4">
            <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
              {KENNZAHLEN.map((k) => (
                <div key={k.titel} className="rounded-xl border border-line bg-bg2 p-3">
                  <div className="text-[11px] text-mut">{k.titel}</div>
                  <div className={"mt-1 text-lg font-bold " + k.farbe}>{k.wert}</div>
                </div>
              ))}
            </div>
            <div className="grid gap-3 md:grid-cols-2">
              <div className="rounded-xl border border-line bg-bg2 p-3">
                <div className="mb-2 text-xs font-semibold">⚠ Kritischer Bestand</div>
                {KRITISCH.map((z) => (
                  <div key={z.name} className="flex justify-between gap-2 py-1 text-xs">
                    <span className="truncate">{z.name}</span>
                    <span className="shrink-0 text-warn">{z.stand}</span>
                  </div>
                ))}
              </div>
              <div className="rounded-xl border border-line bg-bg2 p-3">
                <div className="mb-2 text-xs font-semibold">Letzte Bewegungen</div>
                {BEWEGUNGEN.map((b) => (
                  <div
                    key={b.label}
                    className="flex items-center justify-between gap-2 py-1 text-xs"
                  >
                    <span className="flex min-w-0 items-center gap-1.5">
                      {b.zugang ? (
                        <ArrowDownLeft size={13} className="shrink-0 text-ok" />
                      ) : (
                        <ArrowUpRight size={13} className="shrink-0 text-bad" />
                      )}
                      <span className="truncate">{b.label}</span>
                    </span>
                    <span className={"shrink-0 " + (b.zugang ? "text-ok" : "text-bad")}>
                      {b.menge}
                    </span>
                  </div>
                ))}
              </div>
            </div>
          </div>
        </div>
      </div>
      <p className="mt-3 flex items-center justify-center gap-1.5 text-sm text-mut group-hover:text-ink">
        <Play size={14} /> Klicken und sofort ausprobieren – ohne Anmeldung
      </p>
    </Link>
  );
}
