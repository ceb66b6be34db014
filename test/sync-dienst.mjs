#!/usr/bin/env node
// The tests' own cloud sync service on 127.0.0.1: one copy per e-mail and token, times from its
// own clock, CORS for pages of any origin (the desktop's custom scheme included). It also takes
// requests sent to it as a proxy (absolute URLs), which is how the desktop window reaches it.
// Switches: "503", a refusal, a body that is not JSON, and holding answers back until released.
// Run directly, it prints its port and serves until stdin closes; GET /zaehler reports.
import { Buffer } from "node:buffer";
import { createServer } from "node:http";

const CORS = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "POST, GET, OPTIONS",
  "Access-Control-Allow-Headers": "content-type",
  // No caching of preflights, so each one is counted.
  "Access-Control-Max-Age": "0",
};

/**
 * @typedef {"normal" | "503" | "ablehnen" | "kaputt"} DienstModus
 * @typedef {{ daten: string, aktualisiert: string, groesse: number }} Kopie
 * @typedef {{ aktion: string, email: string, token: string, roh: string, origin: string }} Anfrage
 */

/** Starts the service; `port` 0 picks a free one. */
export function syncDienstStarten(port = 0) {
  /** @type {Map<string, Kopie>} */
  const kopien = new Map();
  /** @type {Anfrage[]} */
  const anfragen = [];
  let vorab = 0;
  /** @type {DienstModus} */
  let modus = "normal";
  /** @type {Promise<void> | null} */
  let halt = null;
  /** @type {string | null} */
  let haltAktion = null;
  let letzteZeit = 0;
  /** @type {((a: Anfrage) => void)[]} */
  let beobachter = [];

  const schluessel = (email, token) => `${email}\u0000${token}`;

  // Strictly increasing, so two uploads in one millisecond still compare in order.
  function zeit() {
    const t = Math.max(Date.now(), letzteZeit + 1);
    letzteZeit = t;
    return new Date(t).toISOString();
  }

  function json(res, status, wert) {
    res.writeHead(status, { ...CORS, "Content-Type": "application/json" });
    res.end(JSON.stringify(wert));
  }

  function lesen(req) {
    return new Promise((ok, fehler) => {
      const teile = [];
      req.on("data", (t) => teile.push(t));
      req.on("end", () => ok(Buffer.concat(teile).toString("utf8")));
      req.on("error", fehler);
    });
  }

  const server = createServer(async (req, res) => {
    const pfad = new URL(req.url ?? "/", "http://dienst").pathname;
    if (req.method === "OPTIONS") {
      vorab += 1;
      res.writeHead(204, CORS);
      res.end();
      return;
    }
    if (req.method === "GET" && pfad === "/zaehler") {
      json(res, 200, { vorab, anfragen: anfragen.map(({ roh: _roh, ...a }) => a) });
      return;
    }
    if (req.method !== "POST" || pfad !== "/api/sync") {
      json(res, 404, { fehler: "Nicht gefunden" });
      return;
    }
    const roh = await lesen(req);
    let body;
    try {
      body = JSON.parse(roh);
    } catch {
      json(res, 400, { fehler: "Kein JSON" });
      return;
    }
    const anfrage = {
      aktion: String(body.aktion),
      email: String(body.email),
      token: String(body.token),
      roh,
      origin: String(req.headers.origin ?? ""),
    };
    anfragen.push(anfrage);
    beobachter.forEach((b) => b(anfrage));
    if (halt && (!haltAktion || haltAktion === anfrage.aktion)) await halt;
    if (modus === "503") {
      res.writeHead(503, { ...CORS, "Content-Type": "text/html" });
      res.end("<html><body>Wartung</body></html>");
      return;
    }
    if (modus === "ablehnen") {
      json(res, 403, { fehler: "Zugang verweigert." });
      return;
    }
    if (modus === "kaputt") {
      res.writeHead(200, { ...CORS, "Content-Type": "text/html" });
      res.end("<html>kein JSON</html>");
      return;
    }
    const k = schluessel(anfrage.email, anfrage.token);
    const kopie = kopien.get(k);
    switch (anfrage.aktion) {
      case "status":
        json(res, 200, {
          vorhanden: Boolean(kopie),
          aktualisiert: kopie?.aktualisiert ?? null,
          groesse: kopie?.groesse ?? 0,
        });
        return;
      case "sichern": {
        const neu = {
          daten: String(body.daten),
          aktualisiert: zeit(),
          groesse: Buffer.byteLength(String(body.daten)),
        };
        kopien.set(k, neu);
        json(res, 200, { ok: true, aktualisiert: neu.aktualisiert });
        return;
      }
      case "laden":
        if (kopie) json(res, 200, { daten: kopie.daten, aktualisiert: kopie.aktualisiert });
        else json(res, 404, { fehler: "Keine Sicherung in der Cloud." });
        return;
      case "token_wechseln":
        if (kopie) {
          kopien.delete(k);
          kopien.set(schluessel(anfrage.email, String(body.neuerToken)), kopie);
        }
        json(res, 200, { ok: true });
        return;
      default:
        json(res, 400, { fehler: "Unbekannte Aktion" });
    }
  });

  return new Promise((ok) =>
    server.listen(port, "127.0.0.1", () => {
      const wirklich = /** @type {import("node:net").AddressInfo} */ (server.address()).port;
      ok({
        port: wirklich,
        url: `http://127.0.0.1:${wirklich}`,
        /** Every request taken, oldest first. */
        anfragen,
        /** Number of CORS preflights answered. */
        vorab: () => vorab,
        zaehlen: (aktion) => anfragen.filter((a) => !aktion || a.aktion === aktion).length,
        /** @param {DienstModus} m */
        modusSetzen(m) {
          modus = m;
        },
        /** Holds answers (to `aktion` only, when given) back until the returned function is called. */
        aufhalten(aktion = null) {
          haltAktion = aktion;
          let freigeben = () => {};
          halt = new Promise((weiter) => {
            freigeben = () => {
              halt = null;
              weiter();
            };
          });
          return freigeben;
        },
        /** Resolves with the next request of `aktion` once it has arrived. */
        naechste(aktion) {
          return new Promise((ok) => {
            const b = (a) => {
              if (a.aktion !== aktion) return;
              beobachter = beobachter.filter((x) => x !== b);
              ok(a);
            };
            beobachter.push(b);
          });
        },
        kopie: (email, token) => kopien.get(schluessel(email, token)) ?? null,
        kopieSetzen(email, token, daten) {
          const neu = { daten, aktualisiert: zeit(), groesse: Buffer.byteLength(daten) };
          kopien.set(schluessel(email, token), neu);
          return neu;
        },
        zuruecksetzen() {
          kopien.clear();
          anfragen.length = 0;
          vorab = 0;
          modus = "normal";
          halt = null;
        },
        beenden: () => new Promise((fertig) => server.close(() => fertig(undefined))),
      });
    }),
  );
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dienst = await syncDienstStarten(Number(process.argv[2] ?? 0));
  process.stdout.write(`${dienst.port}\n`);
  process.stdin.resume();
  process.stdin.on("end", () => dienst.beenden().then(() => process.exit(0)));
}
