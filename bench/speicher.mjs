// Memory of the browser this benchmark launched: the proportional set size (PSS) of every process
// below this Node process, sampled from /proc while a step runs. PSS counts shared pages once.
import { readdirSync, readFileSync } from "node:fs";
import { clearInterval, setInterval } from "node:timers";

function eltern() {
  const karte = new Map();
  for (const eintrag of readdirSync("/proc")) {
    if (!/^\d+$/.test(eintrag)) continue;
    try {
      const stat = readFileSync(`/proc/${eintrag}/stat`, "utf8");
      const felder = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      karte.set(Number(eintrag), Number(felder[1]));
    } catch {
      // The process ended between the listing and the read.
    }
  }
  return karte;
}

function nachkommen(wurzel) {
  const karte = eltern();
  const alle = [];
  const offen = [wurzel];
  while (offen.length) {
    const p = offen.pop();
    for (const [kind, vater] of karte) {
      if (vater === p) {
        alle.push(kind);
        offen.push(kind);
      }
    }
  }
  return alle;
}

function pss(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const treffer = /^Pss:\s+(\d+) kB/m.exec(text);
    return treffer ? Number(treffer[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

/** The browser's memory now, in bytes. */
export function browserSpeicher() {
  return nachkommen(process.pid).reduce((s, p) => s + pss(p), 0);
}

/** Runs `schritt` and gives its result with the highest memory seen meanwhile. */
export async function mitSpitze(schritt, takt = 100) {
  let spitze = browserSpeicher();
  const uhr = setInterval(() => {
    spitze = Math.max(spitze, browserSpeicher());
  }, takt);
  try {
    const ergebnis = await schritt();
    spitze = Math.max(spitze, browserSpeicher());
    return { ergebnis, spitze };
  } finally {
    clearInterval(uhr);
  }
}

export const mb = (b) => `${(b / 1048576).toFixed(0)} MB`;

/**
 * The memory of the page's own process (a Chromium renderer, WebKit's web process): the largest
 * PSS among this process's descendants whose command line holds `muster`.
 */
export function seitenProzessSpeicher(muster) {
  let groesste = 0;
  for (const pid of nachkommen(process.pid)) {
    let befehl = "";
    try {
      befehl = readFileSync(`/proc/${pid}/cmdline`, "utf8");
    } catch {
      continue;
    }
    if (befehl.includes(muster)) groesste = Math.max(groesste, pss(pid));
  }
  return groesste;
}
