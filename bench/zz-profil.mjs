import { exportMitProfil } from "./browser.mjs";
import { buendeln } from "./buendeln.mjs";
const UMFANG = {
  sektionen: 40,
  artikel: 20_000,
  bewegungen: 200_000,
  auftraege: 5_000,
  werkzeuge: 500,
  verleihe: 0,
  inventuren: 0,
  positionen: 0,
  fotos: 0,
};
const skript = await buendeln("./zz-profil-seite.ts");
const { kontext, url, beenden } = await exportMitProfil();
try {
  const seite = await kontext.newPage();
  seite.on("pageerror", (e) => console.error("Seitenfehler:", String(e)));
  seite.on("console", (m) => console.log("konsole", m.text()));
  await seite.goto(url + "/404.html");
  await seite.addScriptTag({ content: skript });
  const t0 = Date.now();
  await seite.evaluate(([n, z]) => window.profil.fuellen(n, z), ["p", UMFANG]);
  console.log("gefüllt", Date.now() - t0);
  console.log("vorbereitet", await seite.evaluate(() => window.profil.vorbereiten("p")));
  for (const art of (process.argv[2] ?? "roh,dexie,roh,dexie").split(","))
    console.log(
      art,
      await seite.evaluate(
        (a) => (a === "roh" ? window.profil.roh(false) : window.profil.dexie()),
        art,
      ),
    );
} finally {
  await beenden();
}
