import type { ReactNode } from "react";

// The shared layout of the imprint and the privacy page: heading, one card of blocks, a note.

export interface RechtsBlock {
  titel: string;
  inhalt: ReactNode;
  /** General text is muted; the operator's own data is not. */
  allgemein?: boolean;
}

export function RechtsSeite(props: { titel: string; bloecke: RechtsBlock[]; hinweis: ReactNode }) {
  return (
    <div className="flex max-w-2xl flex-col gap-6">
      <h1 className="text-2xl font-bold">{props.titel}</h1>
      <div className="card space-y-4 p-6 text-sm leading-relaxed">
        {props.bloecke.map((b) => (
          <section key={b.titel}>
            <h2 className="mb-1 font-semibold">{b.titel}</h2>
            <p className={b.allgemein ? "text-mut" : undefined}>{b.inhalt}</p>
          </section>
        ))}
      </div>
      <p className="text-xs text-mut">{props.hinweis}</p>
    </div>
  );
}

export function MailLink({ adresse }: { adresse: string }) {
  return (
    <a href={`mailto:${adresse}`} className="text-acc underline">
      {adresse}
    </a>
  );
}
