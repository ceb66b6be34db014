import { Search } from "lucide-react";
import type { InputHTMLAttributes } from "react";

/** A text field with the search icon in front; `className` goes to the surrounding box. */
export function SuchFeld({ className = "", ...eingabe }: InputHTMLAttributes<HTMLInputElement>) {
  return (
    <div className={`relative ${className}`.trim()}>
      <Search
        size={16}
        className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-mut"
        aria-hidden="true"
      />
      <input className="input pl-9" {...eingabe} />
    </div>
  );
}
