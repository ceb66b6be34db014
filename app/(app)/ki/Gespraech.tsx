import { FileDown, Wrench } from "lucide-react";
import type { KiInhaltsBlock, KiNachricht } from "@/ai/anfrage";
import { IconKnopf } from "@/frame/IconKnopf";
import { linkTeile } from "./links";

export const PDF_TITEL = "Antwort als PDF sichern (öffnen, herunterladen, drucken)";

/** An answer text with its addresses as links; React renders every piece as text. */
export function AntwortText({ text }: { text: string }) {
  return (
    <>
      {linkTeile(text).map((t, i) => {
        if (t.art === "text") return t.text;
        if (t.art === "mail") {
          return (
            <a key={i} href={t.adresse} className="font-medium text-acc underline">
              ✉ Bestell-E-Mail öffnen
            </a>
          );
        }
        return (
          <a
            key={i}
            href={t.adresse}
            target="_blank"
            rel="noopener noreferrer"
            className="text-acc underline"
          >
            {t.adresse}
          </a>
        );
      })}
    </>
  );
}

function Bloecke({
  bloecke,
  alsPdf,
}: {
  bloecke: KiInhaltsBlock[];
  alsPdf: (text: string) => void;
}) {
  return bloecke.map((b, i) => {
    if (b.type === "tool_use") {
      return (
        <div key={i} className="flex">
          <span className="chip cursor-default text-xs">
            <Wrench size={12} aria-hidden="true" /> {String(b.name)}
          </span>
        </div>
      );
    }
    if (b.type !== "text" || typeof b.text !== "string" || b.text === "") return null;
    const text = b.text;
    return (
      <div key={i} className="flex items-start gap-2">
        <div className="max-w-[80%] whitespace-pre-wrap rounded-xl border border-line bg-bg2 px-3 py-2 text-sm">
          <AntwortText text={text} />
        </div>
        <IconKnopf titel={PDF_TITEL} onClick={() => alsPdf(text)}>
          <FileDown size={16} aria-hidden="true" />
        </IconKnopf>
      </div>
    );
  });
}

/** The conversation: the user's texts on the right, tool pills and answers on the left. */
export function Gespraech({
  nachrichten,
  alsPdf,
}: {
  nachrichten: readonly KiNachricht[];
  alsPdf: (text: string) => void;
}) {
  return nachrichten.map((n, i) => {
    if (n.role === "user") {
      // Tool results are not shown.
      if (typeof n.content !== "string") return null;
      return (
        <div key={i} className="flex justify-end">
          <div className="max-w-[80%] whitespace-pre-wrap rounded-xl bg-acc/15 px-3 py-2 text-sm">
            {n.content}
          </div>
        </div>
      );
    }
    const bloecke = typeof n.content === "string" ? [{ type: "text", text: n.content }] : n.content;
    return (
      <div key={i} className="space-y-2">
        <Bloecke bloecke={bloecke} alsPdf={alsPdf} />
      </div>
    );
  });
}
