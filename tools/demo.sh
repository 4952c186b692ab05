#!/usr/bin/env bash
# The demo: the program on its embedded default (Firebird embedded, no server) over a sample store,
# or with --mysql on a MariaDB server of its own (started on a free loopback port from the Debian
# packages, in a folder of its own, stopped and removed at the end).
# One command on a fresh Debian 12, as root: installs what is missing, builds (the compiler's
# output goes to a log file, shown only when the build fails), creates a fresh sample store
# database and exchange tree in build/demo/, runs the program for a few import passes (with its
# window when a display exists, without one otherwise), stops it and prints what happened: files
# imported, files left with their reason, rows per table, stock before and after. Running it
# again starts from a fresh sample store. Nothing is left outside build/demo/ (the program's
# exchange-folder lock goes to build/demo/travas, not to the machine's /run/lock).
# QB_BUILD_DIR chooses another build folder (default: build); QB_DEMO_SEGUNDOS how long the
# program runs (default 25).
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ_REPO=$(pwd)

BANCO=firebird
case "${1:-}" in
  "") ;;
  --mysql) BANCO=mysql ;;
  -h|--help)
    echo "usage: tools/demo.sh [--mysql]   (as root; --mysql: the sample store on a MariaDB server of its own)"
    exit 0 ;;
  *)
    echo "usage: tools/demo.sh [--mysql]" >&2
    exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/demo.sh installs packages: run it as root (on Debian without sudo: su -, then run it)" >&2
  exit 2
fi

. tools/lib/pacotes.sh
. tools/lib/servidores.sh
garante_pacotes

BUILD_DIR=${QB_BUILD_DIR:-build}
SEGUNDOS=${QB_DEMO_SEGUNDOS:-25}
mkdir -p "$BUILD_DIR"
LOG_BUILD=$(cd "$BUILD_DIR" && pwd)/demo-build.log
echo "== building in $BUILD_DIR (compiler output in $LOG_BUILD)"
if ! { cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral quibral-loja-demo; } >"$LOG_BUILD" 2>&1; then
  cat "$LOG_BUILD" >&2
  echo "== the build failed (the output above is in $LOG_BUILD)" >&2
  exit 1
fi

DEMO=$(cd "$BUILD_DIR" && pwd)/demo
FERRAMENTA=$(cd "$BUILD_DIR" && pwd)/quibral-loja-demo
AMOSTRAS=$RAIZ_REPO/data/loja-demo/EMPRESA1
AUTOSTART=/etc/xdg/autostart/IniciarIntegracaoLojas.desktop

PID_QUIBRAL=
PID_TAIL=
PASTA_MARIADB=
MARIADB_PID=
# The embedded Firebird engine answers SIGTERM by closing its attachments, and the program then
# keeps running with a failing connection: after the engine has closed cleanly, SIGKILL ends it.
vivo() {  # running, not a zombie waiting to be reaped
  local estado
  estado=$(ps -o stat= -p "$1" 2>/dev/null || true)
  [ -n "$estado" ] && [ "${estado:0:1}" != Z ]
}
para_programa() {
  kill -TERM "$PID_QUIBRAL" 2>/dev/null || true
  local n=0
  while vivo "$PID_QUIBRAL" && [ "$n" -lt 30 ]; do
    sleep 0.1
    n=$((n + 1))
  done
  kill -KILL "$PID_QUIBRAL" 2>/dev/null || true
  wait "$PID_QUIBRAL" 2>/dev/null || true
}
encerra() {
  if [ -n "$PID_QUIBRAL" ] && vivo "$PID_QUIBRAL"; then
    para_programa
  fi
  if [ -n "$PID_TAIL" ]; then
    kill "$PID_TAIL" 2>/dev/null || true
    wait "$PID_TAIL" 2>/dev/null || true
  fi
  if [ -n "$PASTA_MARIADB" ]; then
    echo "== stopping the demo's MariaDB server and removing $PASTA_MARIADB"
    # Stops the server started by inicia_mariadb (when it did start) and removes its folder.
    FBGUARD_PID= QB_ESTADO_TESTES=$PASTA_MARIADB para_servidores
    PASTA_MARIADB=
  fi
}
trap encerra EXIT

echo "== sample store in $DEMO"
rm -rf "$DEMO"
mkdir -p "$DEMO/troca/EMPRESA1" "$DEMO/run" "$DEMO/travas"
chmod 700 "$DEMO/run"
# The program reads its settings from its own folder: it runs from a copy next to them.
cp "$BUILD_DIR/quibral" "$DEMO/quibral"
cp "$AMOSTRAS"/* "$DEMO/troca/EMPRESA1/"

if [ "$BANCO" = mysql ]; then
  # A server of the demo's own, from the Debian packages: its data in a folder of its own under
  # /tmp (the server's account may not reach a checkout under /root), on a free loopback port,
  # started with lower_case_table_names=1 as the stores' servers run.
  PASTA_MARIADB=$(mktemp -d /tmp/quibral-demo-mariadb.XXXXXX)
  chmod 755 "$PASTA_MARIADB"
  inicia_mariadb "$PASTA_MARIADB"
  SENHA_DEMO=$(senha_aleatoria)
  mariadb --socket="$QB_TEST_MYSQL_SOCKET" <<SQL
CREATE DATABASE loja CHARACTER SET utf8mb4;
CREATE USER 'quibral'@'127.0.0.1' IDENTIFIED BY '$SENHA_DEMO';
GRANT ALL PRIVILEGES ON loja.* TO 'quibral'@'127.0.0.1';
SQL
  PARAMETROS=$DEMO/MySQL_DBExpress_conn.txt
  ( umask 077
    printf 'DriverName=MySQL\r\nHostName=127.0.0.1\r\nPort=%s\r\nDatabase=loja\r\nUser_Name=quibral\r\nPassword=%s\r\n' \
      "$QB_TEST_MYSQL_PORT" "$SENHA_DEMO" >"$PARAMETROS" )
  # The program needs no account but its own; the server's administrative one stays on the socket.
  unset SENHA_DEMO QB_TEST_MYSQL_PASSWORD
  printf '[SGBD]\r\nBDBalcao=MYSQL\r\n[EMPRESA_UNICA]\r\nCODEMPRESA=1\r\n' >"$DEMO/Conexao.ini"
  DESCRICAO_BANCO="the MariaDB database loja on 127.0.0.1:$QB_TEST_MYSQL_PORT (removed when the demo ends)"
else
  # An empty database file through the embedded engine (a local path: no server, no password).
  echo "CREATE DATABASE '$DEMO/loja.fdb' DEFAULT CHARACTER SET UTF8;" | ISC_USER=SYSDBA isql-fb -q
  PARAMETROS=$DEMO/Firebird_DBExpress_conn.txt
  # The embedded engine checks no password; the file is private all the same.
  ( umask 077
    printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=embarcado\r\n' "$DEMO/loja.fdb" \
      >"$PARAMETROS" )
  printf '[SGBD]\r\nBDBalcao=FIREBIRD\r\n[EMPRESA_UNICA]\r\nCODEMPRESA=1\r\n' >"$DEMO/Conexao.ini"
  DESCRICAO_BANCO="$DEMO/loja.fdb"
fi
chmod 600 "$PARAMETROS"
# The program's own schema and the sample rows.
"$FERRAMENTA" cria "$PARAMETROS" "$DEMO/troca/"

"$FERRAMENTA" estoque "$PARAMETROS" >"$DEMO/estoque-antes.txt"
echo "== exchange tree $DEMO/troca/EMPRESA1:" $(ls "$DEMO/troca/EMPRESA1")
echo "== 000003.Ped fails on purpose: one of its items has the quantity 1,5, written with a decimal"
echo "   comma where the files take a point (1.5). Nothing of it is imported: it stays in the"
echo "   exchange folder, and LOG_IMPORTACAO and the program log say why. Every other file imports."

# The program registers itself in the desktop's autostart when the entry is missing; the demo
# takes away an entry that only it created.
AUTOSTART_EXISTIA=no
[ -e "$AUTOSTART" ] && AUTOSTART_EXISTIA=yes

# Its own runtime folder keeps the demo apart from an integrator that may already run for this
# user (one instance per user), and its own lock folder keeps the exchange-folder lock out of the
# machine's /run/lock.
# (A Wayland session names its display inside the user's runtime folder: keep that one.)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "== running the program with its window for $SEGUNDOS s (a pass every 5 to 10 s)"
  AMBIENTE=(env XDG_RUNTIME_DIR="$DEMO/run" QUIBRAL_DIRETORIO_TRAVAS="$DEMO/travas")
  [ -n "${WAYLAND_DISPLAY:-}" ] && AMBIENTE=(env QUIBRAL_DIRETORIO_TRAVAS="$DEMO/travas")
  OPCOES=()
else
  echo "== running the program without a display for $SEGUNDOS s (a pass every 5 to 10 s)"
  AMBIENTE=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$DEMO/run"
            QUIBRAL_DIRETORIO_TRAVAS="$DEMO/travas")
  # No desktop session to start it in: it writes no autostart entry.
  OPCOES=(--headless)
fi
: >"$DEMO/quibral.log"
"${AMBIENTE[@]}" "$DEMO/quibral" "${OPCOES[@]}" 2>>"$DEMO/quibral.log" &
PID_QUIBRAL=$!
tail -n +1 -f "$DEMO/quibral.log" | sed -u 's/^/   | /' &
PID_TAIL=$!
sleep "$SEGUNDOS"
if ! vivo "$PID_QUIBRAL"; then
  wait "$PID_QUIBRAL" || true
  PID_QUIBRAL=
  echo "the program ended by itself before the demo stopped it: see $DEMO/quibral.log" >&2
  exit 1
fi
para_programa
PID_QUIBRAL=
sleep 0.3
kill "$PID_TAIL" 2>/dev/null || true
wait "$PID_TAIL" 2>/dev/null || true
PID_TAIL=
echo "== program stopped"

if [ "$AUTOSTART_EXISTIA" = no ] && [ -e "$AUTOSTART" ] && grep -qF "Exec=\"$DEMO/quibral\"" "$AUTOSTART"; then
  rm -f "$AUTOSTART"
fi

"$FERRAMENTA" relatorio "$PARAMETROS" "$DEMO/troca/" "$AMOSTRAS" "$DEMO/estoque-antes.txt" "$DEMO/quibral.log"

# The sample holds one file that fails on purpose; every other one imports.
RESTAM=$(ls "$DEMO/troca/EMPRESA1")
if [ "$RESTAM" != "000003.Ped" ]; then
  echo >&2
  echo "unexpected: the exchange folder should hold only 000003.Ped, it holds: ${RESTAM:-nothing}" >&2
  exit 1
fi
echo
echo "== demo done: the sample store is $DESCRICAO_BANCO, the program log $DEMO/quibral.log"
