#!/usr/bin/env bash
# The demo: the program on its embedded default (Firebird embedded, no server) over a sample store.
# One command on a fresh Debian 12, as root: installs what is missing, builds, creates a fresh
# sample store database and exchange tree in build/demo/, runs the program for a few import
# passes (with its window when a display exists, without one otherwise), stops it and prints
# what happened: files imported, files left with their reason, rows per table, stock before and
# after. Running it again starts from a fresh sample store. QB_BUILD_DIR chooses another build
# folder (default: build); QB_DEMO_SEGUNDOS how long the program runs (default 25).
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ_REPO=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/demo.sh installs packages: run it as root" >&2
  exit 2
fi

. tools/lib/pacotes.sh
garante_pacotes

BUILD_DIR=${QB_BUILD_DIR:-build}
SEGUNDOS=${QB_DEMO_SEGUNDOS:-25}
echo "== building in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral quibral-loja-demo

DEMO=$(cd "$BUILD_DIR" && pwd)/demo
FERRAMENTA=$(cd "$BUILD_DIR" && pwd)/quibral-loja-demo
AMOSTRAS=$RAIZ_REPO/data/loja-demo/EMPRESA1
AUTOSTART=/etc/xdg/autostart/IniciarIntegracaoLojas.desktop

PID_QUIBRAL=
PID_TAIL=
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
}
trap encerra EXIT

echo "== sample store in $DEMO"
rm -rf "$DEMO"
mkdir -p "$DEMO/troca/EMPRESA1" "$DEMO/run"
chmod 700 "$DEMO/run"
# The program reads its settings from its own folder: it runs from a copy next to them.
cp "$BUILD_DIR/quibral" "$DEMO/quibral"
cp "$AMOSTRAS"/* "$DEMO/troca/EMPRESA1/"

# An empty database file through the embedded engine (a local path: no server, no password),
# then the program's own schema and the sample rows.
echo "CREATE DATABASE '$DEMO/loja.fdb' DEFAULT CHARACTER SET UTF8;" | ISC_USER=SYSDBA isql-fb -q
"$FERRAMENTA" cria "$DEMO/loja.fdb" "$DEMO/troca/"

printf '[SGBD]\r\nBDBalcao=FIREBIRD\r\n[EMPRESA_UNICA]\r\nCODEMPRESA=1\r\n' >"$DEMO/Conexao.ini"
# The embedded engine checks no password; the file is private all the same.
( umask 077
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=embarcado\r\n' "$DEMO/loja.fdb" \
    >"$DEMO/Firebird_DBExpress_conn.txt" )
chmod 600 "$DEMO/Firebird_DBExpress_conn.txt"

"$FERRAMENTA" estoque "$DEMO/loja.fdb" >"$DEMO/estoque-antes.txt"
echo "== exchange tree $DEMO/troca/EMPRESA1:" $(ls "$DEMO/troca/EMPRESA1")

# The program registers itself in the desktop's autostart when the entry is missing; the demo
# takes away an entry that only it created.
AUTOSTART_EXISTIA=no
[ -e "$AUTOSTART" ] && AUTOSTART_EXISTIA=yes

# Its own runtime folder keeps the demo apart from an integrator that may already run for this
# user (one instance per user).
# (A Wayland session names its display inside the user's runtime folder: keep that one.)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "== running the program with its window for $SEGUNDOS s (a pass every 5 to 10 s)"
  AMBIENTE=(env XDG_RUNTIME_DIR="$DEMO/run")
  [ -n "${WAYLAND_DISPLAY:-}" ] && AMBIENTE=(env)
else
  echo "== running the program without a display for $SEGUNDOS s (a pass every 5 to 10 s)"
  AMBIENTE=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$DEMO/run")
fi
: >"$DEMO/quibral.log"
"${AMBIENTE[@]}" "$DEMO/quibral" 2>>"$DEMO/quibral.log" &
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

"$FERRAMENTA" relatorio "$DEMO/loja.fdb" "$DEMO/troca/" "$AMOSTRAS" "$DEMO/estoque-antes.txt" "$DEMO/quibral.log"

# The sample holds one file that fails on purpose; every other one imports.
RESTAM=$(ls "$DEMO/troca/EMPRESA1")
if [ "$RESTAM" != "000003.Ped" ]; then
  echo >&2
  echo "unexpected: the exchange folder should hold only 000003.Ped, it holds: ${RESTAM:-nothing}" >&2
  exit 1
fi
echo
echo "== demo done: the sample store is $DEMO/loja.fdb, the program log $DEMO/quibral.log"
