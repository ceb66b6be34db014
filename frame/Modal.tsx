"use client";
import { X } from "lucide-react";
import type { ReactNode } from "react";
import { useSeitenSperre } from "./seitenSperre";

/**
 * A dialog over the page. It is never taller than the window: the title stays at the top, the
 * body scrolls (the wheel stops at its ends instead of moving the page behind), and a
 * `DialogFuss` in it stays at the bottom edge, so its buttons are always in sight.
 */
export function Modal({
  titel,
  onClose,
  children,
  breit = false,
}: {
  titel: string;
  onClose: () => void;
  children: ReactNode;
  breit?: boolean;
}) {
  useSeitenSperre();
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center overscroll-contain bg-black/70 p-4"
      // Only a press that starts on the backdrop closes: a text selection dragged out of the
      // dialog must not.
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label={titel}
        className={`card flex w-full ${breit ? "max-w-2xl" : "max-w-lg"} max-h-full flex-col`}
      >
        <div className="flex shrink-0 items-center justify-between gap-3 px-5 pt-5 pb-4">
          <h2 className="text-lg font-semibold">{titel}</h2>
          <button type="button" className="btn-icon" aria-label="Schließen" onClick={onClose}>
            <X size={16} />
          </button>
        </div>
        <div className="dialog-rumpf min-h-0 overflow-y-auto overscroll-contain px-5 pb-5">
          {children}
        </div>
      </div>
    </div>
  );
}
