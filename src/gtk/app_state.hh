// State shared by the parts of the GTK shell; internal to src/gtk.
#pragma once

#include <list>
#include <set>
#include <string>

#include "gtk/compat.hh"
#include "gtk/gobject_ptr.hh"
#include "gtk/shell.hh"

namespace norvelta::shell {

struct AppState {
  AppContext context;
  gtk::GObjectPtr<WebKitWebContext> web_context;
  gtk::GObjectPtr<WebKitSettings> settings;
  gtk::Toplevel main_window;
  WebKitWebView* main_view = nullptr;  // owned by main_window
  std::list<gtk::Toplevel> page_windows;
  std::set<std::string> downloads_in_flight;  // full paths chosen but not finished
  int menubar_height = 0;
  bool automation = false;  // the main view is driven by a WebDriver session
  bool quitting = false;

  std::string downloads_dir() const;
  bool is_page_view(WebKitWebView* view) const;
  void quit();
};

// host.cc
void register_asset_scheme(AppState& app);
void connect_host_facilities(AppState& app, WebKitWebView* view);
void connect_downloads(AppState& app);
void hand_off_url(GtkWindow* parent, const char* uri);

// automation.cc, only in builds with NORVELTA_AUTOMATION
void allow_automation(AppState& app);
void connect_driven_view(AppState& app, WebKitWebView* view);

// shell.cc
// A web view with the host facilities; with an opener, one that shares its process and origin.
WebKitWebView* create_web_view(AppState& app, WebKitWebView* opener);
GtkWindow* open_main_window(AppState& app, WebKitWebView* view);
void track_page_window(AppState& app, GtkWindow* window);
GtkWidget* install_app_menu(AppState& app, GtkWindow* window, WebKitWebView* view);
GtkWindow* make_window(AppState& app, WebKitWebView* view, const std::string& title, int content_width,
                       int content_height);

}  // namespace norvelta::shell
