#!/usr/bin/env bash
# Runs every fuzz target built by the `fuzz` preset for the given number of seconds each
# (default 10) on its seed corpus; fails when a target finds a crash. Builds nothing itself:
#   cmake --preset fuzz && cmake --build --preset fuzz && bash tools/fuzz.sh 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
build=build/fuzz
status=0
shopt -s nullglob
sources=(fuzz/*.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 0
fi
for src in "${sources[@]}"; do
  name="$(basename "$src" .cpp)"
  exe="$build/fuzz/$name"
  if [ ! -x "$exe" ]; then
    echo "missing $exe: build the fuzz preset first" >&2
    status=1
    continue
  fi
  seeds="fuzz/corpus/$name"
  # New inputs go to a scratch folder so the committed seed corpus stays small.
  work="$(mktemp -d)"
  artifacts="$build/artifacts/$name"
  mkdir -p "$artifacts"
  echo "== $name: ${seconds}s"
  set +e
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$work" $( [ -d "$seeds" ] && echo "$seeds" ) > "$build/$name.log" 2>&1
  rc=$?
  set -e
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)" "$build/$name.log" || true
  if [ $rc -ne 0 ]; then
    echo "$name FAILED (exit $rc); the input is in $artifacts/" >&2
    tail -40 "$build/$name.log" >&2
    status=1
  fi
  rm -rf "$work"
done
exit $status
