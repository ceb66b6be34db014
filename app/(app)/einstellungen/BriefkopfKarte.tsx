"use client";
import { Trash2, Upload } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { bildVerkleinern } from "@/articles/bild";
import { blobZuDataUrl } from "@/basis/dataUrl";
import { IconKnopf } from "@/frame/IconKnopf";
import { briefkopfLesen, briefkopfLogoSpeichern, briefkopfSpeichern } from "@/store/briefkopf";
import { DateiWahl } from "./DateiWahl";
import { Karte } from "./Karte";

const LOGO_KANTE = 400;
const PLATZHALTER = [
  "Muster GmbH",
  "Musterstraße 1",
  "12345 Musterstadt",
  "USt-IdNr.: DE123456789",
];

/** Letterhead text and logo, read once when the page mounts; nothing is stored while typing. */
export function BriefkopfKarte({ zeigeHinweis }: { zeigeHinweis: (text: string) => void }) {
  const [text, setText] = useState<string | undefined>(undefined);
  const [logo, setLogo] = useState("");
  const dateiwahl = useRef<HTMLInputElement>(null);

  useEffect(() => {
    let aktiv = true;
    void briefkopfLesen().then((b) => {
      if (!aktiv) return;
      setText(b.text);
      setLogo(b.logo);
    });
    return () => {
      aktiv = false;
    };
  }, []);

  async function speichern() {
    await briefkopfSpeichern(text ?? "");
    zeigeHinweis("Briefkopf gespeichert. ✓");
  }

  async function logoGewaehlt(datei: File) {
    let url: string;
    try {
      url = await blobZuDataUrl(await bildVerkleinern(datei, LOGO_KANTE));
    } catch {
      zeigeHinweis("Das Bild konnte nicht verarbeitet werden.");
      return;
    }
    await briefkopfLogoSpeichern(url);
    setLogo(url);
    zeigeHinweis("Logo gespeichert. ✓");
  }

  async function logoEntfernen() {
    await briefkopfLogoSpeichern("");
    setLogo("");
  }

  return (
    <Karte titel="Briefkopf (Lieferschein & Rechnung)">
      <p className="mb-3 text-sm text-mut">
        Ihre Firmendaten für gedruckte Lieferscheine und Rechnungen aus dem Aufträge-Modul – z. B.
        Firma, Anschrift, USt-IdNr., Bankverbindung.
      </p>
      <textarea
        className="input min-h-24"
        aria-label="Briefkopf"
        rows={5}
        placeholder={PLATZHALTER.join("\n")}
        value={text ?? ""}
        disabled={text === undefined}
        onChange={(e) => setText(e.target.value)}
      />
      <button
        type="button"
        className="btn btn-acc mt-3"
        disabled={text === undefined}
        onClick={() => void speichern()}
      >
        Speichern
      </button>

      <div className="mt-5 border-t border-line pt-4">
        <div className="font-medium">Firmenlogo (optional)</div>
        <p className="mb-3 text-sm text-mut">
          Erscheint oben auf gedruckten Angeboten, Lieferscheinen und Rechnungen.
        </p>
        <div className="flex flex-wrap items-center gap-3">
          {logo ? (
            <img
              src={logo}
              alt="Firmenlogo"
              className="max-h-16 max-w-[180px] rounded border border-line bg-white p-1"
            />
          ) : null}
          <button type="button" className="btn" onClick={() => dateiwahl.current?.click()}>
            <Upload size={15} aria-hidden="true" /> {logo ? "Logo ändern" : "Logo hochladen"}
          </button>
          {logo ? (
            <IconKnopf titel="Logo entfernen" onClick={() => void logoEntfernen()}>
              <Trash2 size={14} aria-hidden="true" />
            </IconKnopf>
          ) : null}
          <DateiWahl
            ref={dateiwahl}
            accept="image/*"
            label="Logo-Datei"
            onDatei={(d) => void logoGewaehlt(d)}
          />
        </div>
      </div>
    </Karte>
  );
}
