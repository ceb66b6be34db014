// The harness itself: a program that takes no automation ends the start with a clear message
// inside its limit, and leaves no process behind.
import { readdirSync, readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { programmStarten, type Umgebung, umgebungAnlegen } from "./programm";

let umgebung: Umgebung;
beforeAll(async () => {
  umgebung = await umgebungAnlegen();
});
afterAll(async () => {
  await umgebung?.entfernen();
});

/** Processes started with this environment's HOME (driver, program, WebKit's helpers). */
function prozesseMitHome(home: string): number[] {
  return readdirSync("/proc")
    .filter((d) => /^\d+$/.test(d))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/environ`, "utf8")
          .split("\0")
          .includes("HOME=" + home);
      } catch {
        return false;
      }
    })
    .map(Number);
}

describe("Sitzungsstart", () => {
  it("meldet ein Programm ohne --automation nach dem Zeitlimit klar, statt zu hängen", async () => {
    await expect(programmStarten(umgebung, { argumente: [], zeitlimitMs: 8000 })).rejects.toThrow(
      /startete nicht binnen 8 s\. .*--automation/,
    );
    expect(prozesseMitHome(umgebung.home)).toEqual([]);
  });
});
