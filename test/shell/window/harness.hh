// Drives the shell in this process: spins the GLib main context while waiting
// and runs page script through WebKit. Only test executables link this.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk/shell.hh"

namespace norvelta::testing {

// Polls done() before each turn of the loop, so a condition that already holds returns true
// without dispatching anything, and even a timeout of 0 polls once. done() may itself spin the
// loop, as the tests do by calling js() in it; the deadline is then looked at after that inner
// wait, so the total can exceed timeout_ms.
inline bool spin_until(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // FALSE keeps an iteration without pending events from blocking; with the sleep below, done()
    // and the deadline are looked at about once a millisecond without keeping a core busy.
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// The condition never holds, so the loop turns for the whole time and events are still dispatched,
// which a plain sleep would prevent.
inline void spin_for(int ms) {
  spin_until([] { return false; }, ms);
}

// An async function body run in the page; the result arrives as JSON text.
class JsCall {
 public:
  // Starts the script and returns at once. The result can arrive only while the main loop turns,
  // in wait() or in another spin, so a test can act on a dialog while the script is still blocked
  // by it.
  JsCall(WebKitWebView* view, const std::string& body) : state_(std::make_shared<State>()) {
    // The callback holds a reference of its own: after a timeout the JsCall may be gone when the
    // result comes, and the late write still finds its State.
    auto* keep = new std::shared_ptr<State>(state_);
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(data));
          GError* error = nullptr;
          // The finish call gives null when the script threw or its promise was rejected. The
          // result then starts with ERROR, which is not JSON, so a comparison with expected JSON
          // fails and shows the reason.
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value) {
            // A body without a return gives the bare word undefined. Strings keep their JSON
            // quotes: a script that returns 'ok' is compared with "\"ok\"".
            char* json = jsc_value_is_undefined(value) ? g_strdup("undefined") : jsc_value_to_json(value, 0);
            (*state)->result = json ? json : "null";
            g_free(json);
            g_object_unref(value);
          } else {
            (*state)->result = std::string("ERROR: ") + (error ? error->message : "?");
            if (error) g_error_free(error);
          }
        },
        keep);
  }
  // Also true after a script error, since that fills the result too.
  bool done() const { return state_->result.has_value(); }
  // TIMEOUT comes without JSON quotes, so it differs from a script that returns that word. The
  // script is not cancelled and may still finish later.
  std::string wait(int timeout_ms = 10000) const {
    if (!spin_until([this] { return done(); }, timeout_ms)) return "TIMEOUT";
    return *state_->result;
  }

 private:
  struct State {
    std::optional<std::string> result;
  };
  std::shared_ptr<State> state_;
};

inline std::string run_js(WebKitWebView* view, const std::string& body, int timeout_ms = 10000) {
  return JsCall(view, body).wait(timeout_ms);
}

// The address is tested as well because a view that has not begun its first load is not loading
// either.
inline bool wait_loaded(WebKitWebView* view, int timeout_ms = 15000) {
  return spin_until(
      [view] {
        const char* uri = webkit_web_view_get_uri(view);
        return uri && *uri && !webkit_web_view_is_loading(view);
      },
      timeout_ms);
}

// A fresh profile's start page hands over to the login page by the client router; a load started
// before that hand-over ends is replaced by it.
inline bool wait_for_login_hand_over(WebKitWebView* view) {
  // While pages replace each other the script may fail or time out; that text is unequal to the
  // quoted path, and the next poll asks again.
  return spin_until([view] { return run_js(view, "return location.pathname") == "\"/registrieren\""; }, 20000) &&
         wait_loaded(view);
}

// Gives the last visible message dialog of the list, or null. The pointer is borrowed: GTK owns
// the dialog, and it ends with the dialog's destruction.
inline GtkMessageDialog* find_dialog() {
  GList* tops = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* l = tops; l; l = l->next) {
    if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      found = GTK_MESSAGE_DIALOG(l->data);
  }
  g_list_free(tops);
  return found;
}

// Runs script that opens a page dialog, answers it and returns the script's result.
inline std::string answer_dialog(WebKitWebView* view, const std::string& body, int response,
                                 const char* typed = nullptr) {
  // Not run_js, which would wait for a result that cannot come before the dialog is answered.
  JsCall call(view, body);
  GtkMessageDialog* dialog = nullptr;
  if (!spin_until([&] { return (dialog = find_dialog()) != nullptr; })) return "NO DIALOG";
  // Null leaves the text that the prompt proposes, while "" replaces it with nothing. The text has
  // to be in the entry before the response ends the dialog.
  if (typed) {
    auto* entry = GTK_ENTRY(g_object_get_data(G_OBJECT(dialog), "norvelta-entry"));
    gtk_entry_set_text(entry, typed);
  }
  gtk_dialog_response(GTK_DIALOG(dialog), response);
  return call.wait();
}

// Tells that the name exists, not that the content is complete; callers compare the content in a
// further wait.
inline bool file_appears(const std::string& path) {
  return spin_until([&] { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS); });
}

inline std::string home_path(const char* name) {
  gchar* p = g_build_filename(g_get_home_dir(), name, nullptr);
  std::string s(p);
  g_free(p);
  return s;
}

// The whole file, NUL bytes included.
inline std::string read_text(const std::string& path) {
  gchar* text = nullptr;
  gsize length = 0;
  // A missing file reads as "", like an empty one, so callers can poll a file that is yet to be
  // written.
  if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return {};
  std::string s(text, length);
  g_free(text);
  return s;
}

// Input as the window system delivers it to a web view: a click at a point of the view, and a key
// with modifiers to whatever the click focused.
inline void click_view(WebKitWebView* view, double x, double y) {
  // The view must be realized, since it has no GdkWindow before that.
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  for (auto type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    if (type == GDK_MOTION_NOTIFY) {
      // gdk_event_free drops a reference to the event's window, so each event is given one of its
      // own.
      event->motion.window = GDK_WINDOW(g_object_ref(window));
      event->motion.x = x;
      event->motion.y = y;
    } else {
      event->button.window = GDK_WINDOW(g_object_ref(window));
      event->button.x = x;
      event->button.y = y;
      event->button.button = 1;
    }
    gdk_event_set_device(event, pointer);
    gtk_main_do_event(event);
    gdk_event_free(event);
    // Lets the web process take this event before the next one follows.
    spin_for(50);
  }
}

inline void press_key(WebKitWebView* view, guint keyval, GdkModifierType mods) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys, &n);
  for (auto type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.keyval = keyval;
    event->key.state = mods;
    // The first key that produces keyval on the current layout, or 0 when the layout has none.
    event->key.hardware_keycode = n > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
    gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);
    spin_for(50);
  }
  g_free(keys);
}

// The notice a window shows over its content, or "" while none is visible.
inline std::string notice_text(GtkWindow* window) {
  auto* overlay = static_cast<GObject*>(g_object_get_data(G_OBJECT(window), "norvelta-overlay"));
  // A window without the overlay or without the notice counts as showing none.
  auto* bar = overlay ? static_cast<GtkWidget*>(g_object_get_data(overlay, "norvelta-notice")) : nullptr;
  if (!bar || !gtk_widget_get_visible(bar)) return {};
  return gtk_label_get_text(GTK_LABEL(g_object_get_data(G_OBJECT(bar), "norvelta-notice-text")));
}

// WebKit's web processes started by this process, as the system lists them (names cut at 15).
inline std::vector<int> web_processes() {
  std::vector<int> found;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  for (const char* entry; proc && (entry = g_dir_read_name(proc));) {
    if (!g_ascii_isdigit(entry[0])) continue;
    // A process may end between the listing and this read; the text is then empty and the entry is
    // skipped.
    const std::string stat = read_text(std::string("/proc/") + entry + "/stat");
    // The name may itself hold parentheses, so it runs from the first opening to the last closing
    // one. In "4711 (WebKitWebProces) S 4700" these are at 5 and 21, which gives 15 characters,
    // and the scan after them reads S and 4700.
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    // A killed child stays listed as Z until it is reaped and must not count as running.
    if (parent == getpid() && state != 'Z' && stat.substr(open + 1, close - open - 1) == "WebKitWebProces") {
      found.push_back(std::atoi(entry));
    }
  }
  if (proc) g_dir_close(proc);
  return found;
}

// A missing folder gives an empty list, like an empty folder. The order is that of the directory.
inline std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  if (GDir* d = g_dir_open(dir.c_str(), 0, nullptr)) {
    while (const char* name = g_dir_read_name(d)) names.emplace_back(name);
    g_dir_close(d);
  }
  return names;
}

// Starts the shell around the table linked into the test executable.
class ShellFixture : public ::testing::Test {
 protected:
  // A failed assertion ends SetUp and the test body is not run; TearDown still is, and resetting
  // an empty app_ does nothing.
  void SetUp() override {
    const auto loop = shell::create_event_loop();
    ASSERT_TRUE(loop.ok()) << loop.error().message;
    auto context = shell::spawn_context_thread(assets::embedded_asset_table());
    ASSERT_TRUE(context.ok());
    auto app = shell::App::build(context.value());
    ASSERT_TRUE(app.ok()) << app.error().message;
    app_ = std::move(app).value();
    ASSERT_TRUE(wait_loaded(view()));
  }
  void TearDown() override { app_.reset(); }

  WebKitWebView* view() const { return app_->main_view(); }
  std::string js(const std::string& body, int timeout_ms = 10000) { return run_js(view(), body, timeout_ms); }

  std::unique_ptr<shell::App> app_;
};

}  // namespace norvelta::testing
