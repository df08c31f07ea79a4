#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a while on a corpus
# seeded from the bundled examples; fails on any finding (crash, leak, sanitizer report,
# timeout or memory limit).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${XCAD_FUZZ_SECONDS:-60}"
cmake --preset fuzz -DXCAD_WARNINGS_AS_ERRORS="${XCAD_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build --preset fuzz -j "${XCAD_FUZZ_JOBS:-6}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in mapping_reader_fuzz envelope_fuzz json_model_fuzz settings_fuzz; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  for seed in examples/*.json examples/*.txt; do
    case "$target" in
      # The settings target starts from repository files of both kinds (see settings_fuzz.cpp).
      settings_fuzz) continue ;;
      # The reader's first byte chooses plain (0), enveloped (1) or a fuzzed prefix (2).
      mapping_reader_fuzz)
        for mode in 0 1 2; do
          { printf "\\x0$mode"; cat "$seed"; } >"$corpus/$mode-$(basename "$seed")"
        done ;;
      *) cp "$seed" "$corpus/" ;;
    esac
  done
  if [[ "$target" == settings_fuzz ]]; then
    for kind in 0 1; do
      word=$([[ $kind == 1 ]] && echo settings || echo preferences)
      file="XCADRepository\t1\t$word\nt\tk\tv\ni\tn\t7\nend\t2\n"
      printf "\\x0$kind$file\\0$file\\0keep.$word\\0A\\0" >"$corpus/$word"
      printf "\\x0$((kind + 6))\\0garbage\\0one\\0x.partial" >"$corpus/$word-damaged"
    done
  fi
  # The JSON model also starts from the conformance suite kept with the tests.
  suite=tests/data/JSONTestSuite/test_parsing
  if [[ "$target" == json_model_fuzz && -d "$suite" ]]; then
    cp "$suite"/*.json "$corpus/"
  fi
  echo "=== fuzzing $target for ${seconds}s"
  (cd "$work" && "$OLDPWD/build/fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=65536 -timeout=25 -print_final_stats=1 "$corpus")
done
echo "fuzzing found nothing"
