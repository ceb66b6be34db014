import { afterEach, describe, expect, it, vi } from "vitest";
import { konfig } from "@/basis/konfig";
import { syncPost } from "@/sync/posten";

const WEB = konfig.webseiteUrl + "/api/sync";

afterEach(() => {
  vi.unstubAllGlobals();
});

function fetchMit(erste: () => Promise<Response>) {
  const f = vi.fn(async (url: string) =>
    url === "/api/sync" ? erste() : new Response("web", { status: 200 }),
  );
  vi.stubGlobal("fetch", f);
  return f;
}

describe("syncPost", () => {
  it.each([
    ["404", () => Promise.resolve(new Response("", { status: 404 }))],
    ["405", () => Promise.resolve(new Response("", { status: 405 }))],
    ["Netzwerkfehler", () => Promise.reject(new TypeError("Failed to fetch"))],
  ])("geht bei %s der eigenen Adresse zum Webdienst", async (_fall, erste) => {
    const f = fetchMit(erste);
    const antwort = await syncPost({ aktion: "status", email: "a@b.c" });
    expect(await antwort.text()).toBe("web");
    expect(f.mock.calls.map((c) => c[0])).toEqual(["/api/sync", WEB]);
    const init = f.mock.calls[1][1 as never] as RequestInit;
    expect(init.method).toBe("POST");
    expect(JSON.parse(String(init.body))).toEqual({ aktion: "status", email: "a@b.c" });
  });

  it.each([200, 401, 500])("nimmt die Antwort %i der eigenen Adresse", async (status) => {
    const f = fetchMit(() => Promise.resolve(new Response("eigen", { status })));
    const antwort = await syncPost({ aktion: "status" });
    expect(antwort.status).toBe(status);
    expect(f).toHaveBeenCalledTimes(1);
  });

  it("lehnt ab, wenn auch der Webdienst nicht erreichbar ist", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => {
        throw new TypeError("Failed to fetch");
      }),
    );
    await expect(syncPost({ aktion: "status" })).rejects.toThrow("Failed to fetch");
  });
});
