import type { ReactNode } from "react";

/** Square icon button whose title is also its accessible name. */
export function IconKnopf({
  titel,
  onClick,
  children,
  className = "",
}: {
  titel: string;
  onClick: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <button
      type="button"
      className={`btn-icon ${className}`.trim()}
      title={titel}
      aria-label={titel}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
