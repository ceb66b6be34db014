// Browser tests never reach the AI vendor: its API host is answered by the stand-in on
// 127.0.0.1, and every other request that would leave the machine is aborted.
import type { BrowserContext } from "playwright-core";
import { afterAll, beforeAll, beforeEach } from "vitest";
import { CORS, fakeAnbieterStarten, type FakeAnbieter } from "../fake-anbieter";

export const ANBIETER_HOST = "api.anthropic.com";

/** Routes the vendor's host to `fake`; returns the addresses that were blocked. */
export async function anbieterUmleiten(
  kontext: BrowserContext,
  fake: FakeAnbieter,
): Promise<string[]> {
  const blockiert: string[] = [];
  await kontext.route("**/*", async (route) => {
    const anfrage = route.request();
    const url = new URL(anfrage.url());
    if (url.hostname === "127.0.0.1") return route.continue();
    if (url.hostname !== ANBIETER_HOST) {
      blockiert.push(url.href);
      return route.abort();
    }
    if (anfrage.method() === "OPTIONS") return route.fulfill({ status: 204, headers: CORS });
    // A held answer may take longer than the default 30 s of a routed fetch.
    const antwort = await route.fetch({ url: fake.url + url.pathname + url.search, timeout: 0 });
    return route.fulfill({ response: antwort, headers: { ...antwort.headers(), ...CORS } });
  });
  return blockiert;
}

/** The vendor stand-in for all tests of a file, with no queued answers or requests at each test. */
export function fakeAnbieterFuerDatei(): () => FakeAnbieter {
  let fake: FakeAnbieter | undefined;
  beforeAll(async () => {
    fake = await fakeAnbieterStarten();
  });
  afterAll(async () => {
    await fake?.schliessen();
  });
  beforeEach(() => {
    fake?.zuruecksetzen();
  });
  return () => {
    if (!fake) throw new Error("Der Ersatz des Anbieters läuft noch nicht.");
    return fake;
  };
}
