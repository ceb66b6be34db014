// The real web export inside the shell: the start page loads, an in-app link
// changes the route without a full page load, the window is dark from its first
// frame, the label sheet prints whole, and the plan's 3D hall is drawn.
#include <glib/gstdio.h>
#include <gtk/gtkunixprint.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "core/chrome_theme.hh"
#include "gtk/instance.hh"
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

enum class Tone { light, dark };

// Share of clearly light or clearly dark pixels in an area of a window, as on screen.
double tone_share(GdkWindow* window, GdkRectangle area, Tone tone) {
  if (!window || area.width < 10 || area.height < 10) return 0;
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, area.x, area.y, area.width, area.height);
  if (!shot) return 0;
  const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* px = gdk_pixbuf_read_pixels(shot);
  long counted = 0, all = 0;
  for (int y = 0; y < area.height; y += 4) {
    for (int x = 0; x < area.width; x += 4) {
      const guchar* p = px + y * stride + x * channels;
      const double luminance = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
      ++all;
      if (tone == Tone::dark ? luminance < 100 : luminance > 160) ++counted;
    }
  }
  g_object_unref(shot);
  return static_cast<double>(counted) / static_cast<double>(all);
}

// The web view's part of the window.
double tone_share(GtkWidget* view, Tone tone) {
  GtkAllocation area{};
  gtk_widget_get_allocation(view, &area);
  return tone_share(gtk_widget_get_window(gtk_widget_get_toplevel(view)), area, tone);
}

// The whole window, menu bar included.
double window_tone_share(GtkWidget* window, Tone tone) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (!gdk) return 0;
  return tone_share(gdk, {0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk)}, tone);
}

// Starts the program and watches every frame from mapping until the page has painted: the
// largest share of the given tone, and whether the chrome was dark at the first frame.
struct StartWatch {
  int frames = 0;
  double worst = 0;
  bool first_frame_dark = false;
};

StartWatch watch_start(Tone watched) {
  StartWatch seen;
  EXPECT_TRUE(shell::create_event_loop().ok());
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  EXPECT_TRUE(context.ok());
  auto app = shell::App::build(context.value());
  EXPECT_TRUE(app.ok()) << app.error().message;
  if (!app.ok()) return seen;
  GtkWidget* view = GTK_WIDGET(app.value()->main_view());
  // Frames count from GTK's first drawing of the window: before it, the display shows nothing of
  // the window at all (Xvfb: black; a compositor does not show the window yet).
  bool drawn = false;
  g_signal_connect_after(app.value()->main_window(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, bool* flag) {
                           *flag = true;
                           return FALSE;
                         }),
                         &drawn);
  const auto until = [&](const std::function<bool()>& done, int ms) {
    return spin_until(
        [&] {
          if (drawn && gtk_widget_get_mapped(view)) {
            if (seen.frames == 0) {
              gboolean dark = FALSE;
              g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
              seen.first_frame_dark = dark;
            }
            seen.worst = std::max(seen.worst, tone_share(view, watched));
            ++seen.frames;
          }
          return done();
        },
        ms);
  };
  EXPECT_TRUE(until([&] { return wait_loaded(WEBKIT_WEB_VIEW(view), 0); }, 30000));
  // The page paints after its scripts ran: the frame's navigation is there.
  EXPECT_TRUE(until([&] { return run_js(WEBKIT_WEB_VIEW(view), "return !!document.querySelector('nav a')") == "true"; },
                    30000));
  until([] { return false; }, 500);
  std::printf("%d frames, largest %s share %.3f\n", seen.frames, watched == Tone::light ? "light" : "dark", seen.worst);
  return seen;
}

// From the first frame on the window is dark: before the page runs its theme is unknown, and
// dark is the default. Light text on the dark page stays far below a light area.
TEST(StartUp, NoLightAreaFromMappingUntilThePagePaints) {
  const auto seen = watch_start(Tone::light);
  EXPECT_GT(seen.frames, 0);
  EXPECT_TRUE(seen.first_frame_dark);
  EXPECT_LT(seen.worst, 0.2);
}

// Runs one case of this executable as a program of its own, on the same data folder.
int run_self(const std::string& test) {
  const std::string filter = "--gtest_filter=" + test;
  gtk::GCharPtr self(g_file_read_link("/proc/self/exe", nullptr));
  const char* argv[] = {self.get(), filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
  int status = -1;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_CHILD_INHERITS_STDIN, nullptr, nullptr,
                    nullptr, nullptr, &status, nullptr)) {
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The next start begins in the theme the user chose last, from its first frame: no area of the
// other theme's ground before the page paints, and menus and dialogs in that theme.
TEST(StartUp, BeginsInTheThemeChosenLast) {
  for (const char* theme : {"light", "dark"}) {
    g_setenv("NORVELTA_THEME", theme, TRUE);
    ASSERT_EQ(run_self("Export.DISABLED_ChooseThemeAndQuit"), 0) << theme;
    EXPECT_EQ(run_self("StartUp.DISABLED_ShowsTheChosenTheme"), 0) << theme;
  }
}

TEST(StartUp, DISABLED_ShowsTheChosenTheme) {
  const bool dark = std::string(g_getenv("NORVELTA_THEME")) == "dark";
  const auto seen = watch_start(dark ? Tone::light : Tone::dark);
  EXPECT_GT(seen.frames, 0);
  EXPECT_EQ(seen.first_frame_dark, dark);
  EXPECT_LT(seen.worst, 0.2);
}

// A start in a remembered theme shows none of the other theme's ground anywhere in the window,
// from the moment the display maps it: before GTK's first drawing of the window (late on a busy
// machine) the display shows the window's own background.
TEST(StartUp, RememberedThemeFromTheMomentTheWindowIsMapped) {
  for (const char* theme : {"light", "dark"}) {
    g_setenv("NORVELTA_THEME", theme, TRUE);
    EXPECT_EQ(run_self("StartUp.DISABLED_RememberedThemeFromMapping"), 0) << theme;
  }
}

TEST(StartUp, DISABLED_RememberedThemeFromMapping) {
  const bool dark = std::string(g_getenv("NORVELTA_THEME")) == "dark";
  const Tone other = dark ? Tone::light : Tone::dark;
  ASSERT_TRUE(shell::create_event_loop().ok());
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  ASSERT_TRUE(context.ok());
  const std::string folder = shell::data_folder(context.value());
  ASSERT_EQ(g_mkdir_with_parents(folder.c_str(), 0700), 0);
  const auto ground = chrome::parse_hex(dark ? "#0a0e14" : "#f4f5f7");
  const auto text = chrome::remembered_text(*ground);
  gtk::GCharPtr file(g_build_filename(folder.c_str(), "norvelta.theme", nullptr));
  ASSERT_TRUE(g_file_set_contents(file.get(), text.c_str(), -1, nullptr));

  auto app = shell::App::build(context.value());
  ASSERT_TRUE(app.ok()) << app.error().message;
  struct Seen {
    Tone other;
    std::optional<double> at_map;  // before GTK has drawn anything
    double worst = 0;
    int samples = 0;
  } seen{other, std::nullopt};
  GtkWidget* window = GTK_WIDGET(app.value()->main_window());
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, Seen* s) {
                     s->at_map = window_tone_share(w, s->other);
                     return FALSE;
                   }),
                   &seen);
  spin_until(
      [&] {
        if (seen.at_map) {
          seen.worst = std::max(seen.worst, window_tone_share(window, other));
          ++seen.samples;
        }
        return false;
      },
      1500);
  std::printf("%s start: at mapping %.3f, %d samples, largest share of the other theme %.3f\n", dark ? "dark" : "light",
              seen.at_map.value_or(-1), seen.samples, seen.worst);
  ASSERT_TRUE(seen.at_map.has_value()) << "the window was not mapped";
  EXPECT_LT(*seen.at_map, 0.2);
  EXPECT_GT(seen.samples, 0);
  EXPECT_LT(seen.worst, 0.2);
}

// What the window chrome shows: GTK's dark variant (menus, About and the other dialogs) and the
// menu bar's ground.
struct Chrome {
  bool dark = false;
  std::string ground;
};

Chrome chrome_of(GtkWindow* window) {
  Chrome shown;
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  shown.dark = dark;
  GList* boxes = gtk_container_get_children(GTK_CONTAINER(window));
  GList* inner = gtk_container_get_children(GTK_CONTAINER(boxes->data));
  for (GList* l = inner; l; l = l->next) {
    if (!GTK_IS_MENU_BAR(l->data)) continue;
    GdkRGBA* ground = nullptr;
    gtk_style_context_get(gtk_widget_get_style_context(GTK_WIDGET(l->data)), GTK_STATE_FLAG_NORMAL, "background-color",
                          &ground, nullptr);
    gtk::GCharPtr text(gdk_rgba_to_string(ground));
    shown.ground = text.get();
    gdk_rgba_free(ground);
  }
  g_list_free(inner);
  g_list_free(boxes);
  return shown;
}

// The page's theme as it paints it: dark unless the html element says light, and its ground.
Chrome page_theme(WebKitWebView* view) {
  const auto answer = run_js(view, R"(
    return [document.documentElement.getAttribute('data-theme') === 'light', getComputedStyle(document.body).backgroundColor]
  )");
  // "rgb(244, 245, 247)" as GDK writes it: "rgb(244,245,247)".
  std::string ground = answer.substr(answer.find(',') + 2, answer.size() - answer.find(',') - 4);
  std::erase(ground, ' ');
  return Chrome{answer.starts_with("[false"), ground};
}

// A click as the user makes it, on the middle of the first visible element the selector finds.
bool click_element(WebKitWebView* view, const std::string& selector) {
  const auto box = run_js(view, "const e = [...document.querySelectorAll('" + selector +
                                    "')].find(e => e.getClientRects().length); if (!e) return null;"
                                    "e.scrollIntoView({block: 'nearest'}); const r = e.getBoundingClientRect();"
                                    "return [r.x + r.width / 2, r.y + r.height / 2]");
  double x = 0, y = 0;
  if (std::sscanf(box.c_str(), "[%lf,%lf]", &x, &y) != 2) return false;
  click_view(view, x, y);
  return true;
}

// Start in one theme, switch with the sidebar's switch, then walk the navigation: the menu bar,
// its menus and the dialogs show the page's theme after the switch and after every navigation.
TEST_F(Export, ChromeFollowsThePageThemeAcrossSwitchAndNavigation) {
  struct Order {
    const char* start;
    const char* switch_title;
  };
  for (const auto& order : {Order{"dark", "Zum hellen Modus wechseln"}, Order{"light", "Zum dunklen Modus wechseln"}}) {
    SCOPED_TRACE(std::string("start ") + order.start);
    js(std::string("localStorage.setItem('norvelta.demo', '1'); localStorage.setItem('quandor.theme', '") +
       order.start + "'); location.assign('/dashboard.html')");
    ASSERT_TRUE(wait_loaded(view()));
    const std::string button = std::string("button[title=\"") + order.switch_title + "\"]";
    ASSERT_TRUE(spin_until([&] { return js("return !!document.querySelector('" + button + "')") == "true"; }, 30000))
        << "no theme switch in the sidebar";
    const auto matches_page = [&] {
      const auto page = page_theme(view()), chrome = chrome_of(app_->main_window());
      return chrome.dark == page.dark && chrome.ground == page.ground;
    };
    const auto expect_chrome_follows = [&](const std::string& when) {
      EXPECT_TRUE(spin_until(matches_page, 20000)) << when;
      spin_for(1500);  // whatever the page does after the change has happened
      const auto page = page_theme(view()), chrome = chrome_of(app_->main_window());
      EXPECT_EQ(chrome.dark, page.dark) << when;
      EXPECT_EQ(chrome.ground, page.ground) << when;
    };
    expect_chrome_follows("at the start");
    const bool started_dark = page_theme(view()).dark;
    ASSERT_TRUE(click_element(view(), button));
    ASSERT_TRUE(spin_until([&] { return page_theme(view()).dark != started_dark; })) << "the switch did nothing";
    expect_chrome_follows("after the switch");
    for (const char* route : {"/artikel", "/bewegungen", "/dashboard"}) {
      const auto before = js("return location.pathname");
      ASSERT_TRUE(click_element(view(), std::string("nav a[href=\"") + route + "\"]")) << route;
      ASSERT_TRUE(spin_until([&] { return js("return location.pathname") != before; }, 20000)) << route;
      EXPECT_NE(page_theme(view()).dark, started_dark) << "the page lost its theme on " << route;
      expect_chrome_follows(std::string("after navigating to ") + route);
    }
  }
}

// One start of the pair above: chooses the theme NORVELTA_THEME names with the sidebar's switch,
// waits until the chrome shows it, and quits.
TEST_F(Export, DISABLED_ChooseThemeAndQuit) {
  const bool dark = std::string(g_getenv("NORVELTA_THEME")) == "dark";
  js("localStorage.setItem('norvelta.demo', '1'); location.assign('/dashboard.html')");
  ASSERT_TRUE(wait_loaded(view()));
  const char* other = dark ? "Zum dunklen Modus wechseln" : "Zum hellen Modus wechseln";
  ASSERT_TRUE(spin_until(
      [&] { return js("return !!document.querySelector('button[title$=\"Modus wechseln\"]')") == "true"; }, 30000));
  // The switch shows the theme in force once it has mounted.
  if (page_theme(view()).dark != dark) {
    ASSERT_TRUE(spin_until([&] { return click_element(view(), std::string("button[title=\"") + other + "\"]"); }));
  }
  ASSERT_TRUE(spin_until([&] {
    const auto page = page_theme(view()), chrome = chrome_of(app_->main_window());
    return page.dark == dark && chrome.dark == dark && chrome.ground == page.ground;
  }));
  g_idle_add(
      [](gpointer window) {
        gtk_accel_groups_activate(G_OBJECT(window), GDK_KEY_q, GDK_CONTROL_MASK);
        return G_SOURCE_REMOVE;
      },
      app_->main_window());
  EXPECT_EQ(app_->run_event_loop(), 0);
}

// Answers GTK's print dialog as a user would who picks "Print to File" on A4.
// The file lands as GTK names it: "output.pdf" in the working directory.
struct PrintToFile {
  bool answered = false;
  std::string title;  // the dialog's, as the user saw it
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
      self->title = gtk_window_get_title(GTK_WINDOW(dialog));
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

// The order print views print themselves as soon as they are loaded: their print dialog already
// names the document, and the document is printed whole.
TEST_F(Export, OrderPrintViewsNameTheirDocumentInThePrintDialog) {
  js("localStorage.setItem('norvelta.demo', '1'); location.href = '/auftraege'");
  ASSERT_TRUE(spin_until(
      [&] {
        return js("return !![...document.querySelectorAll('tbody tr')].find(z => "
                  "z.textContent.includes('A-2026-007'))") == "true";
      },
      30000))
      << "the sample orders did not arrive";
  ASSERT_EQ(g_chdir(g_get_home_dir()), 0);
  const auto pdf = home_path("output.pdf");
  struct Case {
    const char* button;
    const char* title;
  };
  for (const auto& c :
       {Case{"Lieferschein drucken", "Lieferschein A-2026-007"}, Case{"Rechnung drucken", "Rechnung A-2026-007"}}) {
    SCOPED_TRACE(c.button);
    g_remove(pdf.c_str());
    PrintToFile answer;
    g_timeout_add(50, PrintToFile::poll, &answer);
    js(std::string("[...document.querySelectorAll('tbody tr')].find(z => z.textContent.includes('A-2026-007'))"
                   ".querySelector('button[title=\"") +
       c.button + "\"]').click()");
    ASSERT_TRUE(spin_until([&] { return answer.answered; }, 30000)) << "no print dialog";
    EXPECT_EQ(answer.title, c.title);
    ASSERT_TRUE(spin_until([&] { return pdf_complete(pdf); }, 60000)) << "no PDF written";
    ASSERT_EQ(app_->page_views().size(), 1u);
    WebKitWebView* page = app_->page_views()[0];
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(page)))), c.title);
    gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(page)));
    ASSERT_TRUE(spin_until([&] { return app_->page_views().empty(); }));
  }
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
