// The real web export inside the shell: the start page loads, an in-app link
// changes the route without a full page load, and the plan's 3D hall is drawn.
#include <cstdio>
#include <optional>
#include <sstream>

#include "harness.hh"

namespace norvelta::testing {
namespace {

constexpr int kSkip = 77;

using Export = ShellFixture;

TEST_F(Export, DashboardLoadsAndInAppLinkNavigatesWithoutFullLoad) {
  EXPECT_TRUE(g_str_has_prefix(webkit_web_view_get_uri(view()), "norvelta://localhost/"));
  int load_starts = 0;
  g_signal_connect(view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* starts) {
                     if (event == WEBKIT_LOAD_STARTED) ++*starts;
                   }),
                   &load_starts);
  ASSERT_TRUE(spin_until([&] { return js("return document.readyState") == "\"complete\""; }, 20000));
  spin_for(1500);  // hydration and the route guard settle
  EXPECT_EQ(js(R"(
    return [document.querySelectorAll('script[src]').length > 0, document.body.innerText.trim().length > 0];
  )"),
            "[true,true]")
      << "the page did not render";

  // Links whose route the export holds; others fall back to a full load by design.
  const auto candidates = js(R"(
    const here = location.pathname.replace(/\.html$/, '');
    return [...document.querySelectorAll('a[href^="/"]')]
      .filter(a => !a.hasAttribute('download') && !a.target)
      .map(a => new URL(a.href).pathname.replace(/\/$/, '') || '/index')
      .filter(p => p !== here).join('|');
  )");
  std::string target;
  std::istringstream lines(candidates.substr(1, candidates.size() - 2));
  for (std::string path; std::getline(lines, path, '|') && target.empty();) {
    if (assets::embedded_asset_table().find(path + ".txt")) target = path;
  }
  if (target.empty()) GTEST_SKIP() << "the page shows no in-app link to another exported route yet";
  const auto before = js("window.__shellMarker = 1; return location.pathname");
  load_starts = 0;
  js("const t = '" + target +
     "'; [...document.querySelectorAll('a[href^=\"/\"]')]"
     ".find(a => (new URL(a.href).pathname.replace(/\\/$/, '') || '/index') === t).click()");
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") != before; }, 20000))
      << "stayed on " << before << " after clicking " << target;
  spin_for(500);
  std::printf("in-app link %s: %s -> %s\n", target.c_str(), before.c_str(), js("return location.pathname").c_str());
  EXPECT_EQ(js("return window.__shellMarker"), "1") << "the page was loaded anew";
  EXPECT_EQ(load_starts, 0);
}

struct Rgb {
  int r, g, b;
};

// One pixel of the web view as the window shows it on screen, in the view's CSS pixels.
std::optional<Rgb> on_screen(WebKitWebView* view, double x, double y) {
  GtkWidget* widget = GTK_WIDGET(view);
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int ox = 0, oy = 0;
  if (!gtk_widget_translate_coordinates(widget, top, 0, 0, &ox, &oy)) return std::nullopt;
  const int px = static_cast<int>(x) + ox, py = static_cast<int>(y) + oy;
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(top), px, py, 1, 1);
  if (!shot) return std::nullopt;
  const guchar* p = gdk_pixbuf_get_pixels(shot);
  const Rgb rgb{p[0], p[1], p[2]};
  g_object_unref(shot);
  return rgb;
}

// The shelf's front face, standing along its bottom edge, laid out once no camera transition
// runs and two frames leave it where it is (frames are slow with software GL).
constexpr char kFrontFaceSettled[] = R"(
  const face = () => document.querySelector('[title^="Werkstatt · Schrank D1 ·"]').firstElementChild;
  const box = () => {
    const r = face().getBoundingClientRect();
    return [r.x, r.y, r.width, r.height].map(Math.round);
  };
  const frame = () => new Promise(ok => requestAnimationFrame(() => ok()));
  let last = JSON.stringify(box());
  for (;;) {
    await frame();
    await frame();
    const now = JSON.stringify(box());
    const turning = document.getAnimations().some(a => a instanceof CSSTransition && a.playState === 'running');
    if (now === last && !turning) return box();
    last = now;
  }
)";

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

Box parse_box(const std::string& json) {
  Box b;
  std::sscanf(json.c_str(), "[%d,%d,%d,%d]", &b.x, &b.y, &b.w, &b.h);
  return b;
}

using PlanHall = ShellFixture;

// CSS 3D needs WebKit's accelerated compositing: without it the standing faces of the shelves
// are flattened into the floor and drawn nowhere, though the page lays them out all the same.
TEST_F(PlanHall, ShelvesStandUpOnScreenAndTheCameraPresetsMoveThem) {
  js("localStorage.setItem('norvelta.demo', '1'); location.assign('/dashboard.html')");
  ASSERT_TRUE(wait_loaded(view()));
  // The demo banner fills the database, lending records last; a page left during the fill would
  // leave its transaction in the way of the next page's reads.
  ASSERT_TRUE(spin_until(
      [&] {
        return js(R"(
          const d = (await indexedDB.databases()).find(x => x.name === 'norvelta-demo');
          if (!d || d.version < 80) return false;
          return await new Promise(ok => {
            const a = indexedDB.open('norvelta-demo');
            a.onsuccess = () => {
              const c = a.result.transaction('verleihe').objectStore('verleihe').count();
              c.onsuccess = () => { a.result.close(); ok(c.result >= 3); };
            };
          });
        )") == "true";
      },
      60000));
  js("location.assign('/lagerplan.html')");
  ASSERT_TRUE(wait_loaded(view()));
  ASSERT_TRUE(spin_until(
      [&] { return js("return !!document.querySelector('[title^=\"Werkstatt · Schrank D1 ·\"]')") == "true"; }, 20000))
      << "the plan page did not open in 3D";
  js("[...document.querySelectorAll('div')].find(d => d.style.perspective).scrollIntoView({block: 'center'})");

  const auto oblique_json = js(kFrontFaceSettled, 60000);
  const Box oblique = parse_box(oblique_json);
  ASSERT_GT(oblique.h, 8) << "the front face is not laid out standing: " << oblique_json;

  // On screen: the face's brown or red where it is laid out, not the dark floor behind it.
  std::optional<Rgb> drawn;
  const bool standing = spin_until(
      [&] {
        drawn = on_screen(view(), oblique.x + oblique.w / 2.0, oblique.y + oblique.h / 2.0);
        return drawn && drawn->r > drawn->b + 40;
      },
      60000);
  ASSERT_TRUE(drawn) << "no pixels from the window";
  EXPECT_TRUE(standing) << "the window shows " << drawn->r << "," << drawn->g << "," << drawn->b
                        << " where the front face stands (" << oblique_json << "): drawn flat";

  js("[...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Von oben').click()");
  const auto above_json = js(kFrontFaceSettled, 60000);
  const Box above = parse_box(above_json);
  EXPECT_NE(above_json, oblique_json) << "the camera preset did not move the shelf";
  // Seen from above, the standing face shrinks to a thin band.
  EXPECT_LT(above.h, oblique.h / 2) << oblique_json << " -> " << above_json;
}

}  // namespace
}  // namespace norvelta::testing

int main(int argc, char** argv) {
  if (!norvelta::assets::embedded_asset_table().find("/dashboard.html")) {
    std::printf("The export holds no dashboard.html: skipped.\n");
    return norvelta::testing::kSkip;
  }
  ::testing::InitGoogleTest(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  return failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? norvelta::testing::kSkip
                                                                                     : failed;
}
