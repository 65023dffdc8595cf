#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS: tools/fuzz.sh NAME SECONDS (NAME: strings import feed particles
# image settings ninegrid hostjson; "all" runs each for SECONDS). Builds the whole game with clang,
# AddressSanitizer and coverage into build-fuzz (or $KAVO_FUZZ_BUILD_DIR). The corpus grows in
# build-fuzz/corpus/NAME, seeded from the assets and test fixtures; crashes land in build-fuzz/crashes/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KAVO_FUZZ_BUILD_DIR:-$root/build-fuzz}
name=${1:?usage: tools/fuzz.sh NAME SECONDS}
seconds=${2:?usage: tools/fuzz.sh NAME SECONDS}
targets=(strings import feed particles image settings ninegrid hostjson)
if [ "$name" = all ]; then
  for target in "${targets[@]}"; do "$0" "$target" "$seconds"; done
  exit 0
fi

bash "$root/tools/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DKAVO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target "fuzz_$name" -j "${KAVO_FUZZ_JOBS:-8}" >/dev/null

# Seeds: what the parser reads in real use.
corpus=$build/corpus/$name
mkdir -p "$corpus" "$build/crashes"
seed() { for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$corpus/" 2>/dev/null || true; done; }
case $name in
  strings) seed "$root"/assets/strings/*/Localizable.strings ;;
  import) printf '1,,0,10.5,0,0,0,0,0,x' >"$corpus/one"; printf '5,a,2,1,2,3,4,5,6,x;7,b,0,9,9,9,9,9,9,y' >"$corpus/two" ;;
  feed) python3 - "$corpus" <<'PY'
import json, sys
entry = {"icon_image": "puzzle", "app_store": "", "google_play": "org.kavo.puzzle", "app_title": "p",
         "app_desc": "", "badge_title": "N", "percent": 90}
feed = {"enable": 1, "app_icon_domain": "https://x/", "app_icon_ext": ".png", "app_info": [entry, dict(entry, icon_image="b", percent=10)]}
open(sys.argv[1] + "/feed.json", "w").write(json.dumps(feed))
PY
    ;;
  particles) seed "$root"/assets/particles/*.plist ;;
  image)
    mapfile -t small < <(find "$root/build/assets" -name '*.png' -size -8k 2>/dev/null || true)
    seed "$root"/tests/data/hostile-png/*.png "${small[@]:0:20}" ;;
  settings) printf '{"k": {"type": "int", "value": 4}, "s": {"type": "string", "hex": "ff00"}, "f": {"type": "float", "value": "nan"}}' >"$corpus/store.json" ;;
  ninegrid) printf '1203405000002100' >"$corpus/small"; printf '%081d' 0 >"$corpus/large" ;;
  hostjson) printf '[{"board":"kavo_leaderboard_point","score":300,"time":1}]' >"$corpus/board.json"; printf '[{"key":"k","id":1,"due":1,"message":"m"}]' >"$corpus/schedule.json" ;;
  *) echo "unknown fuzz target $name (one of: ${targets[*]})" >&2; exit 2 ;;
esac

# A 2 GB allocation limit catches the huge buffers outside input could ask for; -rss_limit_mb likewise.
log=$build/fuzz-$name.log
"$build/tests/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" -malloc_limit_mb=2048 -rss_limit_mb=4096 \
  -artifact_prefix="$build/crashes/$name-" -print_final_stats=1 >"$log" 2>&1 || { tail -40 "$log"; exit 1; }
echo "fuzz_$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions in ${seconds} s, no crash"
