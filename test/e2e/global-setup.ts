// Serves the static export once for all browser tests, the way `make serve` does.
import { existsSync } from "node:fs";
import type { AddressInfo } from "node:net";
import type { TestProject } from "vitest/node";
// @ts-expect-error plain ES module without types
import { serverStarten } from "../../tools/serve.mjs";

declare module "vitest" {
  export interface ProvidedContext {
    basisUrl: string;
  }
}

export default async function setup(project: TestProject) {
  if (!existsSync(".next-export/index.html")) {
    throw new Error("Kein Export gefunden: zuerst `make web` ausführen.");
  }
  const server = await serverStarten(".next-export", 0);
  const { port } = server.address() as AddressInfo;
  project.provide("basisUrl", `http://127.0.0.1:${port}`);
  return () => new Promise<void>((ok) => server.close(() => ok()));
}
