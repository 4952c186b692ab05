#!/usr/bin/env bash
# Runs the real program on a virtual desktop and checks what a person would see there:
#   1. with a tray host: the tray icon appears and the window does not; a double click on the
#      icon shows the window with its caption, a second one hides it; a second start ends at
#      once, silently; after the first is killed with SIGKILL a new start runs; the tray menu's
#      "Sair" ends the program; the autostart entry is written when it was missing (or named a
#      program that is gone);
#   2. with a store that cannot be reached: the setup dialog appears, and Esc ends the program;
#   3. with a real store (MariaDB of tools/test.sh, prepared by the store tool of the reliability
#      checks): the shown window stays up while the cycle imports the store's files;
#   4. without a display: the program runs without windows and says so in its log.
# Screenshots go to <build>/desktop/. Usage: tests/desktop/verifica-desktop.sh [build folder]
# Needs Xvfb, trayer, xdotool, x11-utils and imagemagick (tools/lib/pacotes.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD_DIR=${1:-build}
EXE="$BUILD_DIR/quibral"
SAIDA="$BUILD_DIR/desktop"
AUTOSTART=/etc/xdg/autostart/IniciarIntegracaoLojas.desktop
VERSAO=$(sed -n 's/^project(quibral VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
LEGENDA="Quibrals   -   www.quibrals.example   -   Versão: $VERSAO"

[ -x "$EXE" ] || { echo "desktop check: $EXE not built" >&2; exit 1; }
for programa in Xvfb trayer xdotool xwininfo import; do
  command -v "$programa" >/dev/null || { echo "desktop check: $programa missing" >&2; exit 1; }
done

TMP=$(mktemp -d /tmp/quibral-desktop.XXXXXX)
# The machine-wide locks of the exchange folders stay in a folder of this check's own.
if [ -z "${QUIBRAL_DIRETORIO_TRAVAS:-}" ]; then
  export QUIBRAL_DIRETORIO_TRAVAS="$TMP/travas"
  mkdir -p "$QUIBRAL_DIRETORIO_TRAVAS"
fi
mkdir -p "$SAIDA"
rm -f "$SAIDA"/*.png
PIDS=()
AUTOSTART_NOSSO=0

limpa() {
  local pid
  for pid in "${PIDS[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$AUTOSTART_NOSSO" = 1 ]; then
    rm -f "$AUTOSTART"
  fi
  rm -rf "$TMP"
}
trap limpa EXIT

falha() {
  echo "desktop check FAILED: $*" >&2
  local log
  for log in "$TMP"/*.log; do
    [ -s "$log" ] || continue
    echo "---- $(basename "$log")" >&2
    cat "$log" >&2
  done
  exit 1
}

# espera SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false at the deadline.
espera() {
  local limite=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limite" ] || return 1
    sleep 0.2
  done
}

vivo() { kill -0 "$1" 2>/dev/null; }
morto() { ! kill -0 "$1" 2>/dev/null; }

# The program's own folder: the executable is copied, since it reads its settings next to itself.
prepara_pasta() {
  local pasta=$1
  mkdir -p "$pasta"
  cp "$EXE" "$pasta/quibral"
}

inicia_quibral() {  # inicia_quibral FOLDER LOG: starts the program in the background, sets QPID
  ( cd "$1" && exec ./quibral ) 2>"$2" &
  QPID=$!
  PIDS+=("$QPID")
}

# ---- the virtual desktop ----
export XDG_RUNTIME_DIR="$TMP/runtime"   # the single-instance token of these runs only
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
PIDS+=("$!")
espera 20 test -s "$TMP/display" || falha "Xvfb did not start"
export DISPLAY=":$(head -n1 "$TMP/display")"
RAIZ=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')

trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
  --transparent false >"$TMP/trayer.log" 2>&1 &
PIDS+=("$!")
espera 20 xdotool search --classname '^panel$' >/dev/null 2>&1 || falha "the tray host did not start"

# The program's tray icon: a window of the program embedded in the tray (its parent is not the root).
icone_na_bandeja() {
  local w pai
  for w in $(xdotool search --classname '^quibral$' 2>/dev/null); do
    pai=$(xwininfo -children -id "$w" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    if [ -n "$pai" ] && [ "$pai" != "$RAIZ" ]; then
      ICONE=$w
      return 0
    fi
  done
  return 1
}
janela_visivel() {
  JANELA=$(xdotool search --onlyvisible --name '^Quibrals   -   ' 2>/dev/null | head -n1)
  [ -n "$JANELA" ]
}
janela_oculta() { ! janela_visivel; }
duplo_clique() {
  xdotool mousemove --window "$ICONE" 8 8 click --repeat 2 --delay 120 1
}

# ---- 1. tray, window, single instance ----
P1="$TMP/programa"
prepara_pasta "$P1"
printf '[SGBD]\r\nBDBalcao=\r\n' >"$P1/Conexao.ini"
[ -e "$AUTOSTART" ] || [ -L "$AUTOSTART" ] || AUTOSTART_NOSSO=1
AUTOSTART_ANTES=$(cat "$AUTOSTART" 2>/dev/null || true)
# An entry whose program is gone (a folder removed since) is written again for this program, and
# is then this run's.
PROGRAMA_ANTES=$(sed -n -e 's/^Exec="\([^"]*\)".*/\1/p' -e 's/^Exec=\([^" ][^ ]*\).*/\1/p' <<<"$AUTOSTART_ANTES" | head -n 1)
if [ "$AUTOSTART_NOSSO" = 0 ] && [ -f "$AUTOSTART" ] && [ ! -L "$AUTOSTART" ] && [[ "$PROGRAMA_ANTES" == /* ]] &&
  [ ! -e "$PROGRAMA_ANTES" ] && [ ! -L "$PROGRAMA_ANTES" ]; then
  AUTOSTART_NOSSO=1
fi

inicia_quibral "$P1" "$TMP/primeira.log"
PRIMEIRA=$QPID
espera 30 icone_na_bandeja || falha "no tray icon"
vivo "$PRIMEIRA" || falha "the program ended"
janela_oculta || falha "the window is visible at start; it should start hidden in the tray"

duplo_clique
espera 15 janela_visivel || falha "a double click on the tray icon did not show the window"
[ "$(xdotool getwindowname "$JANELA")" = "$LEGENDA" ] ||
  falha "caption is '$(xdotool getwindowname "$JANELA")', expected '$LEGENDA'"
xwininfo -id "$JANELA" | grep -q 'Width: 580' || falha "the window is not 580 wide"
xwininfo -id "$JANELA" | grep -q 'Height: 296' || falha "the window is not 296 high"
import -window root "$SAIDA/quibral-janela.png" || falha "no screenshot"

duplo_clique
espera 15 janela_oculta || falha "a second double click did not hide the window"

if [ "$(id -u)" -eq 0 ]; then
  if [ "$AUTOSTART_NOSSO" = 1 ]; then
    grep -qxF "Exec=\"$P1/quibral\"" "$AUTOSTART" || falha "autostart entry not written as expected: $(cat "$AUTOSTART" 2>&1)"
  else
    [ "$(cat "$AUTOSTART" 2>/dev/null || true)" = "$AUTOSTART_ANTES" ] || falha "an existing autostart entry was changed"
  fi
fi

inicio=$(date +%s)
set +e
( cd "$P1" && exec timeout 20 ./quibral ) >"$TMP/segunda.out" 2>"$TMP/segunda.err"
rc=$?
set -e
[ "$rc" -eq 0 ] || falha "a second start ended with code $rc (124: it kept running)"
[ $(( $(date +%s) - inicio )) -le 5 ] || falha "a second start took more than 5 s to end"
[ ! -s "$TMP/segunda.out" ] && [ ! -s "$TMP/segunda.err" ] || falha "a second start was not silent: $(cat "$TMP"/segunda.*)"
vivo "$PRIMEIRA" || falha "the first instance ended"

kill -KILL "$PRIMEIRA"
wait "$PRIMEIRA" 2>/dev/null || true
[ -e "$XDG_RUNTIME_DIR/Quibral" ] || falha "no single-instance token left behind by the killed process"
espera 10 bash -c '! xdotool search --classname "^quibral$" >/dev/null 2>&1' || falha "the killed program's windows stayed"

inicia_quibral "$P1" "$TMP/apos-kill.log"
TERCEIRA=$QPID
espera 30 icone_na_bandeja || falha "after SIGKILL a new start did not come up (no tray icon)"
vivo "$TERCEIRA" || falha "after SIGKILL a new start ended"

# The tray menu: its one entry "Sair" ends the program normally.
xdotool mousemove --window "$ICONE" 8 8 click 3
menu_visivel() {
  MENU=$(xdotool search --onlyvisible --classname '^quibral$' 2>/dev/null | grep -vx "$ICONE" | head -n1)
  [ -n "$MENU" ]
}
espera 15 menu_visivel || falha "a right click on the tray icon did not open its menu"
import -window root "$SAIDA/quibral-menu.png" || falha "no screenshot"
xdotool mousemove --window "$MENU" 20 12 click 1
espera 15 morto "$TERCEIRA" || falha "\"Sair\" did not end the program"
set +e
wait "$TERCEIRA"
rc=$?
set -e
[ "$rc" -eq 0 ] || falha "the program ended by \"Sair\" with code $rc"

# ---- 2. the setup dialog when the store cannot be reached; Esc ends the program ----
P2="$TMP/programa-sem-banco"
prepara_pasta "$P2"
printf '[SGBD]\r\nBDBalcao=MYSQL\r\n' >"$P2/Conexao.ini"
printf 'DriverName=MySQL\r\nHostName=127.0.0.1\r\nPort=1\r\nDatabase=loja\r\nUser_Name=loja\r\nPassword=nada\r\n' \
  >"$P2/MySQL_DBExpress_conn.txt"
chmod 600 "$P2/MySQL_DBExpress_conn.txt"
PARAMETROS_ANTES=$(md5sum <"$P2/MySQL_DBExpress_conn.txt")
inicia_quibral "$P2" "$TMP/dialogo.log"
DIALOGO_PID=$QPID
dialogo_visivel() {
  DIALOGO=$(xdotool search --onlyvisible --name '^Configuração de Conexão  ao Banco de Dados$' 2>/dev/null | head -n1)
  [ -n "$DIALOGO" ]
}
espera 30 dialogo_visivel || falha "the setup dialog did not appear"
import -window root "$SAIDA/quibral-configuracao.png" || falha "no screenshot"
xdotool windowfocus --sync "$DIALOGO" key Escape
espera 15 morto "$DIALOGO_PID" || falha "Esc on the setup dialog did not end the program"
set +e
wait "$DIALOGO_PID"
rc=$?
set -e
[ "$rc" -eq 0 ] || falha "the program ended with code $rc after the dialog was cancelled"
[ "$(md5sum <"$P2/MySQL_DBExpress_conn.txt")" = "$PARAMETROS_ANTES" ] || falha "cancelling changed the parameter file"
grep -q 'Password=nada' "$P2/MySQL_DBExpress_conn.txt"
! grep -q 'nada' "$TMP/dialogo.log" || falha "the password appeared in the program log"

# ---- 3. a real store (when the test servers and the store tool are there): the window over a
# working cycle, which imports the store's files while it is shown ----
FERRAMENTA="$BUILD_DIR/tests/confiabilidade/qb_confiabilidade"
LOJA_VERIFICADA=0
if [ -x "$FERRAMENTA" ] && [ -n "${QB_TEST_MYSQL_HOST:-}" ]; then
  P4="$TMP/programa-loja"
  TROCA="$TMP/troca"
  mkdir -p "$P4" "$TROCA"
  FICA=$("$FERRAMENTA" prepara MySQL "$P4" "$TROCA" 2>"$TMP/prepara.log") || falha "the test store could not be prepared"
  prepara_pasta "$P4"
  inicia_quibral "$P4" "$TMP/loja.log"
  LOJA=$QPID
  espera 30 icone_na_bandeja || falha "no tray icon for the store"
  duplo_clique
  espera 15 janela_visivel || falha "the store's window did not show"
  so_resta_o_que_falha() { [ "$(ls "$TROCA/EMPRESA1")" = "$FICA" ]; }
  espera 180 so_resta_o_que_falha || falha "the store's files were not imported; left: $(ls "$TROCA/EMPRESA1" | tr '\n' ' ')"
  import -window root "$SAIDA/quibral-loja.png" || falha "no screenshot"
  vivo "$LOJA" || falha "the program ended while importing"
  ! grep -q "$QB_TEST_MYSQL_PASSWORD" "$TMP/loja.log" || falha "the password appeared in the program log"
  kill -TERM "$LOJA"
  LOJA_VERIFICADA=1
fi

# ---- 4. no display: the same cycle, everything in the program log ----
P3="$TMP/programa-sem-tela"
prepara_pasta "$P3"
printf '[SGBD]\r\nBDBalcao=\r\n' >"$P3/Conexao.ini"
printf 'Database=/srv/loja.fdb\r\nPassword=nada\r\n' >"$P3/Firebird_DBExpress_conn.txt"
chmod 644 "$P3/Firebird_DBExpress_conn.txt"
( cd "$P3" && exec env -u DISPLAY ./quibral ) 2>"$TMP/sem-tela.log" &
SEM_TELA=$!
PIDS+=("$SEM_TELA")
espera 20 grep -q 'Início, sem tela' "$TMP/sem-tela.log" || falha "without a display the program did not start"
espera 20 grep -q 'Firebird_DBExpress_conn.txt guarda a senha' "$TMP/sem-tela.log" ||
  falha "no warning about a parameter file readable by others"
vivo "$SEM_TELA" || falha "without a display the program ended"
! grep -q 'nada' "$TMP/sem-tela.log" || falha "the password appeared in the program log"
kill -TERM "$SEM_TELA"

if [ "$LOJA_VERIFICADA" = 1 ]; then
  LOJA_TEXTO="a store imported on the desktop"
else
  LOJA_TEXTO="store run skipped (no test servers or store tool)"
fi
echo "== desktop check passed: tray icon, window and caption, single instance, restart after SIGKILL," \
  "\"Sair\", setup dialog, no display, $LOJA_TEXTO; screenshots in $SAIDA"
