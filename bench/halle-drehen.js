// Body of an async function run inside "/lagerplan" with the 3D hall shown, in Chromium and in
// the desktop window alike: turns the hall by dragging for 3 seconds (or `globalThis.drehDauerMs`),
// one pointer move a frame, and answers the frames per second as JSON text.
/* global performance, requestAnimationFrame, PointerEvent */
const buehne = [...document.querySelectorAll("div")].find((d) => d.style.perspective);
if (!buehne) return JSON.stringify({ fehler: "keine 3D-Halle" });
const boden = buehne.firstElementChild;
buehne.scrollIntoView({ block: "center" });
// The pointer of these events is not a real one and cannot be captured.
buehne.setPointerCapture = () => {};
const bild = () => new Promise((ok) => requestAnimationFrame(ok));

// Software GL compiles its shaders first: wait until ten frames come within half a second.
const warteBis = performance.now() + 60_000;
for (;;) {
  const t = performance.now();
  for (let i = 0; i < 10; i++) await bild();
  if (performance.now() - t < 500 || performance.now() > warteBis) break;
}

const r = buehne.getBoundingClientRect();
const y = r.y + r.height / 2;
const zeiger = (typ, x) =>
  new PointerEvent(typ, {
    bubbles: true,
    cancelable: true,
    pointerId: 1,
    pointerType: "mouse",
    isPrimary: true,
    clientX: x,
    clientY: y,
    button: 0,
    buttons: typ === "pointerup" ? 0 : 1,
  });
let x = r.x + r.width / 2;
const vorher = boden.style.transform;
buehne.dispatchEvent(zeiger("pointerdown", x));
let bilder = 0;
let laengstes = 0;
const start = performance.now();
let letztes = start;
const dauerMs = globalThis.drehDauerMs ?? 3000;
while (performance.now() - start < dauerMs) {
  const t = await bild();
  laengstes = Math.max(laengstes, t - letztes);
  letztes = t;
  bilder += 1;
  x += 6;
  buehne.dispatchEvent(zeiger("pointermove", x));
}
const dauer = performance.now() - start;
const gedreht = boden.style.transform !== vorher;
buehne.dispatchEvent(zeiger("pointerup", x));
return JSON.stringify({
  fps: bilder / (dauer / 1000),
  laengstesBildMs: laengstes,
  regale: document.querySelectorAll('[title$="Zugriffe (60 Tage)"]').length,
  gedreht,
});
