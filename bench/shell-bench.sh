#!/bin/sh
# bench/shell-bench.sh [BUILD_DIR]
# Prints figures of the desktop shell around the real export; asserts nothing.
#  - start of the process to load-finished of dashboard.html, beside the same
#    WebKitGTK loading the export from a loopback static server
#  - serve_asset throughput beside a bare Brotli decode of the same bytes
#  - executable size beside the export's raw and compressed size
#  - PSS of the process tree after load
#  - frames per second while turning the plan's 3D hall with 100 shelves
#  - CPU share of the web process over 10 s: the hall at rest, while turning, the articles page
#    with its focused search field beside a bare WebKitGTK page with one focused input field
set -eu
build=${1:-build}
case $build in /*) ;; *) build="$(pwd)/$build" ;; esac
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$build"
fi
probe="$build/shell_bench_probe"
export_dir=$(sed -n 's/^NORVELTA_EXPORT_DIR:PATH=//p' "$build/CMakeCache.txt")
runs=${SHELL_BENCH_RUNS:-5}
[ -x "$probe" ] || { echo "build $probe first (cmake --build $build --target shell_bench_probe norvelta)"; exit 1; }
[ -f "$export_dir/dashboard.html" ] || { echo "no dashboard.html in $export_dir: run make web"; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/norvelta-bench.XXXXXX")
server=""
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CACHE_HOME="$root/cache" XDG_CONFIG_HOME="$root/config"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
now_ns() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

# measure MODE [URL]: start-to-load in ms and PSS in KiB, one line per run
measure() {
  i=0
  while [ $i -lt "$runs" ]; do
    t0=$(now_ns)
    out=$("$probe" "$@" 2>/dev/null)
    t1=$(echo "$out" | sed -n 's/^load_finished_ns=//p')
    pss=$(echo "$out" | sed -n 's/^pss_kb=//p')
    echo "$(( (t1 - t0) / 1000000 )) $pss"
    i=$((i + 1))
  done
}

port=$((20000 + $$ % 20000))
if [ -f tools/serve.mjs ]; then
  node tools/serve.mjs "$export_dir" "$port" >/dev/null 2>&1 &
else
  python3 -m http.server --bind 127.0.0.1 --directory "$export_dir" "$port" >/dev/null 2>&1 &
fi
server=$!
i=0
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 100 ] && { echo "static server did not start"; exit 1; }; sleep 0.1
done

echo "== start of the process to load-finished of dashboard.html (median of $runs, ms)"
measure shell > "$root/shell.txt"
measure url "http://127.0.0.1:$port/dashboard.html" > "$root/url.txt"
shell_ms=$(cut -d' ' -f1 "$root/shell.txt" | median)
url_ms=$(cut -d' ' -f1 "$root/url.txt" | median)
echo "shell (norvelta:// asset table):    $shell_ms ms   runs: $(cut -d' ' -f1 "$root/shell.txt" | tr '\n' ' ')"
echo "same WebKitGTK, loopback server:    $url_ms ms   runs: $(cut -d' ' -f1 "$root/url.txt" | tr '\n' ' ')"
awk -v a="$shell_ms" -v b="$url_ms" 'BEGIN { printf "ratio shell/server:                 %.2f (aim <= 1.0)\n", a / b }'

echo "== serve_asset throughput over the whole table"
"$probe" serve > "$root/serve.txt"
sed 's/^/  /' "$root/serve.txt"
if [ -n "${BENCH_ERGEBNIS:-}" ]; then
  for f in sequential:serve_seq parallel:serve_par; do
    wert=$(sed -n "s/^serve_${f%%:*}_time_ratio=//p" "$root/serve.txt")
    echo "{\"groesse\":\"normal\",\"schluessel\":\"${f#*:}\",\"wert\":$wert}" >> "$BENCH_ERGEBNIS"
  done
fi

echo "== sizes (bytes)"
exe=$(stat -c %s "$build/norvelta")
raw=$(find "$export_dir" -type f -printf '%s\n' | awk '{s+=$1} END {print s}')
packed=$(sed -n 's/^compressed_bytes=//p' "$root/serve.txt")
echo "executable build/norvelta:          $exe"
echo "export raw:                         $raw"
echo "asset table compressed:             $packed"
awk -v e="$exe" -v p="$packed" 'BEGIN { printf "executable minus table:             %d\n", e - p }'

echo "== PSS of the process tree after load (median, KiB)"
echo "shell:                              $(cut -d' ' -f2 "$root/shell.txt" | median)"
echo "same WebKitGTK, loopback server:    $(cut -d' ' -f2 "$root/url.txt" | median)"

echo "== turning the plan's 3D hall (100 shelves, demo data) in the window"
fps=$("$probe" plan-fps bench/halle-vorbereiten.js bench/halle-drehen.js 2>/dev/null || true)
echo "$fps" | sed -n 's/^plan_fps_error=/  failed: /p'
echo "$fps" | sed -n 's/^plan_fps=//p' | python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(json.loads(line))
    print("  %.1f frames/s, longest frame %d ms, %d shelves%s (aim >= 30)"
          % (r["fps"], r["laengstesBildMs"], r["regale"], "" if r["gedreht"] else ", NOT turned"))'
echo "  (without a GPU the window draws with software GL)"

echo "== CPU of the web process over 10 s each (demo data and its plan; % of one core)"
cpu=$("$probe" plan-cpu bench/halle-vorbereiten.js bench/halle-drehen.js 2>/dev/null || true)
echo "$cpu" | sed -n 's/^plan_cpu_error=/  failed: /p'
wert() { echo "$cpu" | sed -n "s/^$1=//p"; }
if [ -n "$(wert hall_rest_web_pct)" ]; then
  echo "3D hall at rest:                    $(wert hall_rest_web_pct) %   (UI process $(wert hall_rest_ui_pct) %)"
  echo "3D hall while turning:              $(wert hall_turn_web_pct) %   (UI process $(wert hall_turn_ui_pct) %)"
  echo "articles page at rest:              $(wert articles_rest_web_pct) %   (UI process $(wert articles_rest_ui_pct) %)"
  echo "  the same, search field unfocused: $(wert articles_blurred_web_pct) %   (UI process $(wert articles_blurred_ui_pct) %)"
fi
# The caret of a focused field blinks in any page: its floor is WebKitGTK's own.
bare=$("$probe" bare-input-cpu 2>/dev/null || true)
echo "$bare" | sed -n 's/^bare_input_error=/  bare page failed: /p'
bare_pct=$(echo "$bare" | sed -n 's/^bare_input_web_pct=//p')
if [ -n "$bare_pct" ]; then
  echo "bare WebKitGTK page, focused input: $bare_pct %   (UI process $(echo "$bare" | sed -n 's/^bare_input_ui_pct=//p') %)"
  articles_pct=$(wert articles_rest_web_pct)
  if [ -n "$articles_pct" ]; then
    ratio=$(awk -v a="$articles_pct" -v b="$bare_pct" 'BEGIN { printf "%.2f", a / (b > 0.1 ? b : 0.1) }')
    echo "ratio articles page at rest/bare:   $ratio (aim <= 1.5)"
    if [ -n "${BENCH_ERGEBNIS:-}" ]; then
      echo "{\"groesse\":\"normal\",\"schluessel\":\"artikel_ruhe_cpu\",\"wert\":$ratio}" >> "$BENCH_ERGEBNIS"
    fi
  fi
fi
