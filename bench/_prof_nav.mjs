import { exportImBrowser, messKontext } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
import { groesse } from "./groessen.mjs";
const Z = groesse();
const { browser, url, beenden } = await exportImBrowser();
try {
  const kontext = await messKontext(browser, url);
  await kontext.addInitScript(() => {
    window.process = { env: { NODE_ENV: "production" } };
    const log = (window.__log = []);
    const t = () => Math.round(performance.now());
    for (const [K, name] of [[IDBIndex, "idx"], [IDBObjectStore, "store"]]) {
      for (const m of ["getAll", "getAllKeys", "count", "get", "openCursor", "openKeyCursor"]) {
        const orig = K.prototype[m];
        K.prototype[m] = function (...a) {
          const q = orig.apply(this, a);
          const s = (this.objectStore ? this.objectStore.name + "." + this.name : this.name) + " " + m;
          const t0 = t();
          q.addEventListener("success", () => { const n = Array.isArray(q.result) ? q.result.length : ""; if (t() - t0 > 15 || n > 1000) log.push(`${t0}-${t()} ${s} ${n}`); });
          return q;
        };
      }
    }
    const mo = new MutationObserver(() => {
      const kpi = [...document.querySelectorAll("a.card")].some((a) => a.textContent?.startsWith("Artikel"));
      if (kpi && !window.__kpi) { window.__kpi = t(); log.push(`${t()} KPI im DOM`); }
      if (!window.__empf && document.body.innerText.includes("Ihr KI-Lagerleiter empfiehlt")) { window.__empf = t(); log.push(`${t()} EMPF im DOM`); }
    });
    document.addEventListener("DOMContentLoaded", () => mo.observe(document.body, { subtree: true, childList: true, characterData: true }));
  });
  const skript = await buendeln("./dashboard-seite.ts");
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  await seite.goto(url + "/impressum");
  await seite.addScriptTag({ content: skript });
  await seite.evaluate((z) => window.benchDashboard.fuellen(z), Z);
  for (let r = 0; r < 3; r++) {
    await seite.goto(url + "/dashboard");
    await seite.getByText("Ihr KI-Lagerleiter empfiehlt").waitFor({ timeout: 60_000 });
    await seite.waitForTimeout(1500);
    console.log("---", (await seite.evaluate(() => window.__log)).join("\n"));
  }
} finally { await beenden(); }
