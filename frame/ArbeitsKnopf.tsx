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
  return (
    <button
      type="button"
      className={className}
      disabled={arbeitet || disabled}
      aria-busy={arbeitet}
      onClick={onClick}
    >
      {arbeitet ? (
        <>
          <LoaderCircle size={15} className="animate-spin" aria-hidden="true" /> {arbeitsText}
        </>
      ) : (
        <>
          {icon} {children}
        </>
      )}
    </button>
  );
}
