// The served export and a Chromium for the benchmarks, the way the browser tests get them.
import { chromiumStarten } from "../tools/chromium.mjs";
import { serverStarten } from "../tools/serve.mjs";

/** Serves `.next-export` on a free loopback port; `beenden` closes the browser and the server. */
export async function exportImBrowser() {
  const server = await serverStarten(".next-export", 0);
  const url = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromiumStarten();
  const beenden = async () => {
    await browser.close();
    server.close();
  };
  return { browser, url, beenden };
}
