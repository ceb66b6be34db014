// Body of an async function, run again after every page load in the desktop window until it
// answers "bereit": demo mode with its sample data, then a plan of 100 shelves, then "/lagerplan".
// With `globalThis.demoPlan` set, the sample data's own plan stays (its critical shelves pulse).
/* global location, indexedDB, setTimeout */
const REGALE = globalThis.demoPlan ? 1 : 100;
const warte = (ms) => new Promise((ok) => setTimeout(ok, ms));
if (location.pathname.startsWith("/lagerplan")) {
  for (let i = 0; i < 600; i++) {
    if (document.querySelectorAll('[title$="Zugriffe (60 Tage)"]').length >= REGALE)
      return "bereit";
    await warte(100);
  }
  const gezeigt = document.querySelectorAll('[title$="Zugriffe (60 Tage)"]').length;
  return `keine 3D-Halle mit ${REGALE} Regal(en) (${gezeigt} gezeigt)`;
}
const oeffnen = () =>
  new Promise((ok, nein) => {
    const a = indexedDB.open("norvelta-demo");
    a.onsuccess = () => ok(a.result);
    a.onerror = () => nein(a.error);
  });
// Into demo mode as a user goes: "/demo" turns it on and loads the dashboard anew. Setting the
// flag here instead would let this page, which keeps the database it opened at its start, begin
// the demo fill there should it draw again before it is left.
if (localStorage.getItem("norvelta.demo") !== "1") {
  location.assign("/demo.html");
  return "weiter";
}
for (let i = 0; !document.body.innerText.includes("Demo-Modus"); i++) {
  if (i > 50) {
    location.assign("/dashboard.html");
    return "weiter";
  }
  await warte(100);
}
// The demo banner fills the database; lending records are its last step. Leaving the page
// before the fill ended would leave its transaction in the way of the next page's reads.
for (let i = 0; ; i++) {
  const d = (await indexedDB.databases()).find((x) => x.name === "norvelta-demo");
  if (d && d.version >= 80) {
    const db = await oeffnen();
    const verleihe = await new Promise((ok) => {
      const c = db.transaction("verleihe").objectStore("verleihe").count();
      c.onsuccess = () => ok(c.result);
    });
    db.close();
    if (verleihe >= 3) break;
  }
  if (i > 2000) return "keine Beispieldaten";
  await warte(100);
}
if (globalThis.demoPlan) {
  location.assign("/lagerplan.html");
  return "weiter";
}
// 2 x 1 shelves over the grid, the gate in the bottom row: the layout of the browser benchmark.
const regale = Array.from({ length: REGALE }, (_, i) => ({
  id: "b" + i,
  name: "Regal " + i + ".",
  x: (i * 2) % 22,
  y: Math.floor(i / 11) % 12,
  w: 2,
  h: 1,
}));
const text = JSON.stringify({ version: 2, sektionen: {}, regale, tor: { x: 10, y: 11 } });
const db = await oeffnen();
await new Promise((ok, nein) => {
  const tx = db.transaction("meta", "readwrite");
  tx.objectStore("meta").put({ key: "lagerplan", wert: text });
  tx.oncomplete = ok;
  tx.onerror = () => nein(tx.error);
});
db.close();
location.assign("/lagerplan.html");
return "weiter";
