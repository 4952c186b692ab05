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
inicia_mariadb "$QB_ESTADO_TESTES"
inicia_firebird "$QB_ESTADO_TESTES"

echo "== running the tests"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600 "$@"
