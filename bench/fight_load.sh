#!/usr/bin/env bash
# The fight's processor share against an earlier commit's, both running this
# tree's scene (bench/FightLoad.cpp: Brakon against Brakon, both firing all
# the time), under a virtual X server with software GL, turn about so both
# see the same machine; then each size's figures and the ratio of the medians.
#   bench/fight_load.sh [commit, HEAD^ by default] [seconds] [rounds]
# Builds this tree's build/release and the commit's own in build/fight-load-base.
# A disc image for CD music: VORNTAK_CD=<.cue> in the environment.
set -uo pipefail
cd "$(dirname "$0")/.."
base=$(git rev-parse --verify "${1:-HEAD^}^{commit}") || exit 1
seconds=${2:-20}
rounds=${3:-3}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

here=build/release
there=build/fight-load-base
build() {  # build <source> <build folder>
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$2" -j4 --target fight_load present_bench >/dev/null
}
build . "$here" || { echo "this tree does not build" >&2; exit 1; }
if [[ $(cat "$there/commit" 2>/dev/null) != "$base" ]]; then
  rm -rf "$there/source" && mkdir -p "$there/source" && git archive "$base" | tar -x -C "$there/source" || exit 1
  echo "$base" >"$there/commit"
fi
cp bench/FightLoad.cpp bench/PresentBench.cpp "$there/source/bench/"
build "$there/source" "$there/build" || { echo "$base does not build with this tree's scene" >&2; exit 1; }
folder() { dirname "$(find "$1" -name fight_load -type f -perm -u+x | head -1)"; }
after=$(folder "$here/bin") before=$(folder "$there/build/bin")

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for round in $(seq "$rounds"); do
  for size in 1024x768 1920x1080; do
    musics=midi
    [[ -n ${VORNTAK_CD:-} ]] && musics="midi cd"
    for music in $musics; do
      for side in before after; do
        bin=$before
        [[ $side == after ]] && bin=$after
        line=$(cd "$bin" && xvfb-run -a -s "-screen 0 ${size}x24" env SDL_VIDEODRIVER=x11 ./fight_load "$seconds" "$music" 2>/dev/null)
        echo "round $round $size $side: $line"
        share=$(sed -n 's/.*: \([0-9.]*\) % of a core.*/\1/p' <<<"$line")
        [[ -n $share ]] && echo "$size $music $side $share" >>"$results"
      done
    done
  done
done

# Per size and music: each side's range and median, and after / before of the medians.
sort -k1,1 -k2,2 -k3,3 -k4,4n "$results" | awk '
  { key = $1 " " $2; shares[key, $3, ++count[key, $3]] = $4; keys[key] = 1 }
  function median(key, side,   n) {
    n = count[key, side]
    return n % 2 ? shares[key, side, (n + 1) / 2] : (shares[key, side, n / 2] + shares[key, side, n / 2 + 1]) / 2
  }
  END {
    for (key in keys) {
      if (!count[key, "before"] || !count[key, "after"]) continue
      b = median(key, "before"); a = median(key, "after")
      printf "%s music: before %.1f-%.1f %% (median %.1f), after %.1f-%.1f %% (median %.1f), after / before %.2f\n",
             key, shares[key, "before", 1], shares[key, "before", count[key, "before"]], b,
             shares[key, "after", 1], shares[key, "after", count[key, "after"]], a, (b > 0 ? a / b : 0)
    }
  }' | sort -n

for side in before after; do
  bin=$before
  [[ $side == after ]] && bin=$after
  echo "present, $side:"
  (cd "$bin" && xvfb-run -a -s "-screen 0 1920x1080x24" env SDL_VIDEODRIVER=x11 ./present_bench \
     --benchmark_filter=BM_Show --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
     grep -E "median")
done
