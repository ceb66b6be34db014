"use client";

/** A row of chips of which exactly one is chosen, as the status filters of the lists use it. */
export function FilterChips<T extends string>({
  werte,
  gewaehlt,
  text,
  onWahl,
}: {
  werte: readonly T[];
  gewaehlt: T;
  text: (wert: T) => string;
  onWahl: (wert: T) => void;
}) {
  return (
    <>
      {werte.map((w) => (
        <button
          key={w}
          type="button"
          className={`chip ${gewaehlt === w ? "chip-on" : ""}`}
          aria-pressed={gewaehlt === w}
          onClick={() => onWahl(w)}
        >
          {text(w)}
        </button>
      ))}
    </>
  );
}
