"use client";
import { DialogFuss, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { useFormular } from "@/frame/useFormular";
import { kundeSpeichern, type KundenFelder } from "@/store/kunden";
import type { Kunde } from "@/basis/typen";

const FELDER = ["name", "ansprechpartner", "telefon", "email", "adresse", "notiz"] as const;

/** New customer (`kunde` null) or editing one. */
export function KundeDialog({ kunde, onClose }: { kunde: Kunde | null; onClose: () => void }) {
  const { feld, fehler, sendet, absenden } = useFormular<KundenFelder>(() => {
    const w = {} as KundenFelder;
    for (const f of FELDER) w[f] = kunde?.[f] ?? "";
    return w;
  }, "kunde-");

  // The browser has already checked the e-mail field's form before this runs.
  async function speichern(werte: KundenFelder) {
    if (!werte.name.trim()) return { fehler: "Bitte einen Namen eingeben." };
    const getrimmt = {} as KundenFelder;
    for (const f of FELDER) getrimmt[f] = werte[f].trim();
    await kundeSpeichern(kunde?.id, getrimmt);
    return {};
  }

  return (
    <Modal titel={kunde ? "Kunde bearbeiten" : "Neuer Kunde"} onClose={onClose}>
      <form className="space-y-3" onSubmit={absenden(speichern, onClose)}>
        {/* No `required` on the name: the browser's bubble would hide the message below. */}
        <TextFeld label="Name / Firma *" {...feld("name")} autoFokus />
        <div className="grid gap-3 sm:grid-cols-2">
          <TextFeld label="Ansprechpartner" {...feld("ansprechpartner")} />
          <TextFeld label="Telefon" typ="tel" {...feld("telefon")} />
        </div>
        <TextFeld label="E-Mail" typ="email" {...feld("email")} />
        <TextFeld label="Adresse" {...feld("adresse")} />
        <TextFeld label="Notiz" {...feld("notiz")} />
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Speichern" gesperrt={sendet} />
      </form>
    </Modal>
  );
}
