// The window shell: event loop, menu, asset scheme, windows and web views.
// Everything here runs on the main thread unless a function says otherwise.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/asset_resolve.hh"
#include "core/config.hh"
#include "core/result.hh"

namespace norvelta::shell {

// Builds the AppContext on a thread with an 8 MiB stack and joins it.
Result<AppContext> spawn_context_thread(const assets::AssetTable& table);

// Initialises GTK on the calling thread, which must be the main thread.
Result<> create_event_loop();

[[noreturn]] void exit_process(int status);

// What the command line may ask for. Only a build with NORVELTA_AUTOMATION
// knows "--automation"; every other argument is ignored.
struct StartOptions {
  bool automation = false;  // accept a WebDriver session through WebKit's remote inspector
};
StartOptions parse_start_options(int argc, char** argv);

struct AppState;

class App {
 public:
  // install_app_menu, register_asset_scheme, open_main_window and create_web_view.
  static Result<std::unique_ptr<App>> build(const AppContext& context, const StartOptions& options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs until the main window closes or Quit is chosen; returns the exit status.
  int run_event_loop();

  GtkWindow* main_window() const;
  WebKitWebView* main_view() const;
  std::vector<WebKitWebView*> page_views() const;
  std::string downloads_dir() const;

 private:
  explicit App(std::unique_ptr<AppState> state);
  std::unique_ptr<AppState> state_;
};

// Answers one request off the main thread and calls done on the main thread.
void answer_asset_async(const assets::AssetTable& table, const std::string& uri,
                        std::function<void(assets::AssetAnswer&&)> done);

}  // namespace norvelta::shell
