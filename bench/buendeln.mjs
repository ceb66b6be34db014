// Bundles a bench entry (real store code, real Dexie) into one script for a served page.
import { fileURLToPath } from "node:url";
import { build } from "vite";

const wurzel = fileURLToPath(new URL("..", import.meta.url));

/** `umgebung`: build configuration values (NORVELTA_…) the bundle sees, as the export's build would. */
export async function buendeln(eintrag, umgebung = {}) {
  const ergebnis = await build({
    root: wurzel,
    logLevel: "silent",
    configFile: false,
    resolve: { alias: { "@": wurzel.replace(/\/$/, "") } },
    define: { "process.env": JSON.stringify(umgebung) },
    build: {
      write: false,
      minify: true,
      lib: {
        entry: fileURLToPath(new URL(eintrag, import.meta.url)),
        formats: ["iife"],
        name: "bench",
      },
    },
  });
  const ausgabe = Array.isArray(ergebnis) ? ergebnis[0] : ergebnis;
  return ausgabe.output[0].code;
}
