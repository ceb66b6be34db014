#!/usr/bin/env node
// Adds up the test runners' reports into one closing line.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

const ordner = process.argv[2] ?? "test-results";
let bestanden = 0;
let fehlgeschlagen = 0;
let uebersprungen = 0;

for (const name of ["unit.json", "e2e.json", "desktop.json"]) {
  const pfad = join(ordner, name);
  if (!existsSync(pfad)) continue;
  const bericht = JSON.parse(readFileSync(pfad, "utf8"));
  bestanden += bericht.numPassedTests ?? 0;
  fehlgeschlagen += bericht.numFailedTests ?? 0;
  uebersprungen += (bericht.numPendingTests ?? 0) + (bericht.numTodoTests ?? 0);
}

const junit = join(ordner, "shell.xml");
if (existsSync(junit)) {
  const xml = readFileSync(junit, "utf8");
  for (const fall of xml.matchAll(/<testcase\b[^>]*?(\/>|>([\s\S]*?)<\/testcase>)/g)) {
    const inhalt = fall[2] ?? "";
    if (/<failure\b|<error\b/.test(inhalt)) fehlgeschlagen += 1;
    else if (/<skipped\b/.test(inhalt) || /status="notrun"|status="disabled"/.test(fall[0]))
      uebersprungen += 1;
    else bestanden += 1;
  }
}

console.log(`Gesamt: ${bestanden} passed, ${fehlgeschlagen} failed, ${uebersprungen} skipped`);
process.exit(fehlgeschlagen > 0 ? 1 : 0);
