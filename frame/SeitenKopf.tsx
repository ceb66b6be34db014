import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

/** The head of a page: its title (with an icon if given), a line below it and the page's buttons. */
export function SeitenKopf({
  titel,
  icon: Icon,
  text,
  children,
}: {
  titel: string;
  icon?: LucideIcon;
  text: ReactNode;
  children?: ReactNode;
}) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-3">
      <div>
        {Icon ? (
          <h1 className="flex items-center gap-2 text-2xl font-bold">
            <Icon size={24} className="text-acc" aria-hidden="true" />
            {titel}
          </h1>
        ) : (
          <h1 className="text-2xl font-bold">{titel}</h1>
        )}
        <p className="mt-1 text-sm text-mut">{text}</p>
      </div>
      {children}
    </div>
  );
}
