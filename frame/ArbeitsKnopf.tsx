import { LoaderCircle } from "lucide-react";
import type { ReactNode } from "react";

/**
 * The button of a long job: while it works, disabled, with a spinner and `arbeitsText` in place
 * of its icon and label.
 */
export function ArbeitsKnopf({
  arbeitet,
  arbeitsText,
  icon,
  children,
  onClick,
  className = "btn",
  disabled = false,
}: {
  arbeitet: boolean;
  arbeitsText: string;
  icon: ReactNode;
  children: ReactNode;
  onClick: () => void;
  className?: string;
  disabled?: boolean;
}) {
  // Both labels share one grid cell and the hidden one keeps its room: the button is as wide as
  // the wider of them in either state, so nothing beside it moves when the job starts or ends.
  // A hidden label has no part in the button's name.
  const label = "col-start-1 row-start-1 inline-flex items-center gap-2";
  return (
    <button
      type="button"
      className={className}
      disabled={arbeitet || disabled}
      aria-busy={arbeitet}
      onClick={onClick}
    >
      <span className="grid justify-items-center">
        <span className={`${label} ${arbeitet ? "invisible" : ""}`}>
          {icon} {children}
        </span>
        <span className={`${label} ${arbeitet ? "" : "invisible"}`}>
          {/* Spinning only when shown: an idle page has nothing to paint. */}
          <LoaderCircle
            size={15}
            className={arbeitet ? "animate-spin" : ""}
            aria-hidden="true"
          />{" "}
          {arbeitsText}
        </span>
      </span>
    </button>
  );
}
