// Serves the tests' export once for all browser tests, the way `make serve` does. Its cloud copy
// goes to http://sync.localhost, which never leaves the machine.
import { existsSync } from "node:fs";
import type { AddressInfo } from "node:net";
import type { TestProject } from "vitest/node";
// @ts-expect-error plain ES module without types
import { serverStarten } from "../../tools/serve.mjs";

export const TEST_EXPORT = ".next-export-test";

declare module "vitest" {
  export interface ProvidedContext {
    basisUrl: string;
  }
}

export default async function setup(project: TestProject) {
  if (!existsSync(`${TEST_EXPORT}/index.html`)) {
    throw new Error("Kein Test-Export gefunden: zuerst `make test-web` ausführen.");
  }
  const server = await serverStarten(TEST_EXPORT, 0);
  const { port } = server.address() as AddressInfo;
  project.provide("basisUrl", `http://127.0.0.1:${port}`);
  return () => new Promise<void>((ok) => server.close(() => ok()));
}
