// A stand-in for the AI vendor's Messages API (and for a page's own "/api/ai") on 127.0.0.1:
// answers are scripted per path, requests are recorded. Error answers tell the client library
// not to retry, so a scripted failure is one request.
import { createServer, type IncomingHttpHeaders } from "node:http";
import type { AddressInfo } from "node:net";

export interface FakeAnfrage {
  pfad: string;
  kopf: IncomingHttpHeaders;
  /** The parsed JSON body, or the raw text when it is none. */
  body: unknown;
}

export interface FakeAntwort {
  status?: number;
  /** JSON-serialised unless it is a text. */
  body: unknown;
  /** Held back until this settles, so a test can look at the page while a request is open. */
  warten?: Promise<unknown>;
}

export type FakeSchritt = FakeAntwort | ((anfrage: FakeAnfrage) => FakeAntwort);

export interface FakeAnbieter {
  url: string;
  anfragen: FakeAnfrage[];
  /** Queues answers for requests to `pfad` ("/v1/messages" or "/api/ai"), one each. */
  skript(pfad: string, ...schritte: FakeSchritt[]): void;
  zuruecksetzen(): void;
  schliessen(): Promise<void>;
}

export const CORS = {
  "access-control-allow-origin": "*",
  "access-control-allow-headers": "*",
  "access-control-allow-methods": "POST, OPTIONS",
  "access-control-expose-headers": "*",
};

export async function fakeAnbieterStarten(): Promise<FakeAnbieter> {
  const anfragen: FakeAnfrage[] = [];
  const skripte = new Map<string, FakeSchritt[]>();
  const server = createServer((req, res) => {
    const teile: Buffer[] = [];
    req.on("data", (t: Buffer) => teile.push(t));
    req.on("end", () => {
      void (async () => {
        if (req.method === "OPTIONS") {
          res.writeHead(204, CORS);
          res.end();
          return;
        }
        const pfad = (req.url ?? "/").split("?")[0];
        const text = Buffer.concat(teile).toString("utf8");
        let body: unknown = text;
        try {
          body = JSON.parse(text);
        } catch {
          // Kept as text.
        }
        const anfrage = { pfad, kopf: req.headers, body };
        anfragen.push(anfrage);
        const schritt = skripte.get(pfad)?.shift() ?? {
          status: 500,
          body: { type: "error", error: { type: "api_error", message: "Kein Skript für " + pfad } },
        };
        const antwort = typeof schritt === "function" ? schritt(anfrage) : schritt;
        await antwort.warten;
        const status = antwort.status ?? 200;
        res.writeHead(status, {
          ...CORS,
          "content-type": typeof antwort.body === "string" ? "text/plain" : "application/json",
          ...(status >= 400 ? { "x-should-retry": "false" } : {}),
        });
        res.end(typeof antwort.body === "string" ? antwort.body : JSON.stringify(antwort.body));
      })();
    });
  });
  await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    anfragen,
    skript(pfad, ...schritte) {
      skripte.set(pfad, [...(skripte.get(pfad) ?? []), ...schritte]);
    },
    zuruecksetzen() {
      anfragen.length = 0;
      skripte.clear();
    },
    schliessen: () =>
      new Promise<void>((ok) => {
        server.closeAllConnections();
        server.close(() => ok());
      }),
  };
}

/** A message record of the vendor with these content blocks. */
export function nachricht(content: unknown[], stop_reason = "end_turn"): FakeAntwort {
  return {
    body: {
      id: "msg_fake",
      type: "message",
      role: "assistant",
      model: "claude-opus-4-8",
      content,
      stop_reason,
      stop_sequence: null,
      usage: { input_tokens: 1, output_tokens: 1 },
    },
  };
}

export const textBlock = (text: string) => ({ type: "text", text, citations: null });

export const toolAufruf = (id: string, name: string, input: unknown) => ({
  type: "tool_use",
  id,
  name,
  input,
});

/** A vendor error answer. */
export function fehler(status: number, typ: string, meldung: string): FakeAntwort {
  return { status, body: { type: "error", error: { type: typ, message: meldung } } };
}
