"use client";
import { KeyRound, LogOut, User } from "lucide-react";
import Link from "next/link";
import { useEffect, useState, type FormEvent } from "react";
import {
  aktivesKonto,
  istBetreiber,
  kontoAbmelden,
  passwortAendern,
  type Konto,
} from "@/accounts/konten";
import { tokenWechselSenden } from "@/sync/transport";
import { fehlerText } from "@/basis/fehler";
import { meldeFehler } from "@/basis/meldung";
import { formatDatum } from "@/basis/format";
import { Karte } from "./Karte";

export function KontoKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  // Read once on mount: the prerendered page knows no account.
  const [konto, setKonto] = useState<Konto | null | undefined>(undefined);
  const [formularOffen, setFormularOffen] = useState(false);
  const [altesPasswort, setAltesPasswort] = useState("");
  const [neuesPasswort, setNeuesPasswort] = useState("");
  const [fehler, setFehler] = useState("");
  const [speichert, setSpeichert] = useState(false);

  useEffect(() => {
    setKonto(aktivesKonto());
  }, []);

  if (konto === undefined) return <section className="card p-5" aria-busy="true" />;

  if (!konto) {
    return (
      <Karte titel="Konto">
        <p className="mb-3 text-sm text-mut">Sie sind nicht angemeldet.</p>
        <Link href="/registrieren" className="btn">
          <User size={15} /> Anmelden / Registrieren
        </Link>
      </Karte>
    );
  }

  async function speichern(e: FormEvent) {
    e.preventDefault();
    if (!konto || speichert) return;
    setFehler("");
    setSpeichert(true);
    try {
      const ergebnis = await passwortAendern(konto.id, altesPasswort, neuesPasswort);
      if (!ergebnis.ok) {
        setFehler(ergebnis.fehler);
        return;
      }
      tokenWechselSenden(ergebnis.tokenWechsel);
      setKonto(ergebnis.konto);
      setFormularOffen(false);
      setAltesPasswort("");
      setNeuesPasswort("");
      zeigeHinweis("Passwort geändert. ✓");
    } catch (err) {
      setFehler(fehlerText(err));
    } finally {
      setSpeichert(false);
    }
  }

  function abmelden() {
    if (!window.confirm("Abmelden? Ihre Lagerdaten bleiben im Konto gespeichert.")) return;
    try {
      kontoAbmelden();
    } catch (err) {
      meldeFehler(err);
      return;
    }
    location.assign("/");
  }

  return (
    <Karte titel="Konto">
      <div className="flex flex-wrap items-center gap-4">
        <span className="flex size-11 items-center justify-center rounded-full bg-acc/10 text-acc">
          <User size={20} />
        </span>
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2 font-medium">
            <span className="truncate">{konto.name || konto.email}</span>
            {istBetreiber(konto) ? (
              <span className="rounded-full border border-acc/60 px-2 py-0.5 text-[10px] text-acc">
                Betreiber
              </span>
            ) : null}
          </div>
          <div className="truncate text-xs text-mut">
            {konto.email} · Konto seit {formatDatum(konto.seit)}
          </div>
        </div>
        <div className="flex gap-2">
          <button type="button" className="btn" onClick={() => setFormularOffen((o) => !o)}>
            <KeyRound size={15} /> Passwort ändern
          </button>
          <button type="button" className="btn" onClick={abmelden}>
            <LogOut size={15} /> Abmelden
          </button>
        </div>
      </div>
      {formularOffen ? (
        <form className="mt-4 grid gap-3 sm:grid-cols-2" onSubmit={speichern}>
          <div>
            <label className="label" htmlFor="altes-passwort">
              Bisheriges Passwort
            </label>
            <input
              id="altes-passwort"
              className="input"
              type="password"
              autoComplete="current-password"
              value={altesPasswort}
              onChange={(e) => setAltesPasswort(e.target.value)}
            />
          </div>
          <div>
            <label className="label" htmlFor="neues-passwort">
              Neues Passwort (min. 8 Zeichen)
            </label>
            <input
              id="neues-passwort"
              className="input"
              type="password"
              autoComplete="new-password"
              value={neuesPasswort}
              onChange={(e) => setNeuesPasswort(e.target.value)}
            />
          </div>
          <div className="sm:col-span-2">
            {fehler ? <p className="mb-2 text-sm text-bad">{fehler}</p> : null}
            <button type="submit" className="btn btn-acc" disabled={speichert}>
              Speichern
            </button>
          </div>
        </form>
      ) : null}
    </Karte>
  );
}
