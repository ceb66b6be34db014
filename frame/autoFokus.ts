"use client";
// Focus that a page or dialog gives on its own never takes a place the user has chosen. A page
// that appears before its scripts have run can be typed into at once; when React then mounts or
// hydrates it, an unguarded autofocus moved the caret out of that field mid-word.
import { type RefCallback, useCallback } from "react";
import { istHydriert } from "./bereit";

const KEINE_TEXTEINGABE = new Set([
  "button",
  "checkbox",
  "color",
  "file",
  "hidden",
  "image",
  "radio",
  "range",
  "reset",
  "submit",
]);

/** Whether `el` is a place the user types or chooses in: a field or a list, not a button or a box. */
export function istEingabefeld(el: Element | null): boolean {
  if (!el) return false;
  if (el.tagName === "TEXTAREA" || el.tagName === "SELECT") return true;
  if (el.tagName === "INPUT") return !KEINE_TEXTEINGABE.has((el as HTMLInputElement).type);
  return el.matches('[contenteditable]:not([contenteditable="false"])');
}

// The time of the page's last input event; read when a delayed or hydrating autofocus decides.
let letzteEingabe = -Infinity;
if (typeof document !== "undefined") {
  document.addEventListener(
    "input",
    () => {
      letzteEingabe = performance.now();
    },
    true,
  );
}

/** Text typed into `feld` before the page's scripts ran, or null: a value the page never set. */
export function vorabGetippt(feld: HTMLInputElement | HTMLTextAreaElement): string | null {
  return istEingabefeld(feld) && feld.value !== feld.defaultValue ? feld.value : null;
}

function getipptSeit(doc: Document, seit: number): boolean {
  if (letzteEingabe >= seit) return true;
  // Keys typed before the scripts ran left no event behind, only text the page did not send.
  if (seit > 0) return false;
  return Array.from(doc.querySelectorAll<HTMLInputElement>("input, textarea")).some(
    (f) => vorabGetippt(f) !== null,
  );
}

/**
 * Whether an autofocus may move the focus to `ziel`, which appeared at `seit` (performance.now();
 * 0 for a page still being hydrated, which was on the screen since it loaded). Not when the user
 * has typed since, and not out of another field, unless that field now lies behind the modal
 * dialog `ziel` belongs to: what is typed there must reach the dialog, not a hidden field.
 */
export function darfFokussieren(ziel: HTMLElement, seit: number): boolean {
  const doc = ziel.ownerDocument;
  const aktiv = doc.activeElement;
  if (aktiv === ziel) return true;
  if (getipptSeit(doc, seit)) return false;
  if (!istEingabefeld(aktiv)) return true;
  const dialog = ziel.closest('[aria-modal="true"]');
  return dialog !== null && !dialog.contains(aktiv);
}

/** Focuses `ziel` when `darfFokussieren` allows it. */
export function sanftFokussieren(ziel: HTMLElement | null, seit: number): void {
  if (ziel && darfFokussieren(ziel, seit)) ziel.focus();
}

/** When an element that mounts now appeared: now, or at page load while the page hydrates. */
export function erscheinungsZeit(): number {
  return istHydriert() ? performance.now() : 0;
}

/**
 * In place of React's `autoFocus`: a ref that focuses its element when it mounts, unless the
 * user has already chosen a field or typed (see `darfFokussieren`).
 */
export function useAutoFokus<T extends HTMLElement>(an = true): RefCallback<T> {
  return useCallback(
    (el: T | null) => {
      if (an && el) sanftFokussieren(el, erscheinungsZeit());
    },
    [an],
  );
}

/**
 * Takes text typed before the page's scripts ran into the page's state, one setter per field id:
 * until then it sits only in the fields, and the first render after hydration would empty them.
 */
export function vorabEingabenUebernehmen(
  doc: Document,
  setzer: Record<string, (text: string) => void>,
): void {
  for (const [id, setzen] of Object.entries(setzer)) {
    const feld = doc.getElementById(id);
    const text =
      feld instanceof doc.defaultView!.HTMLInputElement ||
      feld instanceof doc.defaultView!.HTMLTextAreaElement
        ? vorabGetippt(feld)
        : null;
    if (text !== null) setzen(text);
  }
}
