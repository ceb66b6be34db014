// One model request on one of two roads: the page's own service "/api/ai", or, where the origin
// has none (the desktop window answers 404), the vendor's API called from the page with the
// user's own key. The key goes nowhere else and never into an error text.
import type Anthropic from "@anthropic-ai/sdk";
import { AppFehler, FEHLER_TEXTE } from "@/basis/fehler";
import { SPEICHER } from "@/basis/kennungen";
import { kiTools } from "./tools";

/** Local-storage key of the user's own key for the vendor's API. */
export const kiSchluesselKey = SPEICHER.kiSchluessel;

/** One content block as the vendor sends it; blocks are kept and sent back unchanged. */
export interface KiInhaltsBlock {
  type: string;
  [feld: string]: unknown;
}

export interface KiToolAufruf extends KiInhaltsBlock {
  type: "tool_use";
  id: string;
  name: string;
  input: unknown;
}

export interface KiToolErgebnis extends KiInhaltsBlock {
  type: "tool_result";
  tool_use_id: string;
  content: string;
}

export interface KiNachricht {
  role: "user" | "assistant";
  /** A text the user typed, or content blocks (answers, tool results). */
  content: string | KiInhaltsBlock[];
}

/** The body of a request to "/api/ai": nothing but messages and instructions. */
export interface KiAnfrageInhalt {
  messages: KiNachricht[];
  system: string;
}

/** The vendor's message record, of which the loop reads `content` and `stop_reason`. */
export interface KiAntwort {
  content: KiInhaltsBlock[];
  stop_reason: string | null;
  [feld: string]: unknown;
}

export const KI_MODELL = "claude-opus-4-8";
export const KI_MAX_TOKENS = 10000;

export const KEIN_SCHLUESSEL = FEHLER_TEXTE.kiKeinSchluessel;
export const SCHLUESSEL_UNGUELTIG = FEHLER_TEXTE.kiSchluesselUngueltig;
export const RATE_LIMIT = FEHLER_TEXTE.kiRateLimit;
export const ZIEL_UNSICHER = FEHLER_TEXTE.kiZielUnsicher;

type ClientModul = typeof import("@anthropic-ai/sdk");

let clientModul: Promise<ClientModul> | undefined;

/** The vendor's client library, loaded on the first direct request (a failed load is retried). */
function clientLaden(): Promise<ClientModul> {
  clientModul ??= import("@anthropic-ai/sdk").catch((e: unknown) => {
    clientModul = undefined;
    throw e;
  });
  return clientModul;
}

/** Whether the key may be sent to `adresse`: https, or plain http on this machine's loopback. */
export function sicheresZiel(adresse: string): boolean {
  let url: URL;
  try {
    url = new URL(adresse);
  } catch {
    return false;
  }
  if (url.protocol === "https:") return true;
  return url.protocol === "http:" && ["127.0.0.1", "localhost", "[::1]"].includes(url.hostname);
}

/** The answer of the own service, or null when the origin has none (no answer, 404, 405). */
async function eigenerDienst(
  inhalt: KiAnfrageInhalt,
  apiKey: string | null,
): Promise<Response | null> {
  const kopf: Record<string, string> = { "content-type": "application/json" };
  if (apiKey) kopf["x-user-key"] = apiKey;
  let antwort: Response;
  try {
    antwort = await fetch(new URL("/api/ai", globalThis.location?.href), {
      method: "POST",
      headers: kopf,
      body: JSON.stringify(inhalt),
    });
  } catch {
    return null;
  }
  return antwort.status === 404 || antwort.status === 405 ? null : antwort;
}

async function dienstAntwort(antwort: Response): Promise<KiAntwort> {
  const text = await antwort.text();
  if (antwort.ok) return JSON.parse(text) as KiAntwort;
  let fehler: unknown;
  try {
    fehler = (JSON.parse(text) as { error?: unknown } | null)?.error;
  } catch {
    // A body that is no JSON names no error.
  }
  throw new Error(
    typeof fehler === "string" && fehler !== "" ? fehler : `API-Fehler (${antwort.status})`,
  );
}

async function direkt(inhalt: KiAnfrageInhalt, apiKey: string): Promise<KiAntwort> {
  const sdk = await clientLaden();
  const client = new sdk.default({ apiKey, dangerouslyAllowBrowser: true });
  if (!sicheresZiel(client.baseURL)) throw new AppFehler("kiZielUnsicher");
  try {
    const antwort = await client.messages.create({
      model: KI_MODELL,
      max_tokens: KI_MAX_TOKENS,
      thinking: { type: "adaptive" },
      system: inhalt.system,
      tools: kiTools as unknown as Anthropic.Tool[],
      messages: inhalt.messages as unknown as Anthropic.MessageParam[],
    });
    return antwort as unknown as KiAntwort;
  } catch (e) {
    if (e instanceof sdk.AuthenticationError) throw new AppFehler("kiSchluesselUngueltig");
    if (e instanceof sdk.RateLimitError) throw new AppFehler("kiRateLimit");
    throw e;
  }
}

/** `e` as it is, or a plain error with every occurrence of the key blanked out of its text. */
function ohneSchluessel(e: unknown, apiKey: string | null): unknown {
  if (!apiKey) return e;
  const text = e instanceof Error ? e.message : String(e);
  return text.includes(apiKey) ? new Error(text.replaceAll(apiKey, "…")) : e;
}

/**
 * One model request with the messages and instructions. Fails with a German text, with the
 * service's own error text, or with "no-key" when the vendor must be asked directly and no key
 * is given.
 */
export async function kiAnfrage(
  nachrichten: KiNachricht[],
  system: string,
  apiKey: string | null,
): Promise<KiAntwort> {
  const inhalt: KiAnfrageInhalt = { messages: nachrichten, system };
  try {
    const dienst = await eigenerDienst(inhalt, apiKey);
    if (dienst) return await dienstAntwort(dienst);
    if (!apiKey) throw new AppFehler("kiKeinSchluessel");
    return await direkt(inhalt, apiKey);
  } catch (e) {
    throw ohneSchluessel(e, apiKey);
  }
}

/** One small request; any answer counts as a working connection. */
export async function testeKiVerbindung(apiKey: string | null): Promise<void> {
  await kiAnfrage(
    [{ role: "user", content: "Antworte nur mit: OK" }],
    "Du bist ein Verbindungstest. Antworte ausschließlich mit OK.",
    apiKey,
  );
}
