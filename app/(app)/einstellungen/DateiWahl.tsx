import type { Ref } from "react";

/**
 * A hidden file chooser that hands on the first picked file. The input is reset before the file
 * is handled, so the same file can be picked again.
 */
export function DateiWahl({
  ref,
  accept,
  label,
  onDatei,
}: {
  ref: Ref<HTMLInputElement>;
  accept: string;
  label: string;
  onDatei: (datei: File) => void;
}) {
  return (
    <input
      ref={ref}
      type="file"
      accept={accept}
      className="hidden"
      aria-label={label}
      onChange={(e) => {
        const datei = e.target.files?.[0];
        e.target.value = "";
        if (datei) onDatei(datei);
      }}
    />
  );
}
