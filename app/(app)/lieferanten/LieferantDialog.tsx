"use client";
import { DialogFuss, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { useFormular } from "@/frame/useFormular";
import { EMAIL_BEISPIEL, kontaktSpeichern, type LieferantKontakt } from "@/purchasing/kontakte";

/**
 * The contact data of one supplier. Prefilled from its stored contact, or, without one, only
 * the address shown in its row (which may come from the older record).
 */
export function LieferantDialog({
  name,
  kontakt,
  email,
  onClose,
}: {
  name: string;
  kontakt: LieferantKontakt | undefined;
  email: string;
  onClose: () => void;
}) {
  const { feld, fehler, sendet, absenden } = useFormular<LieferantKontakt>(
    () => kontakt ?? { email, telefon: "", ansprechpartner: "", notiz: "" },
    "lieferant-",
  );

  return (
    <Modal titel={"Lieferant: " + name} onClose={onClose}>
      {/* No check of the address: the mail program gets what was typed, as on the purchasing page. */}
      <form
        className="space-y-3"
        noValidate
        onSubmit={absenden(async (w) => {
          await kontaktSpeichern(name, w);
          return {};
        }, onClose)}
      >
        <TextFeld
          label="E-Mail (für Bestellungen)"
          typ="email"
          placeholder={EMAIL_BEISPIEL}
          autoFokus
          {...feld("email")}
        />
        <TextFeld label="Ansprechpartner" {...feld("ansprechpartner")} />
        <TextFeld label="Telefon" typ="tel" {...feld("telefon")} />
        <TextFeld label="Notiz" {...feld("notiz")} />
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Speichern" gesperrt={sendet} />
      </form>
    </Modal>
  );
}
