// The real web export inside the shell: the start page loads, an in-app link
// changes the route without a full page load, the window is dark from its first
// frame, the label sheet prints whole, and the plan's 3D hall is drawn.
#include <glib/gstdio.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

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

// Share of clearly light pixels in the web view's part of the window, as on screen.
double light_share(GtkWidget* view) {
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(view));
  GtkAllocation area{};
  gtk_widget_get_allocation(view, &area);
  if (!window || area.width < 10 || area.height < 10) return 0;
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, area.x, area.y, area.width, area.height);
  if (!shot) return 0;
  const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* px = gdk_pixbuf_read_pixels(shot);
  long light = 0, all = 0;
  for (int y = 0; y < area.height; y += 4) {
    for (int x = 0; x < area.width; x += 4) {
      const guchar* p = px + y * stride + x * channels;
      ++all;
      if (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2] > 160) ++light;
    }
  }
  g_object_unref(shot);
  return static_cast<double>(light) / static_cast<double>(all);
}

// From the first frame on the window is dark: before the page runs its theme is unknown, and
// dark is the default. Light text on the dark page stays far below a light area.
TEST(StartUp, NoLightAreaFromMappingUntilThePagePaints) {
  ASSERT_TRUE(shell::create_event_loop().ok());
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  ASSERT_TRUE(context.ok());
  auto app = shell::App::build(context.value());
  ASSERT_TRUE(app.ok()) << app.error().message;
  GtkWidget* view = GTK_WIDGET(app.value()->main_view());
  double worst = 0;
  int frames = 0;
  const auto until = [&](const std::function<bool()>& done, int ms) {
    return spin_until(
        [&] {
          if (gtk_widget_get_mapped(view)) {
            worst = std::max(worst, light_share(view));
            ++frames;
          }
          return done();
        },
        ms);
  };
  ASSERT_TRUE(until([&] { return wait_loaded(WEBKIT_WEB_VIEW(view), 0); }, 30000));
  // The page paints after its scripts ran: the frame's navigation is there.
  ASSERT_TRUE(until([&] { return run_js(WEBKIT_WEB_VIEW(view), "return !!document.querySelector('nav a')") == "true"; },
                    30000));
  until([] { return false; }, 500);
  std::printf("%d frames, largest light share %.3f\n", frames, worst);
  EXPECT_GT(frames, 0);
  EXPECT_LT(worst, 0.2);
}

// Answers GTK's print dialog as a user would who picks "Print to File" on A4.
// The file lands as GTK names it: "output.pdf" in the working directory.
struct PrintToFile {
  bool answered = false;
  static gboolean poll(gpointer data) {
    auto* self = static_cast<PrintToFile*>(data);
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
      if (!GTK_IS_PRINT_UNIX_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
      auto* dialog = GTK_PRINT_UNIX_DIALOG(l->data);
      GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
      if (!printer || !gtk_printer_is_virtual(printer)) {
        GtkPrintSettings* settings = gtk_print_settings_new();
        gtk_print_settings_set_printer(settings, "Print to File");
        gtk_print_unix_dialog_set_settings(dialog, settings);
        g_object_unref(settings);
        continue;  // the printer list fills asynchronously
      }
      GtkPageSetup* a4 = gtk_page_setup_new();
      GtkPaperSize* paper = gtk_paper_size_new(GTK_PAPER_NAME_A4);
      gtk_page_setup_set_paper_size_and_default_margins(a4, paper);
      gtk_paper_size_free(paper);
      gtk_print_unix_dialog_set_page_setup(dialog, a4);
      g_object_unref(a4);
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
      self->answered = true;
    }
    g_list_free(tops);
    return self->answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }
};

bool pdf_complete(const std::string& path) {
  gchar* bytes = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &size, nullptr)) return false;
  const std::string text(bytes, size);
  g_free(bytes);
  return text.starts_with("%PDF") && text.find("%%EOF", text.size() > 64 ? text.size() - 64 : 0) != std::string::npos;
}

std::string run_tool(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;  // the QR reader's complaints about a missing system bus
  int status = 0;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                    &err, &status, nullptr)) {
    return "";
  }
  std::string text(out ? out : "");
  g_free(out);
  g_free(err);
  return text;
}

// The label sheet printed through the print operation: every label's QR code is read back
// whole, once, from the PDF pages, so no label was cut at a page break.
TEST_F(Export, LabelSheetPrintsEveryQrCodeWholeOnOnePage) {
  js("localStorage.setItem('norvelta.demo', '1'); location.href = '/artikel'");
  ASSERT_TRUE(
      spin_until([&] { return js("return document.body.innerText.includes('Etiketten (14)')") == "true"; }, 30000))
      << "the sample data did not arrive";
  ASSERT_EQ(g_chdir(g_get_home_dir()), 0);
  const auto pdf = home_path("output.pdf");
  PrintToFile answer;
  g_timeout_add(100, PrintToFile::poll, &answer);
  js("[...document.querySelectorAll('button')].find(b => b.textContent.includes('Etiketten (14)')).click()");
  ASSERT_TRUE(spin_until([&] { return answer.answered; }, 30000)) << "no print dialog";
  ASSERT_TRUE(spin_until([&] { return pdf_complete(pdf); }, 30000)) << "no PDF written";

  const auto pages = home_path("seite");
  run_tool({"pdftoppm", "-r", "150", "-png", pdf, pages});
  std::vector<std::string> shots;
  GDir* dir = g_dir_open(g_get_home_dir(), 0, nullptr);
  for (const char* name; dir && (name = g_dir_read_name(dir));) {
    if (g_str_has_prefix(name, "seite")) shots.push_back(home_path(name));
  }
  if (dir) g_dir_close(dir);
  std::multiset<std::string> codes;
  for (const auto& shot : shots) {
    std::istringstream lines(run_tool({"zbarimg", "-q", "--raw", "-Sdisable", "-Sqrcode.enable", shot}));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) codes.insert(line);
    }
  }
  const std::multiset<std::string> expected{"R-1001", "R-1002", "R-1003", "R-1004", "P-2001", "P-2002", "P-2003",
                                            "P-2004", "E-3001", "E-3002", "E-3003", "K-4001", "K-4002", "K-4003"};
  EXPECT_GT(shots.size(), 1u) << "the sheet should run over a page break";
  EXPECT_EQ(codes, expected);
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
