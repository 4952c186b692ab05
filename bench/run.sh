#!/usr/bin/env bash
# Runs the import benchmarks on MariaDB, Firebird embedded and the Firebird server, then the
# status listener's measurements under hostile clients (bench/escuta.py, MariaDB).
#   bash bench/run.sh [ARGS]     full sizes, 3 rounds (about 35 minutes); writes the tables into
#                                bench/RESULTS.md and a summary of the figures into
#                                $QB_BUILD_DIR/bench-resumo.tsv (`quibral-bench --compara A B`
#                                sets two summaries side by side); ARGS go to quibral-bench
#                                (--rodadas N, --escala F, --diagnostico, --formas ...)
#   bash bench/run.sh --rapido   small sizes, every measurement once, prints the tables (times not
#                                judged): tools/test.sh runs it after the tests so that it cannot rot
# As root, like tools/test.sh: installs what is missing and builds. The full run starts servers of
# its own in a fresh folder and stops them at the end: a MariaDB on a free port and a Firebird
# server on a free port (its own configuration, security database copy and lock folder; the
# machine's Firebird server on 3050 is left alone), with the settings written below. The quick
# run uses the servers tools/test.sh started when called from it.
# QB_BUILD_DIR chooses the build folder (default: build); QB_BENCH_ESCUTA=0 leaves the listener's
# measurements out; QB_JOBS bounds the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/run.sh installs packages and starts database servers: run it as root" >&2
  exit 2
fi

BUILD_DIR=${QB_BUILD_DIR:-build}
RAPIDO=0
if [ "${1:-}" = --rapido ]; then
  RAPIDO=1
  shift
  ARGUMENTOS=(--rapido "$@")
else
  ARGUMENTOS=(--saida bench/RESULTS.md --resumo "$BUILD_DIR/bench-resumo.tsv" "$@")
fi

. tools/lib/pacotes.sh
. tools/lib/servidores.sh

# The MariaDB of the full run. These are MariaDB 10.11's defaults, written out so that the figures
# say what they were measured with (and a changed default cannot move them unseen); the binary
# log is off, as in a store's server without replication.
MARIADB_AJUSTES=(--innodb-buffer-pool-size=128M --innodb-log-file-size=96M --innodb-flush-log-at-trx-commit=1
  --innodb-doublewrite=1 --innodb-autoinc-lock-mode=1 --skip-log-bin)
# The Firebird server of the full run: Firebird 3.0's defaults for a SuperServer, written out.
FIREBIRD_AJUSTES="ServerMode = Super
DefaultDbCachePages = 2048
TempCacheLimit = 64M
UdfAccess = None"

# A Firebird server of the benchmark's own: the installed engine with a configuration of its own
# (port, settings), a copy of the security database (the same SYSDBA account) and lock files in
# its own folder, so that it shares nothing with the machine's server.
inicia_firebird_proprio() {
  local base=$1 raiz="$1/firebird-raiz" lib=/usr/lib/x86_64-linux-gnu/firebird/3.0 f
  local seguranca=/var/lib/firebird/3.0/system/security3.fdb
  mkdir -p "$raiz" "$base/firebird-travas"
  for f in UDF intl lib plugins firebird.msg plugins.conf fbtrace.conf; do
    ln -s "$lib/$f" "$raiz/$f"
  done
  cp "$seguranca" "$base/security3.fdb"
  FB_PORTA=$(porta_livre 3060)
  printf 'RemoteServicePort = %s\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %s\n%s\n' \
    "$FB_PORTA" "$base/security3.fdb" "$FIREBIRD_AJUSTES" >"$raiz/firebird.conf"
  printf 'security.db = %s\n' "$base/security3.fdb" >"$raiz/databases.conf"
  chown -R firebird:firebird "$raiz" "$base/security3.fdb" "$base/firebird-travas"
  runuser -u firebird -- env FIREBIRD="$raiz" FIREBIRD_LOCK="$base/firebird-travas" \
    /usr/sbin/fbguard -pidfile "$base/firebird-travas/firebird.pid" >"$base/firebird.log" 2>&1 &
  FBGUARD_PROPRIO_PID=$!
  local n=0
  until (exec 3<>"/dev/tcp/127.0.0.1/$FB_PORTA") 2>/dev/null; do
    n=$((n + 1))
    if [ "$n" -gt 100 ]; then echo "the benchmark's Firebird server did not start:"; cat "$base/firebird.log"; return 1; fi
    sleep 0.2
  done
  QB_TEST_FB_HOST="127.0.0.1/$FB_PORTA"
  export QB_TEST_FB_HOST
  echo "== Firebird server of the benchmark on 127.0.0.1:$FB_PORTA (settings: $(echo "$FIREBIRD_AJUSTES" | tr '\n' ';'))"
}

para_firebird_proprio() {
  [ -n "${FBGUARD_PROPRIO_PID:-}" ] || return 0
  local servidor
  servidor=$(cat "$QB_ESTADO_TESTES/firebird-travas/firebird.pid" 2>/dev/null || true)
  kill -TERM "$FBGUARD_PROPRIO_PID" 2>/dev/null || true
  wait "$FBGUARD_PROPRIO_PID" 2>/dev/null || true
  if [ -n "$servidor" ] && kill -0 "$servidor" 2>/dev/null; then
    sleep 2
    kill -KILL "$servidor" 2>/dev/null || true
  fi
}

para_tudo() {
  para_firebird_proprio
  para_servidores
}

if [ "$RAPIDO" = 1 ] && [ -n "${QB_TEST_MYSQL_PORT:-}" ] && [ -n "${QB_TEST_FB_DIR:-}" ] && [ -d "$QB_TEST_FB_DIR" ]; then
  # Called from tools/test.sh: its build and its servers are ready.
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral-bench quibral qb_confiabilidade >/dev/null
else
  garante_pacotes
  echo "== building in $BUILD_DIR"
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" -j "${QB_JOBS:-$(nproc)}" --target quibral-bench quibral qb_confiabilidade
  QB_ESTADO_TESTES=$(mktemp -d /tmp/quibral-bench.XXXXXX)
  chmod 755 "$QB_ESTADO_TESTES"
  trap para_tudo EXIT
  # The program's machine-wide folder locks go to the run's own folder, as under tools/test.sh.
  export QUIBRAL_DIRETORIO_TRAVAS="$QB_ESTADO_TESTES/travas"
  mkdir -p "$QUIBRAL_DIRETORIO_TRAVAS" && chmod 1777 "$QUIBRAL_DIRETORIO_TRAVAS"
  if [ "$RAPIDO" = 1 ]; then
    inicia_mariadb "$QB_ESTADO_TESTES"
    inicia_firebird "$QB_ESTADO_TESTES"
  else
    inicia_mariadb "$QB_ESTADO_TESTES" "${MARIADB_AJUSTES[@]}"
    echo "== MariaDB settings: ${MARIADB_AJUSTES[*]}"
    inicia_firebird "$QB_ESTADO_TESTES"
    inicia_firebird_proprio "$QB_ESTADO_TESTES"
  fi
fi

echo "== benchmark ${ARGUMENTOS[*]}"
inicio=$SECONDS
"$BUILD_DIR/quibral-bench" "${ARGUMENTOS[@]}"
echo "== benchmark: $((SECONDS - inicio)) s"

if [ "${QB_BENCH_ESCUTA:-1}" = 0 ]; then
  exit 0  # the listener's measurements left out (QB_BENCH_ESCUTA=0)
fi
echo "== the status listener under hostile clients"
if [ "$RAPIDO" = 1 ]; then
  python3 bench/escuta.py "$BUILD_DIR" --rapido
else
  python3 bench/escuta.py "$BUILD_DIR" | tee "$BUILD_DIR/escuta.md"
fi
