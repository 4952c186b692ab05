#!/usr/bin/env bash
# Runs the import benchmarks on MariaDB, Firebird embedded and the Firebird server, then the
# status listener's measurements under hostile clients (bench/escuta.py, MariaDB).
#   bash bench/run.sh            full sizes (about 15 minutes); writes the tables into bench/RESULTS.md
#   bash bench/run.sh --rapido   small sizes, every measurement once, prints the tables (times not
#                                judged): tools/test.sh runs it after the tests so that it cannot rot
# As root, like tools/test.sh: installs what is missing, builds, starts the servers on loopback
# with their own folders (or uses those that tools/test.sh already started) and stops them.
# QB_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/run.sh installs packages and starts database servers: run it as root" >&2
  exit 2
fi

ARGUMENTOS=()
case "${1:-}" in
  --rapido) ARGUMENTOS=(--rapido) ;;
  "") ARGUMENTOS=(--saida bench/RESULTS.md) ;;
  *) echo "usage: bash bench/run.sh [--rapido]" >&2; exit 2 ;;
esac

. tools/lib/pacotes.sh
. tools/lib/servidores.sh

BUILD_DIR=${QB_BUILD_DIR:-build}
if [ -n "${QB_TEST_MYSQL_PORT:-}" ] && [ -n "${QB_TEST_FB_DIR:-}" ] && [ -d "$QB_TEST_FB_DIR" ]; then
  # Called from tools/test.sh: its build and its servers are ready.
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral-bench quibral qb_confiabilidade >/dev/null
else
  garante_pacotes
  echo "== building in $BUILD_DIR"
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral-bench quibral qb_confiabilidade
  QB_ESTADO_TESTES=$(mktemp -d /tmp/quibral-bench.XXXXXX)
  chmod 755 "$QB_ESTADO_TESTES"
  trap para_servidores EXIT
  inicia_mariadb "$QB_ESTADO_TESTES"
  inicia_firebird "$QB_ESTADO_TESTES"
fi

echo "== benchmark ${ARGUMENTOS[*]}"
"$BUILD_DIR/quibral-bench" "${ARGUMENTOS[@]}"

echo "== the status listener under hostile clients"
if [ "${ARGUMENTOS[0]}" = --rapido ]; then
  python3 bench/escuta.py "$BUILD_DIR" --rapido
else
  python3 bench/escuta.py "$BUILD_DIR" | tee "$BUILD_DIR/escuta.md"
fi
