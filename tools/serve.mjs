#!/usr/bin/env node
// Serves the static export on 127.0.0.1 and resolves paths the way the desktop shell does:
// query ignored, one trailing "/" dropped, "/x" → "/x", "/x.html", "/x/index.html",
// unknown "/api/…" → 404, any other unknown path → the home page.
// With `--webseite` it answers like the website's host instead: every unknown path gets the
// framework's not-found page "/404.html" with status 404.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, resolve, sep } from "node:path";

const TYPEN = {
  ".html": "text/html; charset=utf-8",
  ".txt": "text/plain; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/vnd.microsoft.icon",
  ".xml": "text/xml",
  ".webmanifest": "application/manifest+json",
  ".woff2": "font/woff2",
};

async function istDatei(p) {
  try {
    return (await stat(p)).isFile();
  } catch {
    return false;
  }
}

export function pfadNormalisieren(url) {
  let p = url.split(/[?#]/, 1)[0];
  if (p.endsWith("/")) p = p.slice(0, -1);
  try {
    p = decodeURIComponent(p);
  } catch {
    // Leave undecodable sequences as they are; they simply find no file.
  }
  if (!p) return "index.html";
  return p.startsWith("/") ? p.slice(1) : p;
}

/** The file for a request path, or null when the path names none. */
export async function dateiFinden(wurzel, url) {
  const pfad = pfadNormalisieren(url);
  for (const kandidat of [pfad, pfad + ".html", pfad + "/index.html"]) {
    const voll = resolve(wurzel, kandidat);
    if (!voll.startsWith(wurzel + sep)) continue;
    if (await istDatei(voll)) return voll;
  }
  return null;
}

/** The answer to a path that names no file: the shell shows the home page, a web host 404. */
function ohneDatei(wurzel, url, modus) {
  if (modus === "webseite") return { datei: join(wurzel, "404.html"), status: 404 };
  if (pfadNormalisieren(url).startsWith("api/")) return null;
  return { datei: join(wurzel, "index.html"), status: 200 };
}

/**
 * `modus`: "shell" (default) or "webseite". `api`, when given, may take a request under "/api/"
 * (it returns whether it answered), as a service of the page's own origin would.
 */
export function serverStarten(
  verzeichnis,
  port = 0,
  host = "127.0.0.1",
  modus = "shell",
  { api } = {},
) {
  const wurzel = resolve(verzeichnis);
  const server = createServer(async (req, res) => {
    try {
      const url = req.url ?? "/";
      if (api && pfadNormalisieren(url).startsWith("api/") && (await api(req, res))) return;
      const gefunden = await dateiFinden(wurzel, url);
      const antwort = gefunden ? { datei: gefunden, status: 200 } : ohneDatei(wurzel, url, modus);
      if (!antwort) {
        res.writeHead(404, { "Access-Control-Allow-Origin": "*" });
        res.end();
        return;
      }
      const { datei, status } = antwort;
      const body = await readFile(datei);
      res.writeHead(status, {
        "Content-Type": TYPEN[extname(datei)] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (fehler) {
      res.writeHead(500, { "Content-Type": "text/plain; charset=utf-8" });
      res.end(String(fehler));
    }
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const argumente = process.argv.slice(2);
  const modus = argumente.includes("--webseite") ? "webseite" : "shell";
  const [verzeichnis = ".next-export", port = process.env.PORT ?? "3000"] = argumente.filter(
    (a) => a !== "--webseite",
  );
  const server = await serverStarten(verzeichnis, Number(port), "127.0.0.1", modus);
  const { port: echt } = server.address();
  const start = modus === "webseite" ? "/" : "/dashboard";
  console.log(
    `Norvelta läuft auf http://127.0.0.1:${echt}${start} (${modus === "webseite" ? "Website" : "wie im Desktopprogramm"})`,
  );
}
