#!/usr/bin/env bash
# Builds the tests once with AddressSanitizer and UndefinedBehaviorSanitizer (UB is fatal) and
# runs them through ctest against the database servers that tools/test.sh started: it reads
# the same QB_TEST_* variables, so run it from there (or with them set). Arguments go to ctest.
# QB_ASAN_BUILD_DIR chooses the build folder (default build-asan). Exits non-zero when the
# build or any test fails, or when a sanitizer reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${QB_TEST_MYSQL_HOST:-}" ] || [ -z "${QB_TEST_FB_DIR:-}" ]; then
  echo "tools/test-sanitizers.sh needs the test servers: run it through tools/test.sh" >&2
  exit 2
fi

BUILD_DIR=${QB_ASAN_BUILD_DIR:-build-asan}
SANITIZADORES="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Qt, the database clients and the Firebird engine are not instrumented; their calls into the
# heap are watched all the same. Anything ASan or UBSan finds ends the test with its report.
# Leaks are not checked here: LeakSanitizer's check at exit stops every thread of the process,
# and in a test process that ran the embedded Firebird engine it now and then crashes while the
# engine's threads are ending ("Tracer caught signal 11"), which would fail a run at random.
# No leak was reported when they were checked (ASAN_OPTIONS=detect_leaks=1 runs them so).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== building the tests with AddressSanitizer and UndefinedBehaviorSanitizer in $BUILD_DIR"
# -O1 and line tables only: a build about a third cheaper than -O2 -g, reports still name
# every file and line.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$SANITIZADORES" -DCMAKE_EXE_LINKER_FLAGS="$SANITIZADORES" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

echo "== running the tests under the sanitizers"
# Instrumented code runs slower: a longer time-out per test than the plain run.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 900 "$@"
