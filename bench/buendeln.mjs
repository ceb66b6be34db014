// Bundles a bench entry (real store code, real Dexie) into one script for a served page. Files the
// bundle loads at run time (a worker's script) travel inside it and load from Blob URLs.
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
    // The base of a worker's address; the address itself is a Blob URL (below).
    define: { "process.env": JSON.stringify(umgebung), "import.meta.url": "location.href" },
    experimental: {
      renderBuiltUrl: (datei) => ({ runtime: `__benchDatei(${JSON.stringify(datei)})` }),
    },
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
  const [haupt, ...weitere] = ausgabe.output;
  const dateien = Object.fromEntries(
    weitere.map((d) => [d.fileName, d.type === "chunk" ? d.code : String(d.source)]),
  );
  const laden =
    `var __benchDatei=(()=>{const d=${JSON.stringify(dateien)},u={};` +
    `return n=>u[n]??=URL.createObjectURL(new Blob([d[n]],{type:"text/javascript"}))})();`;
  return laden + haupt.code;
}
