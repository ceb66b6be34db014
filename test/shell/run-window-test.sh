#!/bin/sh
# run-window-test.sh [--no-display] EXE GTEST_FILTER
# Runs one window test case with a fresh HOME and XDG folders, a fake mail
# program and a fake browser, under its own Xvfb.
set -eu
display=1
if [ "$1" = "--no-display" ]; then display=0; shift; fi
exe=$1 filter=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/norvelta-window.XXXXXX")
xvfb=""
# WebKit's helper processes may still write for a moment after the test ends.
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$root" 2>/dev/null || { sleep 1; rm -rf "$root" 2>/dev/null; } || true
}
trap cleanup INT TERM
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/run" XDG_DATA_DIRS="$root/data:/usr/share"
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
for kind in mail browser; do
  printf '#!/bin/sh\nprintf "%%s" "$1" > "$HOME/%s-handoff.txt"\n' "$kind" > "$root/fake-$kind.sh"
  chmod +x "$root/fake-$kind.sh"
  printf '[Desktop Entry]\nType=Application\nName=Fake %s\nExec=%s %%u\nMimeType=%s\nNoDisplay=true\n' \
    "$kind" "$root/fake-$kind.sh" \
    "$([ $kind = mail ] && echo 'x-scheme-handler/mailto;' || echo 'x-scheme-handler/http;x-scheme-handler/https;')" \
    > "$XDG_DATA_HOME/applications/fake-$kind.desktop"
done
printf '[Default Applications]\nx-scheme-handler/mailto=fake-mail.desktop\nx-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n' \
  > "$XDG_CONFIG_HOME/mimeapps.list"
# A system language other than German; gettext reads no translation at all in the plain C locale.
case "${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" in
  "" | C | POSIX) unset LC_ALL LC_MESSAGES; export LANG=C.UTF-8 ;;
esac
unset LANGUAGE WAYLAND_DISPLAY
export MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1
set +e
if [ $display = 0 ]; then
  "$exe" --gtest_filter="$filter"
else
  # Xvfb picks a free display itself (-displayfd): xvfb-run -a races when cases run in parallel.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$root/display" 2>/dev/null &
  xvfb=$!
  i=0
  until [ -s "$root/display" ]; do
    i=$((i + 1)); [ $i -gt 200 ] && { echo "Xvfb did not start"; cleanup; exit 1; }; sleep 0.05
  done
  DISPLAY=":$(cat "$root/display")" "$exe" --gtest_filter="$filter"
fi
status=$?
cleanup
exit $status
