// Body of an async function, run again after every page load in the desktop window until it
// answers "bereit": demo mode with its sample data, then a plan of 100 shelves, then "/lagerplan".
/* global location, indexedDB, setTimeout */
const REGALE = 100;
if (localStorage.getItem("norvelta.demo") !== "1") {
  localStorage.setItem("norvelta.demo", "1");
  location.assign("/dashboard.html");
  return "weiter";
}
if (location.pathname.startsWith("/lagerplan")) {
  for (let i = 0; i < 600; i++) {
    if (document.querySelectorAll('[title$="Zugriffe (60 Tage)"]').length >= REGALE)
      return "bereit";
    await new Promise((ok) => setTimeout(ok, 100));
  }
  return "keine 3D-Halle mit " + REGALE + " Regalen";
}
const oeffnen = () =>
  new Promise((ok, nein) => {
    const a = indexedDB.open("norvelta-demo");
    a.onsuccess = () => ok(a.result);
    a.onerror = () => nein(a.error);
  });
// The demo banner fills the database; the plan is among its last steps.
for (let i = 0; ; i++) {
  const d = (await indexedDB.databases()).find((x) => x.name === "norvelta-demo");
  if (d && d.version >= 80) {
    const db = await oeffnen();
    const plan = await new Promise((ok) => {
      const g = db.transaction("meta").objectStore("meta").get("lagerplan");
      g.onsuccess = () => ok(g.result);
    });
    db.close();
    if (plan) break;
  }
  if (i > 2000) return "keine Beispieldaten";
  await new Promise((ok) => setTimeout(ok, 100));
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
