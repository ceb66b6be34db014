// Measuring probe for bench/shell-bench.sh (never shipped).
//   shell_bench_probe shell        load the start page in the shell
//   shell_bench_probe url URL      load URL in a bare web view of the same WebKitGTK
//   shell_bench_probe serve        serve every asset vs a bare Brotli decode
//   shell_bench_probe plan-fps PREPARE TURN
//                                  frames per second while turning the plan's 3D hall; PREPARE
//                                  and TURN are files with the bodies of async page functions
//   shell_bench_probe plan-cpu PREPARE TURN
//                                  CPU share of the web process over 10 s: the 3D hall at rest,
//                                  while turning it, the articles page at rest (with and
//                                  without the focus in its search field)
//   shell_bench_probe bare-input-cpu
//                                  the same share for a bare web view with one focused input
// Prints key=value lines.
#include <brotli/decode.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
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

// This process and every descendant (web and network processes).
std::set<int> process_tree() {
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
  return tree;
}

// PSS of this process and every descendant.
long tree_pss_kb() {
  const std::set<int> tree = process_tree();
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
  // The three ways are taken in turn, several times, and each keeps its best time: other work on
  // a shared machine only ever adds time, so the best run is the one it disturbed least.
  constexpr int repeats = 9;
  double bare_s = 1e9, seq_s = 1e9, par_s = 1e9;
  std::string out;
  for (int rep = 0; rep < repeats; ++rep) {
    const auto bare_start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
      for (const auto& e : table.entries()) {
        out.resize(e.raw_size);
        std::size_t size = out.size();
        const auto in = table.compressed(e);
        BrotliDecoderDecompress(in.size(), in.data(), &size, reinterpret_cast<std::uint8_t*>(out.data()));
      }
    }
    bare_s = std::min(bare_s, std::chrono::duration<double>(Clock::now() - bare_start).count());

    // One request at a time, as serve_asset answers it, up to the web view's response object.
    const auto seq_start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
      for (const auto& uri : uris) {
        bool done = false;
        shell::answer_asset_async(table, uri, [&done](assets::AssetAnswer&& a) {
          shell::asset_response(std::move(a));
          done = true;
        });
        while (!done) g_main_context_iteration(nullptr, TRUE);
      }
    }
    seq_s = std::min(seq_s, std::chrono::duration<double>(Clock::now() - seq_start).count());

    // All requests in flight at once, as during a page load.
    const auto par_start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
      std::size_t pending = uris.size();
      for (const auto& uri : uris)
        shell::answer_asset_async(table, uri, [&pending](assets::AssetAnswer&& a) {
          shell::asset_response(std::move(a));
          --pending;
        });
      while (pending) g_main_context_iteration(nullptr, TRUE);
    }
    par_s = std::min(par_s, std::chrono::duration<double>(Clock::now() - par_start).count());
  }

  const double mb = static_cast<double>(raw) * rounds / 1e6;
  std::printf("entries=%zu\nraw_bytes=%zu\ncompressed_bytes=%zu\n", uris.size(), raw, compressed);
  std::printf("bare_decode_mb_s=%.1f\nserve_sequential_mb_s=%.1f\nserve_parallel_mb_s=%.1f\n", mb / bare_s, mb / seq_s,
              mb / par_s);
  std::printf("serve_sequential_time_ratio=%.3f\nserve_parallel_time_ratio=%.3f\n", seq_s / bare_s, par_s / bare_s);
  std::size_t at_once = 0;
  for (const auto& uri : uris) at_once += shell::answer_at_once(assets::resolve_asset_path(table, uri)) ? 1 : 0;
  std::printf("answered_at_once=%zu of %zu\n", at_once, uris.size());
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

// User and system CPU seconds a process has used, from /proc/<pid>/stat (fields 14 and 15).
double cpu_seconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(line.substr(close + 1));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  // fields[0] is field 3 (the state).
  if (fields.size() < 13) return 0;
  return static_cast<double>(std::stoll(fields[11]) + std::stoll(fields[12])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string process_name(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The CPU seconds of the web processes below this one, and of this (the UI) process.
struct CpuTimes {
  double web = 0, ui = 0;
};

CpuTimes cpu_times() {
  CpuTimes t;
  t.ui = cpu_seconds(getpid());
  for (int pid : process_tree())
    if (process_name(pid).starts_with("WebKitWebProces")) t.web += cpu_seconds(pid);
  return t;
}

// Runs `during`, then prints one line: the CPU share of the web processes and of the UI process
// over the wall time it took, in percent of one core.
template <typename F>
void print_cpu_share(const char* key, F&& during) {
  const auto start = Clock::now();
  const CpuTimes before = cpu_times();
  during();
  const CpuTimes after = cpu_times();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%s_web_pct=%.1f\n%s_ui_pct=%.1f\n%s_s=%.1f\n", key, 100.0 * (after.web - before.web) / wall, key,
              100.0 * (after.ui - before.ui) / wall, key, wall);
  std::fflush(stdout);
}

void run_loop_for(std::chrono::milliseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
}

// Waits until the web view has loaded a page.
void wait_loaded(WebKitWebView* view) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
    const char* uri = webkit_web_view_get_uri(view);
    if (uri && *uri && !webkit_web_view_is_loading(view)) return;
  }
}

// Runs PREPARE until it answers "bereit" (the plan page shows the 3D hall); false on failure,
// after printing `error_key`.
bool open_hall(WebKitWebView* view, const std::string& prepare, const char* error_key) {
  wait_loaded(view);
  // Each page load of the way (/demo hands over to the dashboard at once) takes a step.
  for (int step = 0; step < 30; ++step) {
    const auto answer = run_page_function(view, prepare, 240);
    if (answer == "\"bereit\"") return true;
    if (!answer.empty() && answer != "\"weiter\"") {
      std::printf("%s=%s\n", error_key, answer.c_str());
      return false;
    }
    g_usleep(200000);
    wait_loaded(view);
  }
  std::printf("%s=the plan page did not open\n", error_key);
  return false;
}

constexpr auto kCpuSpan = std::chrono::seconds(10);

// Starts the program's window, prepares and opens the plan's 3D hall in it and hands its view to
// `measure`; a failed start or preparation gives the probe's exit status instead.
template <typename Measure>
int in_hall(const std::string& prepare, const char* error_key, Measure measure) {
  if (!shell::create_event_loop()) return 101;
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  if (!context) return 101;
  auto app = shell::App::build(context.value());
  if (!app) return 101;
  WebKitWebView* view = app.value()->main_view();
  if (!open_hall(view, prepare, error_key)) return 1;
  return measure(view);
}

// CPU share of the web process over ten seconds each: the 3D hall at rest, while turning it,
// and the articles page at rest.
int plan_cpu(const char* prepare_path, const char* turn_path) {
  // The sample data's own plan: its critical shelves and the found shelf's badge are what moved.
  const auto prepare = "globalThis.demoPlan = true;\n" + read_file(prepare_path);
  const auto turn = read_file(turn_path);
  if (turn.empty()) return 2;
  return in_hall(prepare, "plan_cpu_error", [&](WebKitWebView* view) {
    // Settled: the first drawing done and the short animations after it ended.
    run_loop_for(std::chrono::seconds(10));
    print_cpu_share("hall_rest", [] { run_loop_for(kCpuSpan); });
    const std::string turning = "globalThis.drehDauerMs = " + std::to_string(kCpuSpan.count() * 1000) + ";\n" + turn;
    print_cpu_share("hall_turn",
                    [&] { std::printf("hall_turn_result=%s\n", run_page_function(view, turning, 120).c_str()); });
    run_page_function(view, "location.assign('/artikel.html'); return 'weiter';", 10);
    g_usleep(200000);
    wait_loaded(view);
    run_loop_for(std::chrono::seconds(10));
    print_cpu_share("articles_rest", [] { run_loop_for(kCpuSpan); });
    // The same page without the blinking caret of its focused search field.
    run_page_function(view, "document.activeElement?.blur(); return 'ok';", 10);
    print_cpu_share("articles_blurred", [] { run_loop_for(kCpuSpan); });
    return 0;
  });
}

// The floor under the articles page's figure: WebKitGTK as it comes, one focused input field
// whose caret blinks, in a window of the program's size.
int bare_input_cpu() {
  if (!shell::create_event_loop()) return 101;
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_html(view, "<!doctype html><input aria-label='Suchen' autofocus>", "about:blank");
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  wait_loaded(view);
  run_loop_for(std::chrono::seconds(3));
  const auto focused =
      run_page_function(view, "document.querySelector('input').focus(); return document.activeElement.tagName;", 10);
  if (focused != "\"INPUT\"") {
    std::printf("bare_input_error=the field has no focus (%s)\n", focused.c_str());
    return 1;
  }
  run_loop_for(std::chrono::seconds(2));
  print_cpu_share("bare_input", [] { run_loop_for(kCpuSpan); });
  return 0;
}

int plan_fps(const char* prepare_path, const char* turn_path) {
  const auto prepare = read_file(prepare_path);
  const auto turn = read_file(turn_path);
  if (prepare.empty() || turn.empty()) return 2;
  return in_hall(prepare, "plan_fps_error", [&](WebKitWebView* view) {
    std::printf("plan_fps=%s\n", run_page_function(view, turn, 120).c_str());
    return 0;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "shell") return load_shell();
  if (mode == "url" && argc > 2) return load_url(argv[2]);
  if (mode == "serve") return serve();
  if (mode == "plan-fps" && argc > 3) return plan_fps(argv[2], argv[3]);
  if (mode == "plan-cpu" && argc > 3) return plan_cpu(argv[2], argv[3]);
  if (mode == "bare-input-cpu") return bare_input_cpu();
  std::fprintf(stderr,
               "usage: shell_bench_probe shell | url URL | serve | plan-fps PREPARE TURN | plan-cpu PREPARE TURN | "
               "bare-input-cpu\n");
  return 2;
}
