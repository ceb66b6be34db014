// @vitest-environment jsdom
// The conflict banner and its timer over a stand-in sync step: what each outcome shows, a choice
// running beside the ticks, and a cleanup that leaves no timer or listener behind.
import { act, StrictMode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SyncErgebnis } from "@/sync/abgleich";

const schritt = vi.hoisted(() => ({
  ausfuehren: vi.fn<() => Promise<SyncErgebnis>>(),
  loesen: vi.fn<(wahl: string) => Promise<SyncErgebnis>>(),
}));

vi.mock("@/sync/abgleich", () => ({
  syncAusfuehren: schritt.ausfuehren,
  syncKonfliktLoesen: schritt.loesen,
}));

const { SyncKonfliktBanner } = await import("@/app/(app)/SyncKonfliktBanner");

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const KONFLIKT: SyncErgebnis = { art: "konflikt", cloudStand: "2026-12-15T08:05:00.000Z" };
const NICHTS: SyncErgebnis = { art: "ok", getan: "nichts" };

let behaelter: HTMLDivElement;
let wurzel: Root;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  schritt.ausfuehren.mockReset();
  schritt.loesen.mockReset();
  behaelter = document.createElement("div");
  document.body.append(behaelter);
  wurzel = createRoot(behaelter);
  Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
});

afterEach(async () => {
  await act(async () => wurzel.unmount());
  behaelter.remove();
  vi.useRealTimers();
});

const text = () => behaelter.textContent ?? "";
const knopf = (name: string) =>
  [...behaelter.querySelectorAll("button")].find((b) => b.textContent?.includes(name)) as
    HTMLButtonElement | undefined;

async function tick(ergebnis: SyncErgebnis | Error): Promise<void> {
  if (ergebnis instanceof Error) schritt.ausfuehren.mockRejectedValueOnce(ergebnis);
  else schritt.ausfuehren.mockResolvedValueOnce(ergebnis);
  await act(async () => document.dispatchEvent(new Event("visibilitychange")));
}

async function anzeigen(): Promise<void> {
  schritt.ausfuehren.mockResolvedValueOnce(KONFLIKT);
  await act(async () => wurzel.render(<SyncKonfliktBanner />));
}

describe("SyncKonfliktBanner", () => {
  it("shows a conflict in local time; failing ticks and other outcomes leave it, ok hides it", async () => {
    const warnung = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await anzeigen();
    expect(text()).toContain("Cloud-Abgleich: Welcher Stand soll gelten?");
    expect(text()).toContain(
      "Auf einem anderen Gerät wurde 15.12.2026, 09:05 gespeichert – und auch hier gibt es neue " +
        "Änderungen. Bitte wählen (der jeweils andere Stand wird überschrieben):",
    );
    for (const e of [
      new Error("offline"),
      { art: "aus" },
      { art: "fehler", grund: "Fehler 503" },
      { art: "nicht-eingerichtet" },
    ] as const) {
      await tick(e as SyncErgebnis | Error);
      expect(text()).toContain("09:05");
    }
    expect(warnung).toHaveBeenCalledTimes(1);
    await tick({ art: "konflikt", cloudStand: "2026-12-15T10:30:00.000Z" });
    expect(text()).toContain("15.12.2026, 11:30");
    await tick(NICHTS);
    expect(text()).toBe("");
  });

  it("a running choice decides, not a tick's nothing; a failure keeps the banner with its reason", async () => {
    await anzeigen();
    let fertig!: (e: SyncErgebnis) => void;
    schritt.loesen.mockReturnValueOnce(new Promise((ok) => (fertig = ok)));
    await act(async () => knopf("Meinen Stand hochladen")?.click());
    expect(schritt.loesen).toHaveBeenCalledWith("lokal");
    expect(knopf("Cloud-Stand übernehmen")?.disabled).toBe(true);
    expect(behaelter.querySelectorAll(".animate-spin")).toHaveLength(2);
    await tick(NICHTS);
    expect(text()).toContain("Cloud-Abgleich");
    await act(async () => fertig({ art: "fehler", grund: "Zugang verweigert." }));
    expect(text()).toContain("Fehlgeschlagen: Zugang verweigert.");
    expect(knopf("Cloud-Stand übernehmen")?.disabled).toBe(false);

    schritt.loesen.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    await act(async () => knopf("Cloud-Stand übernehmen")?.click());
    expect(schritt.loesen).toHaveBeenLastCalledWith("cloud");
    expect(text()).toContain("Fehlgeschlagen: Failed to fetch");

    schritt.loesen.mockResolvedValueOnce({ art: "ok", getan: "geladen" });
    await act(async () => knopf("Cloud-Stand übernehmen")?.click());
    expect(text()).toBe("");
  });

  it("ticks at once, every 45 seconds and when shown again, not while hidden; removal stops all", async () => {
    schritt.ausfuehren.mockResolvedValue(NICHTS);
    await act(async () =>
      wurzel.render(
        <StrictMode>
          <SyncKonfliktBanner />
        </StrictMode>,
      ),
    );
    // StrictMode mounts twice: one tick per mounting, but one timer and one listener remain.
    expect(schritt.ausfuehren).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTime(45_000));
    expect(schritt.ausfuehren).toHaveBeenCalledTimes(3);
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(schritt.ausfuehren).toHaveBeenCalledTimes(4);
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(schritt.ausfuehren).toHaveBeenCalledTimes(4);

    await act(async () => wurzel.unmount());
    wurzel = createRoot(behaelter);
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    await act(async () => vi.advanceTimersByTime(90_000));
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(schritt.ausfuehren).toHaveBeenCalledTimes(4);
  });
});
