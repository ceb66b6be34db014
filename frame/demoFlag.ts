// The demo flag of the device, apart from the demo fill: the demo entry page needs only this
// and so loads no database code.
import { SPEICHER } from "@/basis/kennungen";

export const DEMO_KEY = SPEICHER.demo;

export function istDemo(): boolean {
  try {
    return localStorage.getItem(DEMO_KEY) === "1";
  } catch {
    return false;
  }
}

export function demoStarten(): void {
  localStorage.setItem(DEMO_KEY, "1");
}

export function demoBeenden(): void {
  localStorage.removeItem(DEMO_KEY);
}
