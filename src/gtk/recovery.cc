// When WebKit's web process ends unasked (a crash, the memory limit, a kill), its views keep
// their last frame and take no input. The data live in the storage and network processes and
// stay; what the page showed is lost. So the main window loads its page again at the same
// address, and a window the page opened (a print view, a PDF from an object URL) closes: its
// content was made by the page in the ended process and cannot be loaded again.
#include <utility>

#include "gtk/app_state.hh"

namespace norvelta::shell {
namespace {

constexpr unsigned kNoticeSeconds = 20;

gboolean report_process_end(gpointer data) {
  auto& app = *static_cast<AppState*>(data);
  auto& state = app.process_end;
  state.report = 0;
  const bool reloaded = std::exchange(state.page_reloaded, false);
  const auto closed = std::exchange(state.closed_windows, {});
  if (GtkWindow* window = app.main_window.get()) {
    if (reloaded) {
      show_notice(window, recovery::reloaded_notice(closed), kNoticeSeconds);
    } else if (!closed.empty()) {
      show_notice(window, recovery::closed_windows_notice(closed), kNoticeSeconds);
    }
  }
  return G_SOURCE_REMOVE;
}

// Every view of the ended process reports its end in turn: the user is told once, after all.
void report_later(AppState& app) {
  if (!app.process_end.report) app.process_end.report = g_idle_add(report_process_end, &app);
}

void close_page_window(AppState& app, WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  if (!GTK_IS_WINDOW(top)) return;  // not shown yet: it goes with its opener's process
  const char* title = gtk_window_get_title(GTK_WINDOW(top));
  app.process_end.closed_windows.emplace_back(title ? title : "");
  // Not inside the view's own signal.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      +[](gpointer window) {
        gtk_widget_destroy(GTK_WIDGET(window));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(top), g_object_unref);
}

void reload_main_page(AppState& app, WebKitWebView* view) {
  auto& state = app.process_end;
  if (state.fallback_loading || state.fallback_shown) {
    // The shell's own small page went down too: loading anything again would only repeat it.
    state.fallback_loading = state.fallback_shown = false;
    if (GtkWindow* window = app.main_window.get()) {
      show_notice(window,
                  "Die Seite kann zurzeit nicht angezeigt werden. Ihre gespeicherten Daten sind erhalten. "
                  "Bitte beenden Sie das Programm und starten Sie es erneut.",
                  G_MAXUINT);
    }
    return;
  }
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address =
      uri && *uri ? uri : std::string(assets::kOrigin) + "/" + std::string(app.context.config.windows[0].url);
  if (state.ends.on_end(g_get_monotonic_time()) == recovery::Answer::reload) {
    state.page_reloaded = true;
    load_starting_web_process([&] { webkit_web_view_load_uri(view, address.c_str()); });
  } else {
    state.fallback_loading = true;
    const auto page = recovery::fallback_page(address);
    load_starting_web_process(
        [&] { webkit_web_view_load_alternate_html(view, page.c_str(), address.c_str(), address.c_str()); });
  }
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, AppState* app) {
  if (app->quitting || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (app->is_page_view(view)) {
    close_page_window(*app, view);
  } else {
    reload_main_page(*app, view);
  }
  report_later(*app);
}

// Which page the main window shows: the shell's own after it was asked for, the user's again
// once anything else starts loading (the fallback's button).
void on_main_load_changed(WebKitWebView*, WebKitLoadEvent event, AppState* app) {
  auto& state = app->process_end;
  if (event == WEBKIT_LOAD_COMMITTED && state.fallback_loading) {
    state.fallback_loading = false;
    state.fallback_shown = true;
  } else if (event == WEBKIT_LOAD_STARTED && !state.fallback_loading) {
    state.fallback_shown = false;
  }
}

}  // namespace

void survive_web_process_end(AppState& app, WebKitWebView* view, bool main) {
  g_signal_connect(view, "web-process-terminated", gtk::callback(on_web_process_terminated), &app);
  if (main) g_signal_connect(view, "load-changed", gtk::callback(on_main_load_changed), &app);
}

}  // namespace norvelta::shell
