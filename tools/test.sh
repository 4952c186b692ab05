#!/usr/bin/env bash
# Builds the project and runs every test against real MariaDB and Firebird servers.
# One command on a fresh Debian 12, as root: installs what is missing, builds, starts the
# servers on loopback with their own folders, runs all tests, stops the servers.
# Exits non-zero when anything fails. Arguments go to ctest (for example -R Mapper);
# QB_BUILD_DIR chooses another build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/test.sh installs packages and starts database servers: run it as root" >&2
  exit 2
fi

. tools/lib/pacotes.sh
. tools/lib/servidores.sh

garante_pacotes

BUILD_DIR=${QB_BUILD_DIR:-build}
echo "== building in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

QB_ESTADO_TESTES=$(mktemp -d /tmp/quibral-testes.XXXXXX)
chmod 755 "$QB_ESTADO_TESTES"
trap para_servidores EXIT
# The machine-wide locks of the exchange folders (one importer per folder) stay in the run's folder.
export QUIBRAL_DIRETORIO_TRAVAS="$QB_ESTADO_TESTES/travas"
mkdir -p "$QUIBRAL_DIRETORIO_TRAVAS" && chmod 1777 "$QUIBRAL_DIRETORIO_TRAVAS"
inicia_mariadb "$QB_ESTADO_TESTES"
inicia_firebird "$QB_ESTADO_TESTES"

echo "== running the tests"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 "$@" 2>&1 | tee "$BUILD_DIR/ctest.log"

# The real program on a virtual desktop with a tray host (tests/desktop/verifica-desktop.sh). A run
# limited to some tests (arguments for ctest) leaves it out.
if [ "$#" -eq 0 ]; then
  echo "== desktop check"
  # The program writes its autostart entry into the machine's /etc/xdg/autostart: as root the
  # check runs in a mount namespace of its own with an empty folder mounted there, so that the
  # machine's folder is never touched, even by a check that dies half-way.
  desktop=(bash tests/desktop/verifica-desktop.sh "$BUILD_DIR")
  if [ "$(id -u)" -eq 0 ] && [ -d /etc/xdg/autostart ] && unshare --mount --propagation private true 2>/dev/null; then
    desktop=(unshare --mount --propagation private sh -c 'mount -t tmpfs -o mode=0755 quibral-autostart /etc/xdg/autostart && exec "$@"' sh "${desktop[@]}")
  fi
  if ! "${desktop[@]}" >"$BUILD_DIR/desktop-check.log" 2>&1; then
    cat "$BUILD_DIR/desktop-check.log" >&2
    echo "== desktop check FAILED (log above, also in $BUILD_DIR/desktop-check.log)" >&2
    exit 1
  fi
  tail -n 1 "$BUILD_DIR/desktop-check.log"
else
  echo "== desktop check left out: ctest was given arguments"
fi

# Monitoring end to end: a real Prometheus scraping the program on a test store with a database
# server of the check's own, which it stops (tests/monitoramento/verifica-monitoramento.sh).
if [ "$#" -eq 0 ]; then
  echo "== monitoring check"
  if ! bash tests/monitoramento/verifica-monitoramento.sh "$BUILD_DIR" >"$BUILD_DIR/monitoring-check.log" 2>&1; then
    cat "$BUILD_DIR/monitoring-check.log" >&2
    echo "== monitoring check FAILED (log above, also in $BUILD_DIR/monitoring-check.log)" >&2
    exit 1
  fi
  tail -n 1 "$BUILD_DIR/monitoring-check.log"
else
  echo "== monitoring check left out: ctest was given arguments"
fi

# The Debian package packed from this build, checked with lintian, installed with apt-get,
# checked as the service account against the test servers, upgraded, removed and purged
# (tools/pacote.sh builds the store's package itself, with Debian's build flags).
if [ "$#" -eq 0 ]; then
  echo "== Debian package"
  inicio=$SECONDS
  if ! bash tools/pacote.sh "$BUILD_DIR" >"$BUILD_DIR/pacote.log" 2>&1; then
    cat "$BUILD_DIR/pacote.log" >&2
    echo "== Debian package FAILED to build or lintian found errors (log above)" >&2
    exit 1
  fi
  grep -E '^[EWI]: ' "$BUILD_DIR/pacote.log" || true
  if ! bash tools/verifica-pacote.sh "$(ls "$BUILD_DIR"/quibral_*_amd64.deb)" "$BUILD_DIR" >"$BUILD_DIR/verifica-pacote.log" 2>&1; then
    cat "$BUILD_DIR/verifica-pacote.log" >&2
    echo "== Debian package check FAILED (log above, also in $BUILD_DIR/verifica-pacote.log)" >&2
    exit 1
  fi
  tail -n 1 "$BUILD_DIR/verifica-pacote.log"
  echo "== Debian package: $((SECONDS - inicio)) s"
fi

# The package under a real systemd: a Debian 12 container booted with systemd-nspawn (its root
# made by debootstrap once per machine, cached in the build folder), the service run there on an
# embedded Firebird store and on the test MariaDB, hardened, restarted, upgraded and purged
# (tools/verifica-systemd.sh).
if [ "$#" -eq 0 ]; then
  echo "== systemd service"
  inicio=$SECONDS
  if ! bash tools/verifica-systemd.sh "$(ls "$BUILD_DIR"/quibral_*_amd64.deb)" "$BUILD_DIR" >"$BUILD_DIR/verifica-systemd.log" 2>&1; then
    cat "$BUILD_DIR/verifica-systemd.log" >&2
    echo "== systemd service check FAILED (log above, also in $BUILD_DIR/verifica-systemd.log)" >&2
    exit 1
  fi
  tail -n 1 "$BUILD_DIR/verifica-systemd.log"
  echo "== systemd service: $((SECONDS - inicio)) s"
fi

# The real program killed at random moments of its pass, and the store compared with a clean
# run (tests/confiabilidade/roda.sh runs 50 trials when called alone); then database outages in
# the middle of a file, and two importers of one store.
if [ "$#" -eq 0 ]; then
  echo "== crash consistency"
  bash tests/confiabilidade/roda.sh "$BUILD_DIR" "${QB_TENTATIVAS_QUEDA:-3}"
fi

# The benchmark at small sizes, so that it cannot rot (times are printed, never judged; the full
# run is bash bench/run.sh).
if [ "$#" -eq 0 ]; then
  echo "== benchmark, quick mode"
  if ! QB_BUILD_DIR="$BUILD_DIR" bash bench/run.sh --rapido >"$BUILD_DIR/bench-rapido.log" 2>&1; then
    cat "$BUILD_DIR/bench-rapido.log" >&2
    echo "== benchmark quick mode FAILED (log above)" >&2
    exit 1
  fi
  grep -E '^\| \*\*' "$BUILD_DIR/bench-rapido.log" || true
fi

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (tools/test-sanitizers.sh), then a short run of every fuzz target (tools/fuzz.sh SECONDS
# runs them longer). A run limited to some tests (arguments for ctest) leaves both out.
if [ "$#" -eq 0 ]; then
  echo "== sanitizers"
  inicio=$SECONDS
  if ! QB_ASAN_BUILD_DIR="${QB_ASAN_BUILD_DIR:-$BUILD_DIR-asan}" bash tools/test-sanitizers.sh; then
    echo "== tests under the sanitizers FAILED (report above)" >&2
    exit 1
  fi
  echo "== sanitizers: $((SECONDS - inicio)) s"
  echo "== fuzzing"
  inicio=$SECONDS
  if ! QB_FUZZ_BUILD_DIR="${QB_FUZZ_BUILD_DIR:-$BUILD_DIR-fuzz}" bash tools/fuzz.sh "${QB_FUZZ_SEGUNDOS:-30}"; then
    echo "== fuzzing FAILED (report above; reproducers in tests/fuzz/reproducers/)" >&2
    exit 1
  fi
  echo "== fuzzing: $((SECONDS - inicio)) s"
fi

# The closing line: ctest's count, reached only when every stage above passed.
resumo=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$BUILD_DIR/ctest.log" | tail -n 1)
falhos=$(echo "$resumo" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/')
total=$(echo "$resumo" | sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/')
echo "ctest: $((total - falhos)) passed, $falhos failed"
