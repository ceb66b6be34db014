import { useId, type ReactNode } from "react";

/** One card of the settings page: a region named by its heading, so each card is found by name. */
export function Karte({
  titel,
  rechts,
  gefahr = false,
  children,
}: {
  titel: string;
  /** Shown at the right of the heading row. */
  rechts?: ReactNode;
  gefahr?: boolean;
  children: ReactNode;
}) {
  const id = useId();
  return (
    <section className={`card p-5 ${gefahr ? "border-bad/50" : ""}`} aria-labelledby={id}>
      <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
        <h2 id={id} className={`text-lg font-semibold ${gefahr ? "text-bad" : ""}`}>
          {titel}
        </h2>
        {rechts}
      </div>
      {children}
    </section>
  );
}
