import { textStuecke } from "@/basis/umbruch";

/**
 * A text that wraps like German prose: words whole or hyphenated between syllables, while
 * numbers, addresses and other tokens without spaces may break anywhere, so a line before one
 * is filled to its end.
 */
export function Umbruch({ text }: { text: string }) {
  return (
    <>
      {textStuecke(text).map((s, i) =>
        s.kennung ? (
          <span key={i} className="break-all hyphens-manual">
            {s.text}
          </span>
        ) : (
          s.text
        ),
      )}
    </>
  );
}
