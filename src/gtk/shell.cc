#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "gtk/app_state.hh"
#include "gtk/instance.hh"

namespace norvelta::shell {
namespace {

// WebKit opens a remote-inspector port when these variables are set, in any
// program that embeds it. Only an automation session may have one.
namespace inspector_env {
void close_remote_ports() {
  g_unsetenv("WEBKIT_INSPECTOR_SERVER");
  g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
}
}  // namespace inspector_env

// WebKit's helper processes write the last website data while they shut down (local storage
// commits half a second after a change). A program that exits before them leaves that writing
// to orphans, and whatever ends them next (the end of the session, a test's clean-up) loses
// those changes. So the program lets go of the web context, which closes the storage session
// in order, and waits for its helpers within a limit.
namespace webkit_helpers {
constexpr gint64 kShutdownLimit = 5 * G_USEC_PER_SEC;

// A child of this process that WebKit started and that has not ended.
bool is_running_helper(const char* pid) {
  gtk::GCharPtr path(g_build_filename("/proc", pid, "stat", nullptr));
  gchar* text = nullptr;
  if (!g_file_get_contents(path.get(), &text, nullptr, nullptr)) return false;
  gtk::GCharPtr stat(text);
  // "pid (name) state ppid ...": the name may hold spaces and brackets.
  const char* open = std::strchr(text, '(');
  const char* close = std::strrchr(text, ')');
  char state = 0;
  long ppid = 0;
  if (!open || !close || std::sscanf(close + 1, " %c %ld", &state, &ppid) != 2) return false;
  const std::string_view name(open + 1, static_cast<std::size_t>(close - open - 1));
  return ppid == getpid() && state != 'Z' && name.substr(0, 6) == "WebKit";
}

bool any_running() {
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  if (!proc) return false;
  bool found = false;
  while (const char* entry = g_dir_read_name(proc)) {
    if (g_ascii_isdigit(entry[0]) && is_running_helper(entry)) {
      found = true;
      break;
    }
  }
  g_dir_close(proc);
  return found;
}

void wait_until_ended() {
  const gint64 deadline = g_get_monotonic_time() + kShutdownLimit;
  while (any_running() && g_get_monotonic_time() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10 * 1000);
  }
}
}  // namespace webkit_helpers

// WebKit takes its own texts (the form fields' validation bubbles, the PDF viewer's buttons aside)
// from its message catalogue through the web process's environment, not from the web view's
// preferred languages. The web process starts with LANGUAGE=de, while this process keeps the
// system's language for GTK's own dialogs (print, About). gettext honours LANGUAGE in every locale
// but "C". Remove when WebKit localises its texts by the preferred languages.
namespace web_process_language {
class GermanForTheWebProcess {
 public:
  GermanForTheWebProcess() {
    if (const char* language = g_getenv("LANGUAGE")) saved_ = language;
    g_setenv("LANGUAGE", "de", TRUE);
  }
  ~GermanForTheWebProcess() {
    if (saved_) {
      g_setenv("LANGUAGE", saved_->c_str(), TRUE);
    } else {
      g_unsetenv("LANGUAGE");
    }
  }
  GermanForTheWebProcess(const GermanForTheWebProcess&) = delete;
  GermanForTheWebProcess& operator=(const GermanForTheWebProcess&) = delete;

 private:
  std::optional<std::string> saved_;
};
}  // namespace web_process_language

constexpr std::size_t kContextStack = 8u << 20;

struct ContextJob {
  const assets::AssetTable* table;
  std::optional<AppContext> context;
};

void* context_thread_body(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = build_app_context(*job->table);
  } catch (const std::exception&) {
    job->context.reset();
  }
  return nullptr;
}

WebKitWebView* view_of(GtkWindow* window) {
  return static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), "norvelta-view"));
}

AppState* app_of(GtkWindow* window) {
  return static_cast<AppState*>(g_object_get_data(G_OBJECT(window), "norvelta-app"));
}

// The compiled-in icon; the pixbuf borrows the constant pixels.
GdkPixbuf* icon_pixbuf(const AppContext& ctx) {
  return gdk_pixbuf_new_from_data(ctx.icon->data(), GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize, kIconSize * 4,
                                  nullptr, nullptr);
}

// The pages are German: the web view's preferred languages say so, whatever the system's
// locale, so dates, number formats and the engine's own texts follow German where it lets them.
void prefer_german_content(AppState& app) {
  static constexpr const char* kLanguages[] = {"de-DE", "de", nullptr};
  webkit_web_context_set_preferred_languages(app.web_context.get(), kLanguages);
}
// WebKit keeps a page left by a full page load (closing the demo banner, "/demo" to "/dashboard",
// logging out or in) in its back/forward cache, frozen with the IndexedDB transactions it had
// open, such as the live queries of a page still loading. Every later write on those tables, and
// with a frozen Web Lock every read, then waits until the program ends. The program has no back
// and forward navigation, so the cache buys nothing. The page windows share these settings.
void keep_no_left_pages(WebKitSettings* settings) { webkit_settings_set_enable_page_cache(settings, FALSE); }

// A box that scrolls on WebKit's scrolling thread (the long tables) becomes a composited layer
// of its own, and every blink of a focused field's caret then has WebKit draw and composite that
// layer anew: with software GL the articles page at rest took half a core while its search field
// had the focus, six times a bare page with one focused field. Scrolled on the page's own thread,
// the box looks and scrolls the same, and the caret costs what it costs on the bare page.
void scroll_boxes_with_the_page(WebKitSettings* settings) {
  gtk::compat::disable_webkit_feature(settings, "AsyncOverflowScrolling");
}

// Menu actions. Each window has its own menu bar, so "the key window" is the
// window whose menu or accelerator was used.
void on_about(GtkMenuItem*, GtkWindow* window) {
  const auto& ctx = app_of(window)->context;
  const std::string name(ctx.package.name);
  const std::string version = std::to_string(ctx.package.major) + "." + std::to_string(ctx.package.minor) + "." +
                              std::to_string(ctx.package.patch);
  GtkWidget* about = gtk_about_dialog_new();
  gtk_about_dialog_set_program_name(GTK_ABOUT_DIALOG(about), name.c_str());
  gtk_about_dialog_set_version(GTK_ABOUT_DIALOG(about), version.c_str());
  gtk::GObjectPtr<GdkPixbuf> icon(icon_pixbuf(ctx));
  gtk::GObjectPtr<GdkPixbuf> logo(
      gdk_pixbuf_scale_simple(icon.get(), 2 * kIconSize, 2 * kIconSize, GDK_INTERP_BILINEAR));
  gtk_about_dialog_set_logo(GTK_ABOUT_DIALOG(about), logo.get());
  gtk_window_set_transient_for(GTK_WINDOW(about), window);
  gtk_window_set_modal(GTK_WINDOW(about), TRUE);
  g_signal_connect(about, "response",
                   gtk::callback(+[](GtkDialog* d, int, gpointer) { gtk_widget_destroy(GTK_WIDGET(d)); }), nullptr);
  gtk_widget_show(about);
}

void on_quit(GtkMenuItem*, GtkWindow* window) { app_of(window)->quit(); }
void on_close(GtkMenuItem*, GtkWindow* window) { gtk_window_close(window); }
void on_minimize(GtkMenuItem*, GtkWindow* window) { gtk_window_iconify(window); }
void on_zoom(GtkMenuItem*, GtkWindow* window) {
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}
void on_fullscreen(GtkMenuItem*, GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN)) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

template <const char* Command>
void on_edit(GtkMenuItem*, GtkWindow* window) {
  webkit_web_view_execute_editing_command(view_of(window), Command);
}

constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

struct Item {
  const char* label;  // nullptr: separator
  void (*action)(GtkMenuItem*, GtkWindow*);
  guint key;
  GdkModifierType mods;
};

GtkWidget* make_menu(GtkWidget* bar, const char* title, std::initializer_list<Item> items, GtkWindow* window,
                     GtkAccelGroup* accel) {
  GtkWidget* top = gtk_menu_item_new_with_mnemonic(title);
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), accel);
  for (const auto& item : items) {
    GtkWidget* w = item.label ? gtk_menu_item_new_with_mnemonic(item.label) : gtk_separator_menu_item_new();
    if (item.action) g_signal_connect(w, "activate", gtk::callback(item.action), window);
    if (item.key) gtk_widget_add_accelerator(w, "activate", accel, item.key, item.mods, GTK_ACCEL_VISIBLE);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  }
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  return top;
}

void on_main_window_destroy(GtkWidget*, AppState* app) { app->quit(); }

void on_page_window_destroy(GtkWidget* window, AppState* app) {
  app->page_windows.remove_if(
      [window](const gtk::Toplevel& t) { return t.get() == nullptr || GTK_WIDGET(t.get()) == window; });
}

}  // namespace

Result<AppContext> spawn_context_thread(const assets::AssetTable& table) {
  ContextJob job{&table, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, context_thread_body, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return Error{std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc)};
  pthread_join(thread, nullptr);
  if (!job.context) return Error{"the generated application context failed during its creation"};
  return std::move(*job.context);
}

Result<> create_event_loop() {
  if (syscall(SYS_gettid) != getpid()) return Error{"die Ereignisschleife muss auf dem Hauptthread entstehen"};
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return Error{std::string("keine grafische Anzeige erreichbar (DISPLAY=") + (display ? display : "") + ")"};
  }
  return ok();
}

void exit_process(int status) { std::exit(status); }

StartOptions parse_start_options([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  StartOptions options;
#if NORVELTA_AUTOMATION
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") options.automation = true;
  }
#endif
  if (!options.automation) inspector_env::close_remote_ports();
  return options;
}

std::string AppState::downloads_dir() const {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dir;
  gtk::GCharPtr fallback(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
  return fallback.get();
}

bool AppState::is_page_view(WebKitWebView* view) const { return view != main_view; }

void AppState::quit() {
  if (quitting) return;
  quitting = true;
  if (process_end.report) g_source_remove(std::exchange(process_end.report, 0));
  // Windows the pages opened close with the main window; their destroy handlers
  // edit page_windows, so the list is taken out first.
  auto opened = std::move(page_windows);
  opened.clear();
  main_window.reset();
  stop_following_page_theme(*this);
  if (gtk_main_level() > 0) gtk_main_quit();
}

GtkWidget* install_app_menu(AppState& app, GtkWindow* window, WebKitWebView* view) {
  g_object_set_data(G_OBJECT(window), "norvelta-app", &app);
  g_object_set_data(G_OBJECT(window), "norvelta-view", view);
  GtkAccelGroup* accel = gtk_accel_group_new();
  gtk_window_add_accel_group(window, accel);
  g_object_unref(accel);

  const std::string name(app.context.package.name);
  const std::string about = "Ü_ber " + name;
  const std::string quit = name + " _beenden";
  constexpr auto ctrl = GDK_CONTROL_MASK;
  const auto none = static_cast<GdkModifierType>(0);
  GtkWidget* bar = gtk_menu_bar_new();
  make_menu(bar, name.c_str(),
            {{about.c_str(), on_about, 0, none}, {nullptr, nullptr, 0, none}, {quit.c_str(), on_quit, GDK_KEY_q, ctrl}},
            window, accel);
  make_menu(bar, "_Datei", {{"Fenster _schließen", on_close, GDK_KEY_w, ctrl}}, window, accel);
  make_menu(bar, "_Bearbeiten",
            {{"_Rückgängig", on_edit<kUndo>, GDK_KEY_z, ctrl},
             {"_Wiederholen", on_edit<kRedo>, GDK_KEY_z, static_cast<GdkModifierType>(ctrl | GDK_SHIFT_MASK)},
             {nullptr, nullptr, 0, none},
             {"_Ausschneiden", on_edit<kCut>, GDK_KEY_x, ctrl},
             {"_Kopieren", on_edit<kCopy>, GDK_KEY_c, ctrl},
             {"_Einfügen", on_edit<kPaste>, GDK_KEY_v, ctrl},
             {"Alles _auswählen", on_edit<kSelectAll>, GDK_KEY_a, ctrl}},
            window, accel);
  make_menu(bar, "_Darstellung", {{"_Vollbild", on_fullscreen, GDK_KEY_F11, none}}, window, accel);
  make_menu(bar, "_Fenster",
            {{"_Minimieren", on_minimize, GDK_KEY_m, ctrl},
             {"_Zoomen", on_zoom, 0, none},
             {nullptr, nullptr, 0, none},
             {"Fenster _schließen", on_close, 0, none}},
            window, accel);
  // No help menu: GTK shows a menu without entries as an empty box.
  return bar;
}

GtkWindow* make_window(AppState& app, WebKitWebView* view, const std::string& title, int content_width,
                       int content_height) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title.c_str());
  gtk::GObjectPtr<GdkPixbuf> pixbuf(icon_pixbuf(app.context));
  gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* bar = install_app_menu(app, GTK_WINDOW(window), view);
  gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), add_notice_area(GTK_WINDOW(window), GTK_WIDGET(view)), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_show_all(box);

  // Sizes name the content: the menu bar comes on top of them.
  int bar_height = 0;
  gtk_widget_get_preferred_height(bar, nullptr, &bar_height);
  app.menubar_height = bar_height;
  gtk_window_set_default_size(GTK_WINDOW(window), content_width, content_height + bar_height);

  // Files dropped on the window are taken by the shell and never reach the page.
  gtk_drag_dest_unset(GTK_WIDGET(view));
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
  gtk_drag_dest_add_uri_targets(window);
  return GTK_WINDOW(window);
}

WebKitWebView* create_web_view(AppState& app, WebKitWebView* opener) {
  // A related view shares the opener's process, data store and origin, so the page can write
  // into a window it opened and the window can read the page's object URLs. It is driven by
  // automation when its opener is.
  auto* view =
      opener
          ? WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener))
          : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context.get(), "settings",
                                         app.settings.get(), "is-controlled-by-automation", app.automation, nullptr));
  if (opener) webkit_web_view_set_settings(view, app.settings.get());
  connect_host_facilities(app, view);
  survive_web_process_end(app, view, opener == nullptr);
  return view;
}

GtkWindow* open_main_window(AppState& app, WebKitWebView* view) {
  const auto& wc = app.context.config.windows[0];
  GtkWindow* window = make_window(app, view, std::string(wc.title), wc.width, wc.height);
  app.main_window.adopt(GTK_WIDGET(window));
  GdkGeometry hints{};
  hints.min_width = wc.min_width;
  hints.min_height = wc.min_height + app.menubar_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(window, wc.resizable);
  gtk_window_set_decorated(window, wc.decorations);
  if (wc.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", gtk::callback(on_main_window_destroy), &app);
  return window;
}

void load_starting_web_process(const std::function<void()>& load) {
  const web_process_language::GermanForTheWebProcess german;
  load();
}

App::App(std::unique_ptr<AppState> state) : state_(std::move(state)) {}

App::~App() { state_->quit(); }

Result<std::unique_ptr<App>> App::build(const AppContext& context, const StartOptions& options) {
  // Dialogs are titled with the program's name (GLib warns when it is set twice).
  static const bool named = (g_set_application_name(std::string(context.config.product_name).c_str()), true);
  (void)named;
  auto state = std::make_unique<AppState>();
  state->context = context;
  state->automation = options.automation;
  AppState& app = *state;
  const auto& config = context.config;
  const std::string id(config.identifier);

  const std::string data_dir = data_folder(context);
  gtk::GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), id.c_str(), nullptr));
  gtk::GObjectPtr<WebKitWebsiteDataManager> manager(gtk::compat::new_data_manager(data_dir.c_str(), cache_dir.get()));
  app.web_context.reset(webkit_web_context_new_with_website_data_manager(manager.get()));
  if (!app.web_context) return Error{"der Web-Kontext konnte nicht angelegt werden"};
  register_asset_scheme(app);
  connect_downloads(app);
  prefer_german_content(app);
#if NORVELTA_AUTOMATION
  if (app.automation) allow_automation(app);
#endif

  app.settings.reset(webkit_settings_new());
  webkit_settings_set_enable_javascript(app.settings.get(), TRUE);
  // Print views open after an await, outside the user gesture.
  webkit_settings_set_javascript_can_open_windows_automatically(app.settings.get(), TRUE);
  webkit_settings_set_enable_media_stream(app.settings.get(), TRUE);
  webkit_settings_set_enable_developer_extras(app.settings.get(), FALSE);
  keep_no_left_pages(app.settings.get());
  scroll_boxes_with_the_page(app.settings.get());

  WebKitWebView* view = create_web_view(app, nullptr);
  app.main_view = view;
#if NORVELTA_AUTOMATION
  if (app.automation) connect_driven_view(app, view);
#endif
  GtkWindow* window = open_main_window(app, view);
  follow_page_theme(app, window, view);
  const auto& wc = config.windows[0];
  const std::string start = std::string(assets::kOrigin) + "/" + std::string(wc.url);
  // The first load starts the web process, which every window of the pages shares.
  load_starting_web_process([&] { webkit_web_view_load_uri(view, start.c_str()); });
  if (wc.visible) gtk_widget_show(GTK_WIDGET(window));
  if (wc.focus) gtk_window_present(window);
  return std::unique_ptr<App>(new App(std::move(state)));
}

int App::run_event_loop() {
  if (!state_->quitting) gtk_main();
  // The windows and their views are gone; the settings and the context are the last holds on
  // WebKit's process pool.
  state_->settings.reset();
  state_->web_context.reset();
  webkit_helpers::wait_until_ended();
  return 0;
}

GtkWindow* App::main_window() const { return state_->main_window.get(); }
WebKitWebView* App::main_view() const { return state_->quitting ? nullptr : state_->main_view; }
std::string App::downloads_dir() const { return state_->downloads_dir(); }

std::vector<WebKitWebView*> App::page_views() const {
  std::vector<WebKitWebView*> views;
  for (const auto& w : state_->page_windows) {
    if (w.get()) views.push_back(view_of(w.get()));
  }
  return views;
}

void track_page_window(AppState& app, GtkWindow* window) {
  app.page_windows.emplace_back(GTK_WIDGET(window));
  g_signal_connect(window, "destroy", gtk::callback(on_page_window_destroy), &app);
}

}  // namespace norvelta::shell
