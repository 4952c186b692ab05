#!/usr/bin/env bash
# Crash, outage and two-importer checks of the real program. Run by tools/test.sh with the
# servers it started (few trials); run alone, as root, it starts its own servers:
#   bash tests/confiabilidade/roda.sh [build folder] [trials]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-${QB_BUILD_DIR:-build}}
TENTATIVAS=${2:-50}

if [ -z "${QB_TEST_MYSQL_PORT:-}" ]; then
  . tools/lib/servidores.sh
  QB_ESTADO_TESTES=$(mktemp -d /tmp/quibral-confiabilidade.XXXXXX)
  chmod 755 "$QB_ESTADO_TESTES"
  trap para_servidores EXIT
  export QUIBRAL_DIRETORIO_TRAVAS="$QB_ESTADO_TESTES/travas"
  mkdir -p "$QUIBRAL_DIRETORIO_TRAVAS"
  inicia_mariadb "$QB_ESTADO_TESTES"
  inicia_firebird "$QB_ESTADO_TESTES"
fi

cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral qb_confiabilidade >/dev/null
echo "== crash consistency: $TENTATIVAS trials per database"
# The two databases run side by side: each run has its own program folder and lock.
python3 tests/confiabilidade/quedas.py "$BUILD_DIR" --tentativas "$TENTATIVAS" --formas MySQL > "$BUILD_DIR/quedas-mysql.log" 2>&1 &
mysql_pid=$!
python3 tests/confiabilidade/quedas.py "$BUILD_DIR" --tentativas "$TENTATIVAS" --formas FirebirdServidor > "$BUILD_DIR/quedas-firebird.log" 2>&1 &
firebird_pid=$!
estado=0
wait "$mysql_pid" || estado=1
wait "$firebird_pid" || estado=1
tail -n 3 "$BUILD_DIR/quedas-mysql.log" "$BUILD_DIR/quedas-firebird.log"
if [ "$estado" -ne 0 ]; then
  echo "crash consistency FAILED; see $BUILD_DIR/quedas-*.log"
  cat "$BUILD_DIR/quedas-mysql.log" "$BUILD_DIR/quedas-firebird.log" | grep -v 'same store' | tail -n 80
  exit 1
fi

echo "== database outages in the middle of a file"
if ! python3 tests/confiabilidade/interrupcoes.py "$BUILD_DIR" > "$BUILD_DIR/interrupcoes.log" 2>&1; then
  cat "$BUILD_DIR/interrupcoes.log"
  echo "outage check FAILED"
  exit 1
fi
grep -E '^(MySQL|Firebird)|failed outages' "$BUILD_DIR/interrupcoes.log"

echo "== two importers of one store, as on two machines"
python3 tests/confiabilidade/dois_importadores.py "$BUILD_DIR" --formas MySQL > "$BUILD_DIR/dois-importadores-mysql.log" 2>&1 &
mysql_pid=$!
python3 tests/confiabilidade/dois_importadores.py "$BUILD_DIR" --formas FirebirdServidor > "$BUILD_DIR/dois-importadores-firebird.log" 2>&1 &
firebird_pid=$!
estado=0
wait "$mysql_pid" || estado=1
wait "$firebird_pid" || estado=1
if [ "$estado" -ne 0 ]; then
  cut -c1-300 "$BUILD_DIR/dois-importadores-mysql.log" "$BUILD_DIR/dois-importadores-firebird.log"
  echo "two-importer check FAILED; see $BUILD_DIR/dois-importadores-*.log"
  exit 1
fi
grep -hE '^(MySQL|Firebird)' "$BUILD_DIR/dois-importadores-mysql.log" "$BUILD_DIR/dois-importadores-firebird.log"
