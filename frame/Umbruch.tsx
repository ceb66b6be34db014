import { textStuecke } from "@/basis/umbruch";

/**
 * A text that wraps like German prose: words whole or hyphenated between syllables, while
 * numbers, addresses and other tokens without spaces may break anywhere, where they do not fit
 * on a line of their own.
 */
export function Umbruch({ text }: { text: string }) {
  return (
    <>
      {textStuecke(text).map((s, i) =>
        s.kennung ? (
          <span key={i} className="hyphens-manual wrap-anywhere">
            {s.text}
          </span>
        ) : (
          s.text
        ),
      )}
    </>
  );
}
