"use client";
import { useState, type FormEvent } from "react";
import { DialogFuss, TextFeld } from "@/frame/Formular";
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
    wert: werte[f],
    onWert: (wert: string) => setWerte((alt) => ({ ...alt, [f]: wert })),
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
        {/* No `required` on the name: the browser's bubble would hide the message below. */}
        <TextFeld label="Name / Firma *" {...feld("name")} autoFocus />
        <div className="grid gap-3 sm:grid-cols-2">
          <TextFeld label="Ansprechpartner" {...feld("ansprechpartner")} />
          <TextFeld label="Telefon" typ="tel" {...feld("telefon")} />
        </div>
        <TextFeld label="E-Mail" typ="email" {...feld("email")} />
        <TextFeld label="Adresse" {...feld("adresse")} />
        <TextFeld label="Notiz" {...feld("notiz")} />
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Speichern" gesperrt={speichert} />
      </form>
    </Modal>
  );
}
