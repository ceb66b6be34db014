"use client";
import { CloudDownload, CloudUpload } from "lucide-react";
import { useEffect, useState } from "react";
import { cloudZugang } from "@/accounts/konten";
import { FEHLER_TEXTE, fehlerText } from "@/basis/fehler";
import { meldeFehler, melden } from "@/basis/meldung";
import { formatDatumZeit } from "@/basis/format";
import { fehlendeDateienHinweis } from "@/documents/sicherung";
import { ArbeitsKnopf } from "@/frame/ArbeitsKnopf";
import { useArbeit } from "@/frame/useArbeit";
import {
  cloudManuellLaden,
  cloudManuellSichern,
  manuellSichernNachfragen,
  syncAnSetzen,
  syncEreignis,
  syncIstAn,
  syncZuletztLesen,
} from "@/sync/abgleich";
import { cloudStatus, KEIN_TOKEN, type CloudStatus } from "@/sync/transport";
import { groesseKb } from "./einstellungen";
import { Karte } from "./Karte";

const UEBERSCHREIBEN_FRAGE =
  "Die Cloud-Sicherung ist neuer als der letzte Abgleich dieses Geräts oder das Lager hier ist leer. Trotzdem mit den Daten dieses Geräts überschreiben?";
const LADEN_FRAGE =
  "Aus der Cloud laden? Die Daten auf DIESEM Gerät werden durch die Cloud-Sicherung ERSETZT.";

const CLOUD_ARBEITEN = ["cloudSichern", "cloudLaden"] as const;

/** The cloud status; an answer that cannot be read counts as a failure of the service. */
async function statusAbfragen(): Promise<CloudStatus> {
  try {
    return await cloudStatus(cloudZugang());
  } catch (err) {
    return { fehler: fehlerText(err) };
  }
}

/** The cloud copy of the active account; mounted only when an account is active. */
export function CloudKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  const [status, setStatus] = useState<CloudStatus | null>(null);
  // The frame shows a download's stand in place of the page while it replaces the data.
  const arbeit = useArbeit(CLOUD_ARBEITEN);
  const beschaeftigt = arbeit.belegt;
  // Shown as on until the stored switch has answered.
  const [automatisch, setAutomatisch] = useState(true);
  const [zuletzt, setZuletzt] = useState<string | null>(null);

  useEffect(() => {
    let aktiv = true;
    void statusAbfragen().then((s) => aktiv && setStatus(s));
    void syncIstAn().then((an) => aktiv && setAutomatisch(an));
    const zuletztLesen = () => void syncZuletztLesen().then((z) => aktiv && setZuletzt(z));
    zuletztLesen();
    window.addEventListener(syncEreignis, zuletztLesen);
    return () => {
      aktiv = false;
      window.removeEventListener(syncEreignis, zuletztLesen);
    };
  }, []);

  async function automatischSetzen(an: boolean) {
    setAutomatisch(an);
    await syncAnSetzen(an);
  }

  function hochladen() {
    return arbeit.starten(
      async () => {
        try {
          // Asked afresh: another device may have uploaded since the page was opened. When that
          // fails, the status shown stays and judges; the upload then reports its own failure.
          let aktuell = await statusAbfragen();
          if ("eingerichtet" in aktuell && aktuell.eingerichtet) setStatus(aktuell);
          else if (status) aktuell = status;
          if ((await manuellSichernNachfragen(aktuell)) && !window.confirm(UEBERSCHREIBEN_FRAGE)) {
            return;
          }
          const ergebnis = await cloudManuellSichern();
          if ("fehler" in ergebnis) {
            melden(FEHLER_TEXTE.cloudSichernMisslungen + ergebnis.fehler);
            return;
          }
          zeigeHinweis("In die Cloud gesichert. ✓");
          if (ergebnis.fehlend.length > 0) {
            melden(fehlendeDateienHinweis("Cloud-Sicherung", ergebnis.fehlend));
          }
          setStatus(await statusAbfragen());
        } catch (err) {
          meldeFehler(err, "cloudSichernMisslungen");
        }
      },
      { art: "cloudSichern" },
    );
  }

  function herunterladen() {
    return arbeit.starten(
      async (melde) => {
        try {
          const ergebnis = await cloudManuellLaden(melde);
          if ("fehler" in ergebnis) melden(FEHLER_TEXTE.cloudLadenMisslungen + ergebnis.fehler);
          else zeigeHinweis("Cloud-Sicherung geladen. ✓");
        } catch (err) {
          meldeFehler(err, "cloudLadenMisslungen");
        }
      },
      { art: "cloudLaden", fragen: [LADEN_FRAGE] },
    );
  }

  return (
    <Karte titel="Cloud-Sicherung (Beta)">
      <p className="mb-3 text-sm text-mut">
        Sichert Ihr komplettes Lager verschlüsselt übertragen auf unseren Server in Deutschland
        (Open Telekom Cloud) – und holt es auf jedem anderen Gerät zurück: dort einfach mit
        derselben E-Mail und demselben Passwort registrieren, dann hier „Aus der Cloud laden&quot;.
      </p>
      {status === null ? null : "fehler" in status ? (
        status.fehler === KEIN_TOKEN ? (
          <p className="text-sm text-warn">
            Bitte einmal ab- und wieder anmelden, um die Cloud-Sicherung für dieses Konto
            freizuschalten.
          </p>
        ) : (
          <p className="text-sm text-mut">Cloud nicht erreichbar: {status.fehler}</p>
        )
      ) : !status.eingerichtet ? (
        <p className="text-sm text-warn">
          Die Cloud-Sicherung wird gerade eingerichtet – in Kürze verfügbar.
        </p>
      ) : (
        <div className="space-y-3">
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              checked={automatisch}
              onChange={(e) => void automatischSetzen(e.target.checked)}
            />
            Automatisch synchronisieren (im Hintergrund, ca. jede Minute)
          </label>
          {zuletzt ? (
            <p className="text-sm text-mut">Zuletzt abgeglichen: {formatDatumZeit(zuletzt)}</p>
          ) : null}
          {status.vorhanden ? (
            <p className="text-sm">
              Letzte Sicherung:{" "}
              <strong>{status.aktualisiert ? formatDatumZeit(status.aktualisiert) : "–"}</strong>
              {" · "}
              {groesseKb(status.groesse)}
            </p>
          ) : (
            <p className="text-sm text-mut">Noch keine Sicherung in der Cloud.</p>
          )}
          <div className="flex flex-wrap gap-2">
            <ArbeitsKnopf
              className="btn btn-acc"
              arbeitet={arbeit.art === "cloudSichern"}
              disabled={beschaeftigt}
              arbeitsText="Wird gesichert …"
              icon={<CloudUpload size={15} aria-hidden="true" />}
              onClick={() => void hochladen()}
            >
              Jetzt in die Cloud sichern
            </ArbeitsKnopf>
            {status.vorhanden ? (
              <ArbeitsKnopf
                arbeitet={arbeit.art === "cloudLaden"}
                disabled={beschaeftigt}
                arbeitsText="Wird geladen …"
                icon={<CloudDownload size={15} aria-hidden="true" />}
                onClick={() => void herunterladen()}
              >
                Aus der Cloud laden
              </ArbeitsKnopf>
            ) : null}
          </div>
        </div>
      )}
    </Karte>
  );
}
