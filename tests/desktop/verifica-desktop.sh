#!/usr/bin/env bash
# Runs the real program on a virtual desktop and checks what a person would see there:
#   1. with a tray host: the tray icon appears and the window does not; a double click on the
#      icon shows the window with its caption, a second one hides it, and so does a single
#      click; a second start ends at once, silently; after the first is killed with SIGKILL a new
#      start runs; the tray menu's "Sair" ends the program; the autostart entry is written when
#      it was missing (or named a program that is gone);
#   2. with a store that cannot be reached: the setup dialog appears beside the running program,
#      and Esc closes it while the program keeps running;
#   3. with a real store (MariaDB of tools/test.sh, prepared by the store tool of the reliability
#      checks) reached through a relay the check can cut: a start before the database is
#      reachable offers the dialog, which closes itself once it is; then the window and the tray
#      icon through each state: importing, a failing file (its reason naming the field refused,
#      every imported file in the program log), connected and idle, the semaphore, the database
#      gone (the semaphore's pause no longer shown) and back, the exchange folder missing, a
#      company code that names no company;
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
xwininfo -id "$JANELA" | grep -q 'Height: 520' || falha "the window is not 520 high"
import -window root "$SAIDA/quibral-janela.png" || falha "no screenshot"

duplo_clique
espera 15 janela_oculta || falha "a second double click did not hide the window"

# A single click does the same (trays that speak StatusNotifierItem send nothing else).
xdotool mousemove --window "$ICONE" 8 8 click 1
espera 15 janela_visivel || falha "a single click on the tray icon did not show the window"
xdotool mousemove --window "$ICONE" 8 8 click 1
espera 15 janela_oculta || falha "a second single click did not hide the window"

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

# The tray menu: "Sair" ends the program normally.
xdotool mousemove --window "$ICONE" 8 8 click 3
menu_visivel() {
  MENU=$(xdotool search --onlyvisible --classname '^quibral$' 2>/dev/null | grep -vx "$ICONE" | head -n1)
  [ -n "$MENU" ]
}
espera 15 menu_visivel || falha "a right click on the tray icon did not open its menu"
import -window root "$SAIDA/quibral-menu.png" || falha "no screenshot"
# Its entries are "Abrir" and "Sair", in that order: "Sair" is the last one.
ALTURA_MENU=$(xwininfo -id "$MENU" | sed -n 's/^ *Height: \([0-9]*\).*/\1/p')
xdotool mousemove --window "$MENU" 20 $((ALTURA_MENU - 14)) click 1
espera 15 morto "$TERCEIRA" || falha "\"Sair\" did not end the program"
set +e
wait "$TERCEIRA"
rc=$?
set -e
[ "$rc" -eq 0 ] || falha "the program ended by \"Sair\" with code $rc"

# ---- 2. the setup dialog when the store cannot be reached: beside the running program ----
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
dialogo_oculto() { ! dialogo_visivel; }
espera 30 dialogo_visivel || falha "the setup dialog did not appear"
espera 30 icone_na_bandeja || falha "no tray icon beside the setup dialog"
import -window root "$SAIDA/quibral-configuracao.png" || falha "no screenshot"
xdotool windowfocus --sync "$DIALOGO" key Escape
espera 15 dialogo_oculto || falha "Esc did not close the setup dialog"
sleep 6
vivo "$DIALOGO_PID" || falha "the program ended when the setup dialog was cancelled; it must keep trying"
grep -q 'Configuração de conexão cancelada: o programa segue tentando' "$TMP/dialogo.log" ||
  falha "cancelling the dialog was not logged"
[ "$(md5sum <"$P2/MySQL_DBExpress_conn.txt")" = "$PARAMETROS_ANTES" ] || falha "cancelling changed the parameter file"
! grep -q 'nada' "$TMP/dialogo.log" || falha "the password appeared in the program log"
kill -TERM "$DIALOGO_PID"

# ---- 3. a real store (when the test servers and the store tool are there), reached through a
# relay that the check cuts and restores ----
FERRAMENTA="$BUILD_DIR/tests/confiabilidade/qb_confiabilidade"
LOJA_VERIFICADA=0
# The relay of the reliability checks, cut with SIGUSR1 and brought back with SIGUSR2.
rele_aberto() { (exec 3<>"/dev/tcp/127.0.0.1/$PORTA_RELE") 2>/dev/null; }
rele_fechado() { ! rele_aberto; }
liga_rele() {
  kill -USR2 "$RELE_PID"
  espera 10 rele_aberto || falha "the relay did not come back"
}
desliga_rele() {
  kill -USR1 "$RELE_PID"
  espera 10 rele_fechado || falha "the relay did not stop"
}
# The share of the tray icon's pixels near a colour (the badges: red when failing, amber when paused).
cor_no_icone() {
  import -window "$ICONE" "$TMP/icone.png" 2>/dev/null || { echo 0; return; }
  convert "$TMP/icone.png" -alpha off -fuzz 14% -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:mean]' info:
}
tem_cor() { awk -v f="$(cor_no_icone "$1")" 'BEGIN { exit !(f > 0.03) }'; }
VERMELHO='rgb(200,20,20)'
AMBAR='rgb(235,150,0)'
if [ -x "$FERRAMENTA" ] && [ -n "${QB_TEST_MYSQL_HOST:-}" ]; then
  P4="$TMP/programa-loja"
  TROCA="$TMP/troca"
  mkdir -p "$P4" "$TROCA"
  FICA=$("$FERRAMENTA" prepara MySQL "$P4" "$TROCA" 2>"$TMP/prepara.log") || falha "the test store could not be prepared"
  GRANDE=$("$FERRAMENTA" grande "$TROCA/EMPRESA1" 2>>"$TMP/prepara.log") || falha "no large order"
  python3 tests/desktop/revezamento.py "$QB_TEST_MYSQL_PORT" >"$TMP/rele.porta" 2>"$TMP/rele.log" &
  RELE_PID=$!
  PIDS+=("$RELE_PID")
  espera 10 test -s "$TMP/rele.porta" || falha "the relay did not start"
  PORTA_RELE=$(head -n1 "$TMP/rele.porta")
  desliga_rele
  sed -i "s/^Port=[0-9]*/Port=$PORTA_RELE/" "$P4/MySQL_DBExpress_conn.txt"
  prepara_pasta "$P4"
  LOG4="$TMP/loja.log"

  # The machine boots before its database: the dialog, which the first good tick closes.
  inicia_quibral "$P4" "$LOG4"
  LOJA=$QPID
  espera 30 dialogo_visivel || falha "no setup dialog at a start without the database"
  liga_rele
  espera 30 dialogo_oculto || falha "the setup dialog stayed up after the database came within reach"
  grep -q 'Banco conectado: a configuração de conexão foi fechada' "$LOG4" || falha "the dialog's closing was not logged"
  vivo "$LOJA" || falha "the program ended"
  espera 30 icone_na_bandeja || falha "no tray icon for the store"
  duplo_clique
  espera 15 janela_visivel || falha "the store's window did not show"

  # Importing: the small files of the first kinds are gone while the large order is being read.
  ainda_importando() { [ -e "$TROCA/EMPRESA1/$GRANDE" ] && ! ls "$TROCA/EMPRESA1" | grep -qi '\.cli$'; }
  espera 120 ainda_importando || true
  import -window root "$SAIDA/quibral-importando.png" || falha "no screenshot"

  so_resta_o_que_falha() { [ "$(ls "$TROCA/EMPRESA1")" = "$FICA" ]; }
  espera 240 so_resta_o_que_falha || falha "the store's files were not imported; left: $(ls "$TROCA/EMPRESA1" | tr '\n' ' ')"
  espera 15 tem_cor "$VERMELHO" || falha "the tray icon does not show the failing file"
  import -window root "$SAIDA/quibral-falhando.png" || falha "no screenshot"
  # With a window the program log still tells every file imported.
  grep -q 'Ped importado: ' "$LOG4" || falha "the program log does not name the imported files"
  grep -q 'Um item do pedido foi recusado: QUANTIDADE' "$LOG4" ||
    falha "the failing file's reason does not name the field refused"

  # Connected and idle: the failing file taken away by hand.
  rm -f "$TROCA/EMPRESA1/$FICA"
  sem_selo() { ! tem_cor "$VERMELHO" && ! tem_cor "$AMBAR"; }
  espera 30 sem_selo || falha "the tray icon still shows a failure with nothing failing"
  import -window root "$SAIDA/quibral-conectado.png" || falha "no screenshot"

  # The semaphore holds every pass.
  : >"$TROCA/Semaforo"
  espera 30 grep -q 'Semaforo presente' "$LOG4" || falha "the semaphore was not noticed"
  espera 15 tem_cor "$AMBAR" || falha "the tray icon does not show the pause"
  import -window root "$SAIDA/quibral-semaforo.png" || falha "no screenshot"

  # The database goes away with the semaphore still there (no pass can see it then: the pause is
  # not shown), and comes back after the semaphore went.
  desliga_rele
  espera 30 grep -q 'Falha na conexão com o banco' "$LOG4" || falha "the lost database was not noticed"
  espera 15 tem_cor "$VERMELHO" || falha "the tray icon does not show the lost database"
  sleep 1
  import -window root "$SAIDA/quibral-sem-banco.png" || falha "no screenshot"
  rm -f "$TROCA/Semaforo"
  conexoes=$(grep -c 'Conectado ao banco' "$LOG4" || true)
  liga_rele
  reconectou() { [ "$(grep -c 'Conectado ao banco' "$LOG4" || true)" -gt "$conexoes" ]; }
  espera 30 reconectou || falha "the program did not reconnect when the database came back"
  espera 30 grep -q 'Semaforo removido' "$LOG4" || falha "the semaphore's removal was not noticed"
  espera 15 sem_selo || falha "the tray icon still shows a failure after the database came back"
  import -window root "$SAIDA/quibral-banco-de-volta.png" || falha "no screenshot"

  # The company's exchange folder goes missing (a share not mounted), and comes back.
  mv "$TROCA/EMPRESA1" "$TROCA/EMPRESA1.fora"
  espera 30 grep -q 'EMPRESA1/ não existe' "$LOG4" || falha "the missing exchange folder was not noticed"
  espera 15 tem_cor "$VERMELHO" || falha "the tray icon does not show the missing exchange folder"
  sleep 1
  import -window root "$SAIDA/quibral-pasta-ausente.png" || falha "no screenshot"
  mv "$TROCA/EMPRESA1.fora" "$TROCA/EMPRESA1"
  espera 30 grep -q 'existe de novo' "$LOG4" || falha "the exchange folder's return was not noticed"
  espera 15 sem_selo || falha "the tray icon still shows a failure after the exchange folder came back"

  vivo "$LOJA" || falha "the program ended while importing"
  ! grep -q "$QB_TEST_MYSQL_PASSWORD" "$LOG4" || falha "the password appeared in the program log"
  kill -TERM "$LOJA"
  espera 15 morto "$LOJA" || falha "the store's program did not end on SIGTERM"

  # A CODEMPRESA that names no company of the database.
  sed -i 's/^CODEMPRESA=.*/CODEMPRESA=9\r/' "$P4/Conexao.ini"
  LOG5="$TMP/loja-empresa-9.log"
  inicia_quibral "$P4" "$LOG5"
  EMPRESA9=$QPID
  espera 30 icone_na_bandeja || falha "no tray icon for the store with an unknown company"
  espera 30 grep -q 'A empresa "9"' "$LOG5" || falha "the unknown company was not announced"
  espera 15 tem_cor "$VERMELHO" || falha "the tray icon does not show the unknown company"
  duplo_clique
  espera 15 janela_visivel || falha "the window did not show for the unknown company"
  sleep 1
  import -window root "$SAIDA/quibral-empresa-desconhecida.png" || falha "no screenshot"
  vivo "$EMPRESA9" || falha "the program ended with an unknown company"
  kill -TERM "$EMPRESA9"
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
  LOJA_TEXTO="a store on the desktop through start without database, importing, failing file, idle, semaphore, database gone and back, exchange folder missing, unknown company"
else
  LOJA_TEXTO="store run skipped (no test servers or store tool)"
fi
echo "== desktop check passed: tray icon, window and caption, single and double click, single instance," \
  "restart after SIGKILL, \"Sair\", setup dialog beside the running program, no display, $LOJA_TEXTO;" \
  "screenshots in $SAIDA"
