"use client";
import { X } from "lucide-react";
import type { ReactNode } from "react";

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
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/70 p-4"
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
        className={`card w-full ${breit ? "max-w-2xl" : "max-w-lg"} max-h-[90vh] overflow-y-auto p-5`}
      >
        <div className="mb-4 flex items-center justify-between gap-3">
          <h2 className="text-lg font-semibold">{titel}</h2>
          <button type="button" className="btn-icon" aria-label="Schließen" onClick={onClose}>
            <X size={16} />
          </button>
        </div>
        {children}
      </div>
    </div>
  );
}
