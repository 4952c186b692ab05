#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs them all at once, each for the same time. Five need
# nothing; fuzz_carga makes its own embedded Firebird store (isql-fb and gfix, no server).
#
#   tools/fuzz.sh [SECONDS]      seconds per target (default 30; CI runs the default)
#
# Every target starts from its seed corpus in tests/fuzz/corpus/<target>/ and first replays the
# reproducers kept in tests/fuzz/reproducers/<target>/ (inputs that once broke it). New inputs
# go to a temporary working corpus; QB_FUZZ_GUARDA_CORPUS=1 merges the ones that add coverage
# into the seed corpus. An input that breaks a target is written to tests/fuzz/reproducers/
# <target>/ and the script fails. QB_FUZZ_BUILD_DIR chooses the build folder (default
# build-fuzz). Needs clang and libclang-rt-*-dev (tools/lib/pacotes.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."

SEGUNDOS=${1:-30}
BUILD_DIR=${QB_FUZZ_BUILD_DIR:-build-fuzz}
ALVOS=(fuzz_leitura fuzz_layouts fuzz_conversao fuzz_literal fuzz_texto fuzz_carga)
# Largest input per target: whole small files for the reading loop, one record or field for the rest.
declare -A TAMANHO_MAXIMO=([fuzz_leitura]=16384 [fuzz_layouts]=8192 [fuzz_conversao]=256 [fuzz_literal]=1024 [fuzz_texto]=1024
  [fuzz_carga]=4096)
# The file handlers run on an embedded Firebird engine, whose memory pools live until the end:
# libFuzzer's leak check after each input would scan them every time.
declare -A OPCOES=([fuzz_carga]="-detect_leaks=0")

echo "== building the fuzz targets in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ -DQB_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_alvos -j "$(nproc)"

TRABALHO=$(mktemp -d /tmp/quibral-fuzz.XXXXXX)
trap 'rm -rf "$TRABALHO"' EXIT
# LeakSanitizer itself crashed at exit under the Firebird engine; leaks are looked for with
# ASAN_OPTIONS=detect_leaks=1 by hand.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

falhas=0
for alvo in "${ALVOS[@]}"; do
  binario="$BUILD_DIR/tests/fuzz/$alvo"
  reproducoes="tests/fuzz/reproducers/$alvo"
  if [ -d "$reproducoes" ] && [ -n "$(ls -A "$reproducoes")" ]; then
    if ! "$binario" ${OPCOES[$alvo]:-} -runs=1 "$reproducoes"/* >"$TRABALHO/$alvo.replay.log" 2>&1; then
      echo "!! $alvo: a kept reproducer breaks it again"; tail -30 "$TRABALHO/$alvo.replay.log"
      falhas=$((falhas + 1))
    fi
  fi
done

echo "== fuzzing ${#ALVOS[@]} targets for ${SEGUNDOS}s each, in parallel"
declare -A PIDS
for alvo in "${ALVOS[@]}"; do
  mkdir -p "$TRABALHO/$alvo" "tests/fuzz/reproducers/$alvo"
  "$BUILD_DIR/tests/fuzz/$alvo" ${OPCOES[$alvo]:-} "$TRABALHO/$alvo" "tests/fuzz/corpus/$alvo" \
    -max_total_time="$SEGUNDOS" -max_len="${TAMANHO_MAXIMO[$alvo]}" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="tests/fuzz/reproducers/$alvo/" >"$TRABALHO/$alvo.log" 2>&1 &
  PIDS[$alvo]=$!
done

printf '%-16s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft result
for alvo in "${ALVOS[@]}"; do
  resultado=ok
  if ! wait "${PIDS[$alvo]}"; then
    resultado=BROKEN
    falhas=$((falhas + 1))
  fi
  log="$TRABALHO/$alvo.log"
  execucoes=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  por_segundo=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cobertura=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  caracteristicas=$(grep -Eo 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-16s %12s %10s %8s %8s  %s\n' "$alvo" "${execucoes:-?}" "${por_segundo:-?}" "${cobertura:-?}" \
    "${caracteristicas:-?}" "$resultado"
  if [ "$resultado" != ok ]; then
    grep -E 'invariant broken|ERROR:|runtime error|SUMMARY|Test unit written' -A4 "$log" | head -40
  fi
  if [ "${QB_FUZZ_GUARDA_CORPUS:-0}" = 1 ] && [ "$resultado" = ok ]; then
    "$BUILD_DIR/tests/fuzz/$alvo" ${OPCOES[$alvo]:-} -merge=1 -max_len="${TAMANHO_MAXIMO[$alvo]}" "tests/fuzz/corpus/$alvo" \
      "$TRABALHO/$alvo" >"$TRABALHO/$alvo.merge.log" 2>&1 || echo "!! $alvo: corpus merge failed"
  fi
done

if [ "$falhas" -ne 0 ]; then
  echo "!! fuzzing: $falhas target(s) broken; reproducers in tests/fuzz/reproducers/" >&2
  exit 1
fi
echo "== fuzzing: no target broken"
