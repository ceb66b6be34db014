"use client";
import { ArrowLeft, ArrowRight, Boxes, KeyRound, UserRoundPlus } from "lucide-react";
import Link from "next/link";
import { useSearchParams } from "next/navigation";
import {
  Suspense,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type FormEvent,
  type ReactNode,
} from "react";
import { kontoAnmelden, kontoRegistrieren } from "@/accounts/konten";
import { fehlerText } from "@/basis/fehler";
import { useAutoFokus, vorabEingabenUebernehmen } from "@/frame/autoFokus";

type Modus = "registrieren" | "anmelden";

const REGISTRIEREN_TEXT = "Konto erstellen";
const REGISTRIEREN_KNOPF = "Kostenloses Konto erstellen";

/** Reads `modus` once on mount; kept apart so the page itself prerenders in registration mode. */
function ModusAusAdresse({ setzen }: { setzen: (m: Modus) => void }) {
  const parameter = useSearchParams();
  const modus = parameter.get("modus");
  useEffect(() => {
    if (modus === "anmelden") setzen("anmelden");
    // Read once: later changes of the address do not switch the mode.
  }, []);
  return null;
}

function Reiter(props: {
  aktiv: boolean;
  onClick: () => void;
  icon: ReactNode;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={props.aktiv}
      onClick={props.onClick}
      className={
        "flex items-center justify-center gap-2 rounded-lg border px-3 py-2 text-sm font-semibold transition-colors " +
        (props.aktiv
          ? "border-acc/60 bg-acc/10 text-acc"
          : "border-line bg-bg2 text-mut hover:text-ink")
      }
    >
      {props.icon}
      {props.children}
    </button>
  );
}

export function RegistrierenSeite() {
  const [modus, setModus] = useState<Modus>("registrieren");
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [passwort, setPasswort] = useState("");
  const [wiederholung, setWiederholung] = useState("");
  const [fehler, setFehler] = useState<string | null>(null);
  const [beschaeftigt, setBeschaeftigt] = useState(false);
  // The state update lands only with the next render; the ref stops a second Enter before it.
  const laeuft = useRef(false);
  const emailFokus = useAutoFokus<HTMLInputElement>();

  // The page is on the screen before its scripts run; what someone types meanwhile is kept.
  useLayoutEffect(
    () =>
      vorabEingabenUebernehmen(document, {
        "konto-name": setName,
        "konto-email": setEmail,
        "konto-passwort": setPasswort,
        "konto-wiederholung": setWiederholung,
      }),
    [],
  );

  const registrieren = modus === "registrieren";

  function reiterWaehlen(m: Modus) {
    setModus(m);
    setFehler(null);
  }

  async function absenden(e: FormEvent<HTMLFormElement>) {
    e.preventDefault();
    if (laeuft.current) return;
    setFehler(null);
    laeuft.current = true;
    setBeschaeftigt(true);
    const fertig = (text: string) => {
      setFehler(text);
      laeuft.current = false;
      setBeschaeftigt(false);
    };
    if (registrieren && passwort !== wiederholung) {
      fertig("Die Passwörter stimmen nicht überein.");
      return;
    }
    try {
      const ergebnis = registrieren
        ? await kontoRegistrieren(name, email, passwort)
        : await kontoAnmelden(email, passwort);
      if (!ergebnis.ok) {
        fertig(ergebnis.fehler);
        return;
      }
    } catch (err) {
      fertig(fehlerText(err));
      return;
    }
    // A full page load, so the new identity opens its own database.
    window.location.assign("/dashboard");
  }

  return (
    <main className="flex min-h-screen items-center justify-center px-4 py-10">
      <Suspense fallback={null}>
        <ModusAusAdresse setzen={setModus} />
      </Suspense>
      <div className="w-full max-w-[28rem]">
        <Link
          href="/"
          className="mb-6 inline-flex items-center gap-2 text-sm text-mut hover:text-ink"
        >
          <ArrowLeft size={15} />
          Zurück zur Startseite
        </Link>
        <div className="card p-6">
          <div className="mb-5 flex items-center gap-3">
            <div className="flex h-10 w-10 items-center justify-center rounded-xl bg-acc/10">
              <Boxes size={20} className="text-acc" />
            </div>
            <div>
              <div className="font-bold">Norvelta</div>
              <div className="text-xs text-mut">Lager &amp; Inventur</div>
            </div>
          </div>

          <div role="tablist" className="mb-5 grid grid-cols-2 gap-2">
            <Reiter
              aktiv={registrieren}
              onClick={() => reiterWaehlen("registrieren")}
              icon={<UserRoundPlus size={14} />}
            >
              {REGISTRIEREN_TEXT}
            </Reiter>
            <Reiter
              aktiv={!registrieren}
              onClick={() => reiterWaehlen("anmelden")}
              icon={<KeyRound size={14} />}
            >
              Anmelden
            </Reiter>
          </div>

          <form onSubmit={absenden} className="flex flex-col gap-4">
            {registrieren && (
              <div>
                <label className="label" htmlFor="konto-name">
                  Name / Firma (optional)
                </label>
                <input
                  id="konto-name"
                  className="input"
                  value={name}
                  onChange={(e) => setName(e.target.value)}
                  placeholder="z. B. Tessmar GmbH"
                />
              </div>
            )}
            <div>
              <label className="label" htmlFor="konto-email">
                E-Mail *
              </label>
              <input
                id="konto-email"
                type="email"
                className="input"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
                placeholder="jana.berger@tessmar-gmbh.de"
                autoComplete="email"
                ref={emailFokus}
              />
            </div>
            <div>
              <label className="label" htmlFor="konto-passwort">
                Passwort *
              </label>
              <input
                id="konto-passwort"
                type="password"
                className="input"
                value={passwort}
                onChange={(e) => setPasswort(e.target.value)}
                placeholder={registrieren ? "mindestens 8 Zeichen" : "••••••••"}
                autoComplete={registrieren ? "new-password" : "current-password"}
              />
            </div>
            {registrieren && (
              <div>
                <label className="label" htmlFor="konto-wiederholung">
                  Passwort wiederholen *
                </label>
                <input
                  id="konto-wiederholung"
                  type="password"
                  className="input"
                  value={wiederholung}
                  onChange={(e) => setWiederholung(e.target.value)}
                  placeholder="••••••••"
                  autoComplete="new-password"
                />
              </div>
            )}
            {fehler && (
              <p role="alert" className="text-sm text-bad">
                {fehler}
              </p>
            )}
            <button type="submit" className="btn btn-acc w-full py-2.5" disabled={beschaeftigt}>
              {registrieren ? REGISTRIEREN_KNOPF : "Anmelden"}
              <ArrowRight size={15} />
            </button>
          </form>

          <p className="mt-4 text-center text-xs text-mut">
            {registrieren ? (
              "Konto und Daten bleiben auf diesem Gerät"
            ) : (
              <>
                Noch kein Konto?{" "}
                <button
                  type="button"
                  className="text-acc underline"
                  onClick={() => setModus("registrieren")}
                >
                  {REGISTRIEREN_TEXT}
                </button>
              </>
            )}
          </p>
        </div>
      </div>
    </main>
  );
}
