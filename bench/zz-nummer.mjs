import { exportImBrowser } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
const skript = await buendeln("./zz-nummer-seite.ts");
const { browser, url, beenden } = await exportImBrowser();
try {
  const seite = await browser.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/404.html");
  await seite.evaluate(() => {
    window.process = { env: { NODE_ENV: "production" } };
  });
  await seite.addScriptTag({ content: skript });
  console.log(JSON.stringify(await seite.evaluate(() => window.nummerBench.messen(5000))));
} finally {
  await beenden();
}
