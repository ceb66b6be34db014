#!/bin/sh
# run-window-test.sh [--no-display] [--session-bus] EXE GTEST_FILTER
# Runs one window test case with a fresh HOME and XDG folders, a fake mail
# program and a fake browser, under its own Xvfb; without a session bus unless
# --session-bus asks for a private one. The same on any machine: no bus of the
# caller, none that GLib would find in the runtime folder or start itself.
set -eu
display=1 bus=0
while :; do
  case "$1" in
    --no-display) display=0; shift ;;
    --session-bus) bus=1; shift ;;
    *) break ;;
  esac
done
exe=$1 filter=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/norvelta-window.XXXXXX")
xvfb="" busd=""
# WebKit's helper processes may still write for a moment after the test ends.
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  [ -n "$busd" ] && kill "$busd" 2>/dev/null && wait "$busd" 2>/dev/null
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
# Without an address GLib would autolaunch a bus through dbus-launch (dbus-x11), whose daemon
# outlives the test; an address nobody listens on means no bus wherever the test runs.
DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
export DBUS_SESSION_BUS_ADDRESS
if [ $bus = 1 ]; then
  # A bus of its own that starts no services (no accessibility bus left behind).
  printf '<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>%s</busconfig>\n' \
    "$XDG_RUNTIME_DIR" '<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>' \
    > "$root/bus.conf"
  dbus-daemon --config-file="$root/bus.conf" --nofork --print-address=3 3>"$root/bus-address" 2>/dev/null &
  busd=$!
  i=0
  until [ -s "$root/bus-address" ]; do
    i=$((i + 1)); [ $i -gt 200 ] && { echo "dbus-daemon did not start"; cleanup; exit 1; }; sleep 0.05
  done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
fi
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
