import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

// Road tests in the desktop program: one program under WebDriver per file, one file at a time.
export default defineConfig({
  resolve: { alias: { "@": fileURLToPath(new URL(".", import.meta.url)) } },
  test: {
    // NORVELTA_DESKTOP_BENCH=1: the benchmark of `make bench` instead of the road tests.
    include: process.env.NORVELTA_DESKTOP_BENCH
      ? ["bench/desktop.bench.ts", "bench/lange-jobs.bench.ts"]
      : ["test/desktop/**/*.test.ts"],
    environment: "node",
    pool: "forks",
    fileParallelism: false,
    // Sized for the program's start and page loads on a busy machine; speed is measured in
    // `make bench`.
    expect: { poll: { timeout: 30_000 } },
    testTimeout: 240_000,
    hookTimeout: 240_000,
    env: { TZ: "Europe/Berlin" },
  },
});
