// Screen probe for the long-jobs bench (never shipped): clicks a spot of the X display with a
// real X event and times until the pixels of a rectangle there change, as a person sees it.
//   bild_probe fenster
//       where the largest mapped top-level window lies on the root window (the program's, on a
//       display of its own without a window manager): fenster_x, fenster_y, fenster_w, fenster_h
//   bild_probe klick X Y W H [TIMEOUT_MS]
//       X Y W H: the rectangle in root-window pixels; the click goes to its middle.
// The pointer rests on the spot first and the rectangle is taken once it holds still, so a hover
// fade is not counted as the answer. Prints key=value lines: bild_ms (-1 when nothing changed
// in time) and geaendert (pixels that differed in that first changed picture).
// With BILD_PROBE_PPM=prefix set, writes the picture before and the first changed one as PPM.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Rechteck {
  int x, y;
  unsigned w, h;
};

// XDestroyImage is a macro, so it cannot be the deleter itself.
struct BildWeg {
  void operator()(XImage* b) const { XDestroyImage(b); }
};

std::vector<unsigned long> aufnehmen(Display* d, const Rechteck& r) {
  const std::unique_ptr<XImage, BildWeg> bild(
      XGetImage(d, DefaultRootWindow(d), r.x, r.y, r.w, r.h, AllPlanes, ZPixmap));
  std::vector<unsigned long> px;
  if (!bild) return px;
  px.reserve(static_cast<size_t>(r.w) * r.h);
  for (unsigned j = 0; j < r.h; j++)
    for (unsigned i = 0; i < r.w; i++) px.push_back(XGetPixel(bild.get(), static_cast<int>(i), static_cast<int>(j)));
  return px;
}

size_t unterschied(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  size_t n = 0;
  for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
  return n;
}

void ppm(const std::string& pfad, const Rechteck& r, const std::vector<unsigned long>& px) {
  FILE* f = std::fopen(pfad.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%u %u\n255\n", r.w, r.h);
  for (const unsigned long p : px) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

double ms_seit(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int klick(Display* d, const Rechteck& r, double frist_ms) {
  const int mx = r.x + static_cast<int>(r.w / 2);
  const int my = r.y + static_cast<int>(r.h / 2);
  XTestFakeMotionEvent(d, DefaultScreen(d), mx, my, CurrentTime);
  XSync(d, False);
  // Still for 300 ms: the hover state is painted and its fade has ended.
  auto vorher = aufnehmen(d, r);
  auto ruhig_seit = Clock::now();
  const auto anfang = Clock::now();
  while (ms_seit(ruhig_seit) < 300 && ms_seit(anfang) < 5000) {
    usleep(20000);
    auto jetzt = aufnehmen(d, r);
    if (unterschied(jetzt, vorher) != 0) {
      vorher = std::move(jetzt);
      ruhig_seit = Clock::now();
    }
  }
  const auto geklickt = Clock::now();
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
  double bild_ms = -1;
  size_t geaendert = 0;
  std::vector<unsigned long> danach;
  while (ms_seit(geklickt) < frist_ms) {
    // Polling without a pause would take a core from the program it watches.
    usleep(1000);
    danach = aufnehmen(d, r);
    geaendert = unterschied(danach, vorher);
    // A few pixels can flicker with the text caret or antialiasing; a new label changes many.
    if (geaendert * 50 >= vorher.size()) {
      bild_ms = ms_seit(geklickt);
      break;
    }
  }
  if (const char* prefix = std::getenv("BILD_PROBE_PPM")) {
    ppm(std::string(prefix) + "-vorher.ppm", r, vorher);
    ppm(std::string(prefix) + "-danach.ppm", r, danach);
  }
  std::printf("bild_ms=%.1f\ngeaendert=%zu\n", bild_ms, bild_ms < 0 ? size_t{0} : geaendert);
  return 0;
}

int fenster(Display* d) {
  Window wurzel = 0, eltern = 0;
  Window* kinder = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &wurzel, &eltern, &kinder, &n)) return 1;
  XWindowAttributes bestes{};
  long flaeche = 0;
  for (unsigned i = 0; i < n; i++) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, kinder[i], &a) || a.map_state != IsViewable) continue;
    if (static_cast<long>(a.width) * a.height > flaeche) {
      flaeche = static_cast<long>(a.width) * a.height;
      bestes = a;
    }
  }
  if (kinder) XFree(kinder);
  if (flaeche == 0) return 1;
  std::printf("fenster_x=%d\nfenster_y=%d\nfenster_w=%d\nfenster_h=%d\n", bestes.x, bestes.y, bestes.width,
              bestes.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string art = argc > 1 ? argv[1] : "";
  if (art != "fenster" && !(art == "klick" && argc >= 6)) {
    std::fprintf(stderr, "usage: %s fenster | klick X Y W H [TIMEOUT_MS]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  if (art == "fenster") {
    const int rc = fenster(d);
    XCloseDisplay(d);
    return rc;
  }
  int ereignis = 0, fehler = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &ereignis, &fehler, &major, &minor)) {
    std::fprintf(stderr, "the X server has no XTEST\n");
    return 1;
  }
  const Rechteck r{std::atoi(argv[2]), std::atoi(argv[3]), static_cast<unsigned>(std::atoi(argv[4])),
                   static_cast<unsigned>(std::atoi(argv[5]))};
  const int rc = klick(d, r, argc > 6 ? std::atof(argv[6]) : 5000);
  XCloseDisplay(d);
  return rc;
}
