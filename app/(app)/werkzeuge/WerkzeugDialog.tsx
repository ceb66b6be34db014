"use client";
import { DialogFuss, Feld, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { useFormular } from "@/frame/useFormular";
import { werkzeugKategorien, werkzeugStatusLabel } from "@/basis/labels";
import type { Werkzeug } from "@/basis/typen";
import { werkzeugSpeichern, type WerkzeugFelder } from "@/store/werkzeuge";

const DIALOG_STATUS = ["verfuegbar", "wartung", "defekt"] as const;
type DialogStatus = (typeof DIALOG_STATUS)[number];

function istDialogStatus(s: string): s is DialogStatus {
  return (DIALOG_STATUS as readonly string[]).includes(s);
}

/** New tool (`werkzeug` null) or editing one; a lent tool's status is not offered. */
export function WerkzeugDialog({
  werkzeug,
  onClose,
}: {
  werkzeug: Werkzeug | null;
  onClose: () => void;
}) {
  const { werte, setzen, feld, fehler, sendet, absenden } = useFormular<WerkzeugFelder>(
    () => ({
      name: werkzeug?.name ?? "",
      inventarnummer: werkzeug?.inventarnummer ?? "",
      kategorie: werkzeug?.kategorie ?? "",
      notiz: werkzeug?.notiz ?? "",
      status: werkzeug && istDialogStatus(werkzeug.status) ? werkzeug.status : "verfuegbar",
    }),
    "werkzeug-",
  );
  const verliehen = werkzeug?.status === "verliehen";

  return (
    <Modal titel={werkzeug ? "Werkzeug bearbeiten" : "Neues Werkzeug"} onClose={onClose}>
      <form
        className="space-y-3"
        onSubmit={absenden((w) => werkzeugSpeichern(werkzeug?.id, w), onClose)}
      >
        {/* No `required`: the browser's bubble would hide the message below. */}
        <TextFeld
          label="Bezeichnung *"
          {...feld("name")}
          placeholder="z. B. Akkuschrauber 18 V"
          autoFokus
        />
        <div className="grid gap-3 sm:grid-cols-2">
          <TextFeld label="Inventarnummer" {...feld("inventarnummer")} placeholder="z. B. WZ-001" />
          <TextFeld
            label="Kategorie"
            {...feld("kategorie")}
            placeholder="z. B. Bohren & Schrauben"
            vorschlaege={{ id: "werkzeug-kategorien", werte: werkzeugKategorien }}
          />
        </div>
        {!verliehen && (
          <Feld label="Status" id="werkzeug-status">
            <select
              id="werkzeug-status"
              className="input"
              value={werte.status}
              onChange={(e) => {
                const status = e.target.value;
                if (istDialogStatus(status)) setzen("status", status);
              }}
            >
              {DIALOG_STATUS.map((s) => (
                <option key={s} value={s}>
                  {werkzeugStatusLabel[s]}
                </option>
              ))}
            </select>
          </Feld>
        )}
        <TextFeld label="Notiz" {...feld("notiz")} />
        {verliehen && (
          <p className="text-sm text-mut">
            Dieses Werkzeug ist gerade an <strong className="text-ink">{werkzeug.anWen}</strong>{" "}
            verliehen. Den Status ändern Sie, indem Sie es zurücknehmen.
          </p>
        )}
        <DialogFuss fehler={fehler} onAbbrechen={onClose} weiter="Speichern" gesperrt={sendet} />
      </form>
    </Modal>
  );
}
