#!/usr/bin/env bash
# Installs the Debian packages of a list that are missing (sudo when not root); the list is
# tools/debian-packages.txt unless a file is given. A package dpkg knows as installed in any state
# (half-configured, triggers pending) counts as there: apt is called only for packages that are truly absent,
# and waits for the package lock while another install runs.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${1:-$here/debian-packages.txt}
mapfile -t wanted < <(grep -v '^\s*#' "$list" | sed '/^\s*$/d')

installed() {
  # The status field is "want flag state"; every state but not-installed and config-files leaves files there.
  local state
  state=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != "not-installed" ] && [ "$state" != "config-files" ]
}

missing=()
for pkg in "${wanted[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
# Another apt or dpkg run holds the lock: wait for it (up to 20 minutes) instead of failing.
apt_wait=(-o DPkg::Lock::Timeout=1200)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends \
  "${missing[@]}"
