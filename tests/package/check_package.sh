#!/usr/bin/env bash
# Checks a Debian package of the game: Debian's validators, then the game and the reminder agent run from the
# package's files unpacked into a temporary root (not installed), with their installed assets only.
# Usage: check_package.sh kavo_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
data=$work/data
bus_pid=
stop_agent() {
  # Only the agent this check started: the one whose process id its data directory's lock file holds.
  local pid
  pid=$(cat "$data/reminder-agent.lock" 2>/dev/null || true)
  if [ -n "$pid" ] && tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--reminder-agent --data-dir $data"; then
    kill "$pid"
  fi
}
trap 'stop_agent; [ -z "$bus_pid" ] || kill "$bus_pid"; rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error --display-info "$deb"
tree=$work/root
dpkg-deb -x "$deb" "$tree"
echo "== desktop-file-validate"
desktop-file-validate "$tree/usr/share/applications/org.kavo.game.desktop" \
                      "$tree/etc/xdg/autostart/kavo-reminders.desktop"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.kavo.game.metainfo.xml"

echo "== contents"
kavo=$tree/usr/games/kavo
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2-2.0-0' <<<"$depends" || fail "Depends lacks what dpkg-shlibdeps finds"
# The game loads SDL_mixer and libcurl when first needed, so they are not linked and dpkg-shlibdeps cannot see
# them; linked again, they would cost every start their loading.
for late in libsdl2-mixer-2.0-0 libcurl4; do
  grep -q "$late " <<<"$depends" || fail "Depends lacks $late, which the game loads at run time"
done
! readelf -d "$kavo" | grep -E 'NEEDED.*(SDL2_mixer|libcurl)' || fail "the game links a library it loads at run time"
# Every asset the game names is in the package.
grep -v '^#' "$root/assets/manifest.txt" | sed '/^\s*$/d' | while read -r asset; do
  [ -e "$tree/usr/share/games/kavo/$asset" ] || fail "missing asset $asset"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$tree/usr/share/icons/hicolor/${size}x${size}/apps/org.kavo.game.png
  [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon")" = "${size}x${size}" ] \
    || fail "icon $icon is not ${size}x${size}"
done
zcat "$tree/usr/share/man/man6/kavo.6.gz" | grep -q -- 'reminder\\-agent' || fail "the man page lacks --reminder-agent"
"$kavo" --version | grep -qx "kavo $(dpkg-deb -f "$deb" Version)" || fail "--version does not say the package version"

echo "== the unpacked game, headless, on its installed assets"
# No build-tree hint: the game finds ../share/games/kavo from its own folder.
unset KAVO_ASSET_DIR KAVO_DATA_DIR
# No desktop session at first: the game then starts no reminder agent.
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
paths=$("$kavo" --data-dir "$data" --paths)
[ "$(realpath "$(sed -n 's/^assets: //p' <<<"$paths")")" = "$tree/usr/share/games/kavo" ] \
  || fail "the game looks for its assets elsewhere: $paths"
"$kavo" --data-dir "$data" --quit-after-frames 180 > "$work/run.out"
grep -qx "first frame" "$work/run.out" || fail "no frame drawn"
[ ! -s "$data/reminder-agent.lock" ] || fail "a reminder agent started without a session bus"
# The first start plans the reminders and, in a desktop session (here a private session bus), starts their
# agent from the same binary.
{ read -r address; read -r bus_pid; } < <(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$address
rm -rf "$data"
"$kavo" --data-dir "$data" --quit-after-frames 30 > /dev/null
[ -s "$data/notifications.json" ] || fail "the first start planned no reminders"
for _ in $(seq 50); do
  [ -s "$data/reminder-agent.lock" ] && break
  sleep 0.1
done
"$kavo" --data-dir "$data" --notifications | grep -q "NOTIKEY_OMBREL_KAVO_KEY_1" || fail "no reminder listed"
pid=$(cat "$data/reminder-agent.lock")
tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q -- "$kavo --reminder-agent" || fail "no reminder agent runs"
echo "package checked: $(basename "$deb")"
