"use client";
import { Search } from "lucide-react";
import type { InputHTMLAttributes, ReactNode } from "react";
import { useAutoFokus } from "./autoFokus";

/** A labelled form field around whatever input `children` holds (its id is `id`). */
export function Feld({ label, id, children }: { label: string; id: string; children: ReactNode }) {
  return (
    <div>
      <label className="label" htmlFor={id}>
        {label}
      </label>
      {children}
    </div>
  );
}

/** A text input with its label; `zahl` asks for the decimal keypad, `vorschlaege` offers a list. */
export function TextFeld({
  label,
  id,
  wert,
  onWert,
  zahl = false,
  typ = "text",
  vorschlaege,
  className = "input",
  placeholder,
  autoFokus = false,
}: {
  label: string;
  id: string;
  wert: string;
  onWert: (wert: string) => void;
  zahl?: boolean;
  /** The input type, for example "email" to let the browser check the address's form. */
  typ?: string;
  vorschlaege?: { id: string; werte: readonly string[] };
  className?: string;
  placeholder?: string;
  /** Focuses the field when it appears, unless the user is already typing elsewhere. */
  autoFokus?: boolean;
}) {
  const fokus = useAutoFokus<HTMLInputElement>(autoFokus);
  return (
    <Feld label={label} id={id}>
      <input
        id={id}
        type={typ}
        className={className}
        inputMode={zahl ? "decimal" : undefined}
        placeholder={placeholder}
        list={vorschlaege?.id}
        ref={fokus}
        value={wert}
        onChange={(e) => onWert(e.target.value)}
      />
      {vorschlaege && (
        <datalist id={vorschlaege.id}>
          {vorschlaege.werte.map((w, i) => (
            <option key={i} value={w} />
          ))}
        </datalist>
      )}
    </Feld>
  );
}

/** A search input with the magnifier inside; `className` places the wrapper. */
export function SuchFeld({
  className = "",
  autoFokus = false,
  ...eingabe
}: { className?: string; autoFokus?: boolean } & Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "autoFocus"
>) {
  const fokus = useAutoFokus<HTMLInputElement>(autoFokus);
  return (
    <div className={`relative ${className}`.trim()}>
      <Search
        size={16}
        className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-mut"
        aria-hidden="true"
      />
      <input ref={fokus} className="input pl-9" type="search" {...eingabe} />
    </div>
  );
}

/**
 * The foot of a dialog form: the error line, "Abbrechen" and the primary button. Without
 * `onWeiter` the primary button submits the surrounding form. In a `Modal` whose body scrolls it
 * stays at the bottom edge, in the card's colour, over the fields passing under it.
 */
export function DialogFuss({
  fehler,
  onAbbrechen,
  weiter,
  onWeiter,
  gesperrt = false,
}: {
  fehler: string | null;
  onAbbrechen: () => void;
  weiter: ReactNode;
  onWeiter?: () => void;
  gesperrt?: boolean;
}) {
  return (
    <div className="sticky bottom-0 z-10 -mb-5 space-y-3 bg-bg1 pt-2 pb-5">
      {fehler && (
        <p role="alert" className="text-sm text-bad">
          {fehler}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <button type="button" className="btn" onClick={onAbbrechen}>
          Abbrechen
        </button>
        <button
          type={onWeiter ? "button" : "submit"}
          className="btn btn-acc"
          disabled={gesperrt}
          onClick={onWeiter}
        >
          {weiter}
        </button>
      </div>
    </div>
  );
}
