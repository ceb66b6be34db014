"use client";
import { useState, type FormEvent } from "react";
import { Modal } from "@/frame/Modal";
import { kundeSpeichern, type KundenFelder } from "@/store/kunden";
import type { Kunde } from "@/store/typen";

const FELDER = ["name", "ansprechpartner", "telefon", "email", "adresse", "notiz"] as const;

/** New customer (`kunde` null) or editing one. */
export function KundeDialog({ kunde, onClose }: { kunde: Kunde | null; onClose: () => void }) {
  const [werte, setWerte] = useState<KundenFelder>(() => {
    const w = {} as KundenFelder;
    for (const f of FELDER) w[f] = kunde?.[f] ?? "";
    return w;
  });
  const [fehler, setFehler] = useState("");
  const [speichert, setSpeichert] = useState(false);

  const feld = (f: keyof KundenFelder) => ({
    id: "kunde-" + f,
    className: "input",
    value: werte[f],
    onChange: (e: { target: { value: string } }) => setWerte({ ...werte, [f]: e.target.value }),
  });

  async function speichern(e: FormEvent) {
    // The browser has already checked the e-mail field's form before this runs.
    e.preventDefault();
    setFehler("");
    if (!werte.name.trim()) {
      setFehler("Bitte einen Namen eingeben.");
      return;
    }
    const getrimmt = {} as KundenFelder;
    for (const f of FELDER) getrimmt[f] = werte[f].trim();
    setSpeichert(true);
    try {
      await kundeSpeichern(kunde?.id, getrimmt);
      onClose();
    } catch (err) {
      setFehler(String(err));
      setSpeichert(false);
    }
  }

  return (
    <Modal titel={kunde ? "Kunde bearbeiten" : "Neuer Kunde"} onClose={onClose}>
      <form className="space-y-3" onSubmit={(e) => void speichern(e)}>
        <div>
          <label className="label" htmlFor="kunde-name">
            Name / Firma *
          </label>
          <input {...feld("name")} autoFocus />
        </div>
        <div className="grid gap-3 sm:grid-cols-2">
          <div>
            <label className="label" htmlFor="kunde-ansprechpartner">
              Ansprechpartner
            </label>
            <input {...feld("ansprechpartner")} />
          </div>
          <div>
            <label className="label" htmlFor="kunde-telefon">
              Telefon
            </label>
            <input {...feld("telefon")} type="tel" />
          </div>
        </div>
        <div>
          <label className="label" htmlFor="kunde-email">
            E-Mail
          </label>
          <input {...feld("email")} type="email" />
        </div>
        <div>
          <label className="label" htmlFor="kunde-adresse">
            Adresse
          </label>
          <input {...feld("adresse")} />
        </div>
        <div>
          <label className="label" htmlFor="kunde-notiz">
            Notiz
          </label>
          <input {...feld("notiz")} />
        </div>
        {fehler && (
          <p className="text-sm text-bad" role="alert">
            {fehler}
          </p>
        )}
        <div className="flex justify-end gap-2 pt-1">
          <button type="button" className="btn" onClick={onClose}>
            Abbrechen
          </button>
          <button type="submit" className="btn btn-acc" disabled={speichert}>
            Speichern
          </button>
        </div>
      </form>
    </Modal>
  );
}
