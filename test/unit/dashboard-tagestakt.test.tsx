// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, expect, it, vi } from "vitest";
import { useTagesTakt } from "@/app/(app)/dashboard/tagesTakt";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => vi.useRealTimers());

it("zählt weiter um lokale Mitternacht und beim Wiederauftauchen des Fensters", async () => {
  vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"] });
  vi.setSystemTime(new Date("2026-03-28T23:59:00+01:00"));
  const werte: number[] = [];
  function Probe() {
    werte.push(useTagesTakt());
    return null;
  }
  const wurzel = createRoot(document.createElement("div"));
  await act(async () => wurzel.render(<Probe />));
  expect(werte.at(-1)).toBe(0);

  await act(async () => vi.advanceTimersByTime(59_000));
  expect(werte.at(-1)).toBe(0);
  await act(async () => vi.advanceTimersByTime(1_001));
  expect(werte.at(-1)).toBe(1);
  // The next midnight lies 23 hours later: the clocks go forward that night.
  await act(async () => vi.advanceTimersByTime(23 * 3_600_000 - 10));
  expect(werte.at(-1)).toBe(1);
  await act(async () => vi.advanceTimersByTime(20));
  expect(werte.at(-1)).toBe(2);

  Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
  await act(async () => document.dispatchEvent(new Event("visibilitychange")));
  expect(werte.at(-1)).toBe(3);
  Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
  await act(async () => document.dispatchEvent(new Event("visibilitychange")));
  expect(werte.at(-1)).toBe(3);
  await act(async () => wurzel.unmount());
});
