// State shared by the parts of the GTK shell; internal to src/gtk.
#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/page_recovery.hh"
#include "gtk/compat.hh"
#include "gtk/gobject_ptr.hh"
#include "gtk/shell.hh"

namespace norvelta::shell {

// What the windows do while WebKit's web process behind the pages ends and comes back.
struct ProcessEndState {
  recovery::ProcessEnds ends;
  bool page_reloaded = false;               // the main page was loaded again since the last report
  std::vector<std::string> closed_windows;  // titles of the page windows closed since the last report
  guint report = 0;                         // the idle source that tells the user
  bool fallback_loading = false;            // the shell's page was asked for and has not committed
  bool fallback_shown = false;              // the shell's page is what the main window shows
};

struct AppState {
  AppContext context;
  gtk::GObjectPtr<WebKitWebContext> web_context;
  gtk::GObjectPtr<WebKitSettings> settings;
  gtk::GObjectPtr<GtkCssProvider> chrome_css;  // the menu bar's colours, for every window
  std::string remembered_ground;               // the theme file's colour, as hex
  gtk::Toplevel main_window;
  WebKitWebView* main_view = nullptr;  // owned by main_window
  std::list<gtk::Toplevel> page_windows;
  std::set<std::string> downloads_in_flight;  // full paths chosen but not finished
  ProcessEndState process_end;
  int menubar_height = 0;
  bool automation = false;  // the main view is driven by a WebDriver session
  bool quitting = false;

  std::string downloads_dir() const;
  bool is_page_view(WebKitWebView* view) const;
  void quit();
};

// serve_asset.cc
void register_asset_scheme(AppState& app);

// host.cc
void connect_host_facilities(AppState& app, WebKitWebView* view);
void connect_downloads(AppState& app);
void hand_off_url(GtkWindow* parent, const char* uri);

// recovery.cc
// A view whose web process ends unasked: the main page loads again (or shows the shell's page
// when that keeps failing), a page window closes; the main window says so.
void survive_web_process_end(AppState& app, WebKitWebView* view, bool main);

// chrome.cc
// The main window, its menu bar and GTK's dialogs follow the theme colour of the page in view,
// and the next start begins in the theme last shown.
void follow_page_theme(AppState& app, GtkWindow* window, WebKitWebView* view);
void stop_following_page_theme(AppState& app);
// Puts content into an overlay that can show a notice over it; returns the overlay.
GtkWidget* add_notice_area(GtkWindow* window, GtkWidget* content);
// A notice over the window's content for a few seconds, for example where a download went.
void show_notice(GtkWindow* window, const std::string& text, unsigned seconds = 6);

// automation.cc, only in builds with NORVELTA_AUTOMATION
void allow_automation(AppState& app);
void connect_driven_view(AppState& app, WebKitWebView* view);

// shell.cc
// A web view with the host facilities; with an opener, one that shares its process and origin.
WebKitWebView* create_web_view(AppState& app, WebKitWebView* opener);
GtkWindow* open_main_window(AppState& app, WebKitWebView* view);
// Runs a load that may start WebKit's web process, which then takes German for its own texts.
void load_starting_web_process(const std::function<void()>& load);
void track_page_window(AppState& app, GtkWindow* window);
GtkWidget* install_app_menu(AppState& app, GtkWindow* window, WebKitWebView* view);
GtkWindow* make_window(AppState& app, WebKitWebView* view, const std::string& title, int content_width,
                       int content_height);

}  // namespace norvelta::shell
