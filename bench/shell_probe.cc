// Measuring probe for bench/shell-bench.sh (never shipped).
//   shell_bench_probe shell        load the start page in the shell
//   shell_bench_probe url URL      load URL in a bare web view of the same WebKitGTK
//   shell_bench_probe serve        serve every asset vs a bare Brotli decode
//   shell_bench_probe plan-fps PREPARE TURN
//                                  frames per second while turning the plan's 3D hall; PREPARE
//                                  and TURN are files with the bodies of async page functions
// Prints key=value lines.
#include <brotli/decode.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/asset_resolve.hh"
#include "gtk/shell.hh"

namespace {

using namespace norvelta;
using Clock = std::chrono::steady_clock;

long long realtime_ns() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int parent_of(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string state;
  int ppid = -1;
  rest >> state >> ppid;
  return ppid;
}

long pss_kb(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "Pss:") {
      in >> value;
      return value;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

// PSS of this process and every descendant (web and network processes).
long tree_pss_kb() {
  std::set<int> tree = {getpid()};
  bool grew = true;
  while (grew) {
    grew = false;
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    while (const char* name = g_dir_read_name(proc)) {
      const int pid = std::atoi(name);
      if (pid > 0 && !tree.contains(pid) && tree.contains(parent_of(pid))) grew = tree.insert(pid).second || grew;
    }
    g_dir_close(proc);
  }
  long total = 0;
  for (int pid : tree) total += pss_kb(pid);
  std::printf("processes=%zu\n", tree.size());
  return total;
}

void wait_for_load(WebKitWebView* view) {
  bool finished = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
                     if (event == WEBKIT_LOAD_FINISHED) *done = true;
                   }),
                   &finished);
  while (!finished) g_main_context_iteration(nullptr, TRUE);
  std::printf("load_finished_ns=%lld\n", realtime_ns());
  const auto settle = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < settle) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  std::printf("pss_kb=%ld\n", tree_pss_kb());
  std::fflush(stdout);
}

int load_shell() {
  if (!shell::create_event_loop()) return 101;
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  if (!context) return 101;
  auto app = shell::App::build(context.value());
  if (!app) return 101;
  wait_for_load(app.value()->main_view());
  return 0;
}

int load_url(const char* url) {
  if (!shell::create_event_loop()) return 101;
  gchar* data = g_build_filename(g_get_user_data_dir(), "bench-url", nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), "bench-url", nullptr);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
  G_GNUC_END_IGNORE_DEPRECATIONS
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, url);
  gtk_widget_show_all(window);
  wait_for_load(view);
  return 0;
}

int serve() {
  const auto& table = assets::embedded_asset_table();
  std::vector<std::string> uris;
  std::size_t raw = 0, compressed = 0;
  for (const auto& e : table.entries()) {
    uris.push_back(std::string(assets::kOrigin) + std::string(e.key));
    raw += e.raw_size;
    compressed += e.size;
  }
  constexpr int rounds = 5;
  std::string out;
  const auto bare_start = Clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const auto& e : table.entries()) {
      out.resize(e.raw_size);
      std::size_t size = out.size();
      const auto in = table.compressed(e);
      BrotliDecoderDecompress(in.size(), in.data(), &size, reinterpret_cast<std::uint8_t*>(out.data()));
    }
  }
  const double bare_s = std::chrono::duration<double>(Clock::now() - bare_start).count();

  // One request at a time through the worker and back to the main loop.
  const auto seq_start = Clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (const auto& uri : uris) {
      bool done = false;
      shell::answer_asset_async(table, uri, [&done](assets::AssetAnswer&&) { done = true; });
      while (!done) g_main_context_iteration(nullptr, TRUE);
    }
  }
  const double seq_s = std::chrono::duration<double>(Clock::now() - seq_start).count();

  // All requests in flight at once, as during a page load.
  const auto par_start = Clock::now();
  for (int r = 0; r < rounds; ++r) {
    std::size_t pending = uris.size();
    for (const auto& uri : uris)
      shell::answer_asset_async(table, uri, [&pending](assets::AssetAnswer&&) { --pending; });
    while (pending) g_main_context_iteration(nullptr, TRUE);
  }
  const double par_s = std::chrono::duration<double>(Clock::now() - par_start).count();

  const double mb = static_cast<double>(raw) * rounds / 1e6;
  std::printf("entries=%zu\nraw_bytes=%zu\ncompressed_bytes=%zu\n", uris.size(), raw, compressed);
  std::printf("bare_decode_mb_s=%.1f\nserve_sequential_mb_s=%.1f\nserve_parallel_mb_s=%.1f\n", mb / bare_s, mb / seq_s,
              mb / par_s);
  std::printf("serve_sequential_time_ratio=%.3f\nserve_parallel_time_ratio=%.3f\n", seq_s / bare_s, par_s / bare_s);
  return 0;
}

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the body of an async function in the page; its result as JSON text, or "" on failure.
std::string run_page_function(WebKitWebView* view, const std::string& body, int timeout_s) {
  struct State {
    std::string result;
    bool done = false;
  };
  auto* state = new State();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) {
          char* json = jsc_value_to_json(value, 0);
          s->result = json ? json : "";
          g_free(json);
          g_object_unref(value);
        } else if (error) {
          // A page function ends early when it starts a page load.
          g_error_free(error);
        }
        s->done = true;
      },
      state);
  const auto end = Clock::now() + std::chrono::seconds(timeout_s);
  while (!state->done && Clock::now() < end) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  if (!state->done) return "";  // the state stays with the pending call
  std::string result = state->result;
  delete state;
  return result;
}

int plan_fps(const char* prepare_path, const char* turn_path) {
  const auto prepare = read_file(prepare_path);
  const auto turn = read_file(turn_path);
  if (prepare.empty() || turn.empty()) return 2;
  if (!shell::create_event_loop()) return 101;
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  if (!context) return 101;
  auto app = shell::App::build(context.value());
  if (!app) return 101;
  WebKitWebView* view = app.value()->main_view();
  const auto loaded = [view] {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(1000);
      const char* uri = webkit_web_view_get_uri(view);
      if (uri && *uri && !webkit_web_view_is_loading(view)) return;
    }
  };
  loaded();
  for (int step = 0; step < 10; ++step) {
    const auto answer = run_page_function(view, prepare, 240);
    if (answer == "\"bereit\"") {
      std::printf("plan_fps=%s\n", run_page_function(view, turn, 120).c_str());
      return 0;
    }
    if (!answer.empty() && answer != "\"weiter\"") {
      std::printf("plan_fps_error=%s\n", answer.c_str());
      return 1;
    }
    g_usleep(200000);
    loaded();
  }
  std::printf("plan_fps_error=the plan page did not open\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "shell") return load_shell();
  if (mode == "url" && argc > 2) return load_url(argv[2]);
  if (mode == "serve") return serve();
  if (mode == "plan-fps" && argc > 3) return plan_fps(argv[2], argv[3]);
  std::fprintf(stderr, "usage: shell_bench_probe shell | url URL | serve | plan-fps PREPARE TURN\n");
  return 2;
}
