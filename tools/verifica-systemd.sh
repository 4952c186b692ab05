#!/usr/bin/env bash
# The Debian package under a real systemd, as a store runs it: a Debian 12 machine booted with
# systemd-nspawn (a root made with debootstrap, kept between runs in BUILD_DIR/systemd-cache),
# the package of this run installed there, and the service checked on a store on the embedded
# Firebird engine and on one on the test MariaDB (the container shares this machine's network,
# so the test server's 127.0.0.1 is its own): imports with the exchange folder granted by the
# drop-in the README tells technicians to write, deletion refused by the sandbox without it,
# the journal holding the program log, the status listener, a restart after SIGKILL, no new
# import-log rows for an unchanged failing file after a restart, the Firebird lock folder after
# a boot and the service refusing to start without it, the sandbox's exposure score, an upgrade
# restarting the running service, and a purge.
# Run by tools/test.sh with the servers it started (QB_TEST_* variables), as root:
#   bash tools/verifica-systemd.sh PACOTE.deb BUILD_DIR
# The container is powered off and nothing of it stays running or mounted, whatever happens.
# Without the cached root the Debian mirror must be reachable (QB_ESPELHO_DEBIAN chooses another);
# when it is not, the check fails: it never skips.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
RAIZ_REPO=$(pwd)
PACOTE=$(realpath "$1")
BUILD_DIR=$(realpath "$2")
: "${QB_TEST_MYSQL_PORT:?the test servers are not running (tools/test.sh starts them)}"

falha() {
  echo "systemd check FAILED: $*" >&2
  exit 1
}
passo() { echo "== $*"; }

for comando in debootstrap systemd-nspawn nsenter curl isql-fb mariadb; do
  command -v "$comando" >/dev/null || falha "$comando is missing (tools/lib/pacotes.sh installs it)"
done
DEMO="$BUILD_DIR/quibral-loja-demo"
FERRAMENTA="$BUILD_DIR/tests/confiabilidade/qb_confiabilidade"
[ -x "$DEMO" ] && [ -x "$FERRAMENTA" ] || falha "$DEMO or $FERRAMENTA is not built"

# ---- The machine: a debootstrap root, cached by what makes it ---------------------------------
SUITE=bookworm
ESPELHO=${QB_ESPELHO_DEBIAN:-http://deb.debian.org/debian}
INCLUI=systemd,systemd-sysv,dbus
# Whatever changes the root changes its key (the recipe's own version first): a root made by an
# older recipe or for another package list is never reused.
CHAVE=$(printf '%s\n' "receita 1" "$SUITE" minbase "$INCLUI" "$ESPELHO" "$(dpkg --print-architecture)" | sha256sum | cut -c1-16)
CACHE="$BUILD_DIR/systemd-cache"
RAIZ_CACHE="$CACHE/raiz-$CHAVE"
# The packages apt downloads inside the machine (the package's dependencies) are kept too: a rerun
# installs from them without the network.
ARQUIVOS_APT="$CACHE/apt-$CHAVE"
RAIZ="$BUILD_DIR/systemd-maquina"
LOG_MAQUINA="$BUILD_DIR/systemd-maquina.log"
TMP=$(mktemp -d "${QB_ESTADO_TESTES:-/tmp}/systemd.XXXXXX")
PID_NSPAWN=
PID1=
BANCO_MARIADB=

mysql_teste() {
  MYSQL_PWD=$QB_TEST_MYSQL_PASSWORD mariadb -h "$QB_TEST_MYSQL_HOST" -P "$QB_TEST_MYSQL_PORT" \
    -u "$QB_TEST_MYSQL_USER" -N -B "$@"
}
na_maquina() {  # a command inside the container, as its root, with the container's own environment
  nsenter -t "$PID1" -a env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive SYSTEMD_PAGER= SYSTEMD_COLORS=0 "$@"
}
montagens_sob() { awk -v r="$1" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo; }
montagens_da_maquina() { montagens_sob "$RAIZ"; }
desmonta_sob() {  # what a container or an interrupted debootstrap left mounted under a folder
  local resto
  resto=$(montagens_sob "$1")
  [ -n "$resto" ] || return 0
  echo "systemd check: unmounting what was left under $1: $resto" >&2
  sort -r <<<"$resto" | while IFS= read -r m; do umount -l "$m" || true; done
}

desliga_maquina() {
  [ -n "$PID_NSPAWN" ] || return 0
  if kill -0 "$PID_NSPAWN" 2>/dev/null; then
    [ -n "$PID1" ] && na_maquina systemctl poweroff >/dev/null 2>&1 || true
    local n=0
    while kill -0 "$PID_NSPAWN" 2>/dev/null && [ "$n" -lt 300 ]; do
      sleep 0.1
      n=$((n + 1))
    done
    # nspawn halts the container on SIGTERM; SIGKILL only when that did not end it either.
    kill -TERM "$PID_NSPAWN" 2>/dev/null && sleep 3 || true
    kill -KILL "$PID_NSPAWN" 2>/dev/null || true
  fi
  wait "$PID_NSPAWN" 2>/dev/null || true
  PID_NSPAWN=
  PID1=
}
limpa() {
  local codigo=$?
  if [ "$codigo" -ne 0 ] && [ -n "$PID1" ]; then
    echo "---- journalctl -u quibral (in the container)" >&2
    na_maquina journalctl -u quibral --no-pager -o short-precise 2>&1 | tail -n 80 >&2 || true
    echo "---- systemctl status quibral" >&2
    na_maquina systemctl status quibral --no-pager 2>&1 | tail -n 20 >&2 || true
  fi
  desliga_maquina
  desmonta_sob "$RAIZ"
  if [ -e "$RAIZ_CACHE.novo" ]; then
    desmonta_sob "$RAIZ_CACHE.novo"
    rm -rf "$RAIZ_CACHE.novo"
  fi
  if [ -n "$BANCO_MARIADB" ]; then
    mysql_teste -e "DROP DATABASE IF EXISTS \`$BANCO_MARIADB\`" 2>/dev/null || true
  fi
  rm -rf "$TMP"
  # After a failure the machine's files stay for a look (the next run starts from a new copy).
  [ "$codigo" -ne 0 ] || rm -rf "$RAIZ"
  exit "$codigo"
}
trap limpa EXIT
trap 'exit 1' INT TERM

if [ -d "$RAIZ_CACHE" ]; then
  passo "Debian root from the cache ($RAIZ_CACHE)"
else
  passo "Debian root: debootstrap --variant=minbase --include=$INCLUI $SUITE ($ESPELHO)"
  inicio=$SECONDS
  mkdir -p "$CACHE"
  desmonta_sob "$RAIZ_CACHE.novo"
  rm -rf "$RAIZ_CACHE.novo"
  if ! debootstrap --variant=minbase --include="$INCLUI" "$SUITE" "$RAIZ_CACHE.novo" "$ESPELHO" \
    >"$CACHE/debootstrap.log" 2>&1; then
    tail -n 20 "$CACHE/debootstrap.log" >&2
    falha "debootstrap could not make the Debian root from $ESPELHO (no network to the mirror?), and no root for this package list is cached in $CACHE (log above, in $CACHE/debootstrap.log)"
  fi
  # The package lists, so that the package's dependencies resolve inside (debootstrap leaves none);
  # the packages debootstrap installed are not kept twice.
  echo 'Acquire::Languages "none";' >"$RAIZ_CACHE.novo/etc/apt/apt.conf.d/99sem-traducoes"
  if ! chroot "$RAIZ_CACHE.novo" apt-get update -q >>"$CACHE/debootstrap.log" 2>&1; then
    tail -n 20 "$CACHE/debootstrap.log" >&2
    falha "apt-get update in the new Debian root failed (no network to $ESPELHO?)"
  fi
  rm -f "$RAIZ_CACHE.novo"/var/cache/apt/archives/*.deb
  # Roots of other recipes or package lists are of no more use.
  find "$CACHE" -mindepth 1 -maxdepth 1 -type d \( -name 'raiz-*' -o -name 'apt-*' \) ! -name "raiz-$CHAVE.novo" -exec rm -rf {} +
  mv "$RAIZ_CACHE.novo" "$RAIZ_CACHE"
  echo "   made in $((SECONDS - inicio)) s, $(du -sh "$RAIZ_CACHE" | cut -f1)"
fi
mkdir -p "$ARQUIVOS_APT/partial"

# Each run boots a copy: the cached root stays as debootstrap left it.
[ -z "$(montagens_da_maquina)" ] || falha "something is mounted under $RAIZ (another run of this check?)"
rm -rf "$RAIZ"
cp -a --reflink=auto "$RAIZ_CACHE" "$RAIZ"
# A machine thrown away after the check: dpkg need not wait for every file to reach the disk.
echo force-unsafe-io >"$RAIZ/etc/dpkg/dpkg.cfg.d/quibral-ci-unsafe-io"

liga_maquina() {
  : >"$LOG_MAQUINA"
  systemd-nspawn -D "$RAIZ" -b --register=no --keep-unit --console=read-only \
    --bind="$ARQUIVOS_APT:/var/cache/apt/archives" </dev/null >>"$LOG_MAQUINA" 2>&1 &
  PID_NSPAWN=$!
  local n=0
  PID1=
  while [ -z "$PID1" ]; do
    kill -0 "$PID_NSPAWN" 2>/dev/null || { cat "$LOG_MAQUINA" >&2; falha "systemd-nspawn ended while booting"; }
    [ "$n" -lt 300 ] || falha "the container's systemd did not start"
    local filho
    for filho in $(ps -o pid= --ppid "$PID_NSPAWN"); do
      [ "$(cat "/proc/$filho/comm" 2>/dev/null)" = systemd ] && PID1=$filho
    done
    [ -n "$PID1" ] || { sleep 0.1; n=$((n + 1)); }
  done
  # Until the container's systemd answers (its private socket comes a moment after it starts),
  # then until it has finished starting.
  local estado= limite=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$limite" ]; do
    estado=$(timeout 60 nsenter -t "$PID1" -a systemctl is-system-running --wait 2>/dev/null || true)
    case "$estado" in running | degraded | maintenance | stopping) break ;; esac
    sleep 0.2
  done
  case "$estado" in
  running) ;;
  degraded) echo "   (failed units in the container: $(na_maquina systemctl --failed --no-legend --plain | awk '{print $1}' | tr '\n' ' '))" ;;
  *) cat "$LOG_MAQUINA" >&2; falha "the container's systemd is \"$estado\", not running" ;;
  esac
}

# ---- Waiting on the service ----------------------------------------------------------------------
propriedade() { na_maquina systemctl show -p "$1" --value quibral; }
espera() {  # espera SECONDS DESCRIPTION COMMAND...: until COMMAND succeeds
  local limite=$((SECONDS + $1)) descricao=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$limite" ] || falha "$descricao: not within the time allowed"
    sleep 0.5
  done
}
ativo() { [ "$(propriedade ActiveState)" = active ] && [ "$(propriedade SubState)" = running ]; }
diario() { na_maquina journalctl -u quibral --no-pager -o cat "$@"; }
diario_desde_inicio() {  # the program log since the service's last start
  na_maquina journalctl -u quibral --no-pager -o cat _SYSTEMD_INVOCATION_ID="$(propriedade InvocationID)"
}
# (grep reads the whole journal: a reader that stops early would fail the pipe under pipefail.)
diario_tem() { diario | grep -e "$1" >/dev/null; }
diario_inicio_tem() { diario_desde_inicio | grep -e "$1" >/dev/null; }
reiniciado() { ativo && [ "$(propriedade MainPID)" != "$1" ]; }
health_responde() { curl -sf -o /dev/null "http://127.0.0.1:$PORTA_STATUS/health"; }
# /tmp and /run are the container's own (not the root's folders): seen from inside.
travas_presentes() { [ -n "$(na_maquina ls -A /tmp/firebird 2>/dev/null)" ]; }
restam() { ls "$RAIZ$1" | tr '\n' ' ' | sed 's/ $//'; }
restam_so() { [ "$(restam "$1")" = "$2" ]; }
# The status listener: the container shares this machine's network, so it answers here.
status_responde() {
  local codigo
  codigo=$(curl -s -o "$TMP/health" -w '%{http_code}' "http://127.0.0.1:$PORTA_STATUS/health") || codigo=000
  [ "$codigo" = 200 ] || falha "/health answered $codigo: $(cat "$TMP/health" 2>/dev/null)"
  curl -sf -o "$TMP/metrics" "http://127.0.0.1:$PORTA_STATUS/metrics" || falha "/metrics did not answer"
  local importados
  importados=$(awk '/^quibral_files_imported_total/ { s += $NF } END { print s + 0 }' "$TMP/metrics")
  [ "$importados" = "$1" ] || falha "/metrics counts $importados files imported since the start, not $1: $(grep '^quibral_files' "$TMP/metrics")"
  echo "   /health 200 ($(head -c 80 "$TMP/health" | tr '\n' ' ')), /metrics: $importados files imported since the start"
}
porta_livre() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The settings as the technician edits them: in place, so they stay the account's and owner-only.
configura() {  # configura PARAMETER_FILE_ON_THE_HOST ITS_NAME BDBALCAO
  cat "$1" >"$RAIZ/opt/quibral/$2"
  printf '[SGBD]\r\nBDBalcao=%s\r\n[EMPRESA_UNICA]\r\nCODEMPRESA=1\r\n[STATUS]\r\nPorta=%s\r\n' "$3" "$PORTA_STATUS" \
    >"$RAIZ/opt/quibral/Conexao.ini"
  [ "$(na_maquina stat -c '%U %a' "/opt/quibral/$2")" = "quibral 600" ] || falha "/opt/quibral/$2 is no longer the account's, owner-only"
  local saida
  saida=$(na_maquina runuser -u quibral -- quibral --check 2>/dev/null) || { echo "$saida" >&2; falha "quibral --check as the account"; }
  echo "   runuser -u quibral -- quibral --check: $(tail -n 1 <<<"$saida")"
}
# The drop-in of the README's install section, written as a file.
concede_troca() {
  mkdir -p "$RAIZ/etc/systemd/system/quibral.service.d"
  printf '[Service]\nReadWritePaths=%s\n' "$1" >"$RAIZ/etc/systemd/system/quibral.service.d/troca.conf"
  na_maquina systemctl daemon-reload
}

inicio_total=$SECONDS
passo "booting the container (systemd-nspawn -b)"
liga_maquina
echo "   $(na_maquina systemctl --version | sed -n 1p), state $(na_maquina systemctl is-system-running || true)"

passo "installing $(basename "$PACOTE") (apt-get install --no-install-recommends)"
inicio=$SECONDS
cp "$PACOTE" "$RAIZ/root/quibral.deb"
na_maquina apt-get install -y -q --no-install-recommends /root/quibral.deb >"$TMP/apt-install.log" 2>&1 ||
  { tail -n 30 "$TMP/apt-install.log" >&2; falha "apt-get install of the package in the container (network to $ESPELHO, or the cached packages)"; }
echo "   installed in $((SECONDS - inicio)) s: $(na_maquina quibral --version)"
INSTALADOS=$(na_maquina dpkg-query -L quibral)

passo "the unit: systemd-analyze verify (no manual in a minimal system: --man=no) and security"
na_maquina systemd-analyze verify --man=no quibral.service >"$TMP/verify.log" 2>&1 || { cat "$TMP/verify.log" >&2; falha "systemd-analyze verify"; }
na_maquina systemd-analyze security quibral --no-pager >"$TMP/security.log" 2>&1 || true
NOTA=$(sed -n 's/.*Overall exposure level for quibral.service: \([0-9.]*\).*/\1/p' "$TMP/security.log")
[ -n "$NOTA" ] || { cat "$TMP/security.log" >&2; falha "systemd-analyze security gave no score"; }
awk -v n="$NOTA" 'BEGIN { exit !(n <= 2.0) }' || { grep -E '^✗' "$TMP/security.log" >&2 || cat "$TMP/security.log" >&2; falha "exposure $NOTA, above 2.0"; }
echo "   exposure $NOTA ($(grep -o 'Overall exposure level.*' "$TMP/security.log" | sed 's/.*: //'))"

passo "the Firebird lock folder /tmp/firebird, made by the package"
[ "$(na_maquina stat -c '%U:%G %a' /tmp/firebird)" = "root:firebird 770" ] ||
  falha "/tmp/firebird is \"$(na_maquina stat -c '%U:%G %a' /tmp/firebird 2>&1)\", not root:firebird 770"
echo "   /tmp/firebird root:firebird 770"

PORTA_STATUS=$(porta_livre)
passo "store on the embedded Firebird engine (the demo's sample store), status listener on port $PORTA_STATUS"
TROCA_FB=/srv/troca-loja-fb
BANCO_FB=/var/lib/firebird/loja-demo.fdb
# Made here, through this machine's embedded engine, then copied into the container.
echo "CREATE DATABASE '$TMP/loja.fdb' DEFAULT CHARACTER SET UTF8;" | ISC_USER=SYSDBA isql-fb -q
mkdir -p "$TMP/demo"
printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=embarcado\r\n' "$TMP/loja.fdb" >"$TMP/demo/Firebird_DBExpress_conn.txt"
"$DEMO" cria "$TMP/demo/Firebird_DBExpress_conn.txt" "$TROCA_FB/" >/dev/null
mkdir -p "$RAIZ$(dirname "$BANCO_FB")" "$RAIZ$TROCA_FB/EMPRESA1"
cp "$TMP/loja.fdb" "$RAIZ$BANCO_FB"
cp "$RAIZ_REPO"/data/loja-demo/EMPRESA1/* "$RAIZ$TROCA_FB/EMPRESA1/"
na_maquina chown -R quibral:quibral "$TROCA_FB"
na_maquina chgrp firebird "$BANCO_FB"
na_maquina chmod 660 "$BANCO_FB"
printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=embarcado\r\n' "$BANCO_FB" >"$TMP/Firebird_DBExpress_conn.txt"
configura "$TMP/Firebird_DBExpress_conn.txt" Firebird_DBExpress_conn.txt FIREBIRD
AMOSTRAS=$(restam "$TROCA_FB/EMPRESA1")

passo "the service without the exchange-folder drop-in: the sandbox refuses the deletions, and says so"
na_maquina systemctl start quibral
espera 30 "the deletion refused by the sandbox in the journal" \
  diario_tem 'Arquivo importado mas não apagado da pasta de troca: .*(Read-only file system)'
sleep 12  # two more passes
[ "$(restam "$TROCA_FB/EMPRESA1")" = "$AMOSTRAS" ] || falha "files went from the read-only exchange folder: $(restam "$TROCA_FB/EMPRESA1")"
diario >"$TMP/diario"
echo "   journal: $(grep -m 1 -F 'Arquivo importado mas não apagado da pasta de troca' "$TMP/diario")"
for amostra in $AMOSTRAS; do
  vezes=$(grep -cE "(Cli|Pro|Trf|Ped|Can) importado: $amostra\$" "$TMP/diario" || true)
  [ "$vezes" -le 1 ] || falha "$amostra, never deleted, is logged as imported $vezes times"
done
echo "   no file logged as imported at every pass; every file still in the exchange folder"
# Nothing was deleted, so nothing counts as imported.
espera 15 "the status listener" health_responde
status_responde 0
# The engine of the service keeps its locks in the machine's lock folder, where every other
# process that opens the database sees them.
travas_presentes || falha "the service's embedded engine left no lock file in the machine's /tmp/firebird"
echo "   the service's engine locks in the machine's /tmp/firebird: $(na_maquina ls /tmp/firebird | tr '\n' ' ')"

passo "the drop-in /etc/systemd/system/quibral.service.d/troca.conf, daemon-reload, restart"
concede_troca "$TROCA_FB"
na_maquina systemctl restart quibral
espera 60 "the demo's files imported and deleted (all but 000003.Ped, which fails on purpose)" restam_so "$TROCA_FB/EMPRESA1" 000003.Ped
echo "   left in the exchange folder: $(restam "$TROCA_FB/EMPRESA1")"
for amostra in $AMOSTRAS; do
  [ "$amostra" = 000003.Ped ] && continue
  diario_inicio_tem "[A-Za-z]* importado: $amostra\$" || falha "the journal does not say $amostra was imported"
done
espera 15 "the status listener started" diario_inicio_tem 'Status HTTP ligado em'
diario >"$TMP/diario"
echo "   journalctl -u quibral: $(wc -l <"$TMP/diario") lines of the program log, e.g. \"$(grep -m 1 -E '(Cli|Pro|Trf|Ped|Can) importado: ' "$TMP/diario")\""
status_responde 8

passo "SIGKILL of the main process: systemd starts it again"
ANTES=$(propriedade MainPID)
REINICIOS=$(propriedade NRestarts)
na_maquina bash -c "kill -KILL $ANTES"
inicio=$SECONDS
espera 20 "the service running again after SIGKILL" reiniciado "$ANTES"
[ "$(propriedade NRestarts)" -gt "$REINICIOS" ] || falha "NRestarts did not grow"
echo "   running again after about $((SECONDS - inicio)) s (main process $ANTES -> $(propriedade MainPID))"
espera 15 "the status listener after the restart" health_responde
status_responde 0

passo "a boot: the lock folder made again by tmpfiles.d, the enabled service started"
na_maquina systemctl enable quibral >/dev/null 2>&1
desliga_maquina
liga_maquina
[ "$(na_maquina stat -c '%U:%G %a' /tmp/firebird)" = "root:firebird 770" ] || falha "no /tmp/firebird root:firebird 770 after the boot"
espera 30 "the enabled service running after the boot" ativo
espera 15 "the engine's locks in /tmp/firebird after the boot" travas_presentes
echo "   /tmp/firebird root:firebird 770 after the boot; the service is running and its engine locks there"

passo "without /tmp/firebird the service refuses to start"
na_maquina systemctl stop quibral
na_maquina rm -rf /tmp/firebird
if na_maquina systemctl start quibral 2>/dev/null; then
  falha "the service started without the machine's /tmp/firebird"
fi
ativo && falha "the service runs without the machine's /tmp/firebird"
na_maquina journalctl -u quibral --no-pager -o cat -n 20 >"$TMP/diario"
grep -F '/tmp/firebird' "$TMP/diario" >/dev/null || falha "the journal does not say /tmp/firebird is missing"
echo "   journal: $(grep -m 1 -F '/tmp/firebird' "$TMP/diario")"
na_maquina systemd-tmpfiles --create quibral.conf
na_maquina systemctl start quibral
espera 15 "the service running once the folder is back" ativo
echo "   refused; started once systemd-tmpfiles --create made the folder again"

PORTA_STATUS=$(porta_livre)
passo "store on the test MariaDB (127.0.0.1:$QB_TEST_MYSQL_PORT, from the container), status listener on port $PORTA_STATUS"
TROCA_MY=/srv/troca-loja-mariadb
FALHA_MY=$("$FERRAMENTA" prepara MySQL "$TMP/mariadb/programa" "$TMP/mariadb/troca")
BANCO_MARIADB=$(sed -n 's/^Database=//p' "$TMP/mariadb/programa/MySQL_DBExpress_conn.txt" | tr -d '\r')
mysql_teste "$BANCO_MARIADB" -e "UPDATE VERSAO_BANCO SET REMOTEAPP = '$TROCA_MY/'"
mkdir -p "$RAIZ$TROCA_MY"
cp -a "$TMP/mariadb/troca/EMPRESA1" "$RAIZ$TROCA_MY/"
na_maquina chown -R quibral:quibral "$TROCA_MY"
na_maquina systemctl stop quibral
configura "$TMP/mariadb/programa/MySQL_DBExpress_conn.txt" MySQL_DBExpress_conn.txt MYSQL
concede_troca "$TROCA_MY"
na_maquina systemctl start quibral
espera 90 "the MariaDB store's files imported and deleted (all but $FALHA_MY)" restam_so "$TROCA_MY/EMPRESA1" "$FALHA_MY"
echo "   left in the exchange folder: $(restam "$TROCA_MY/EMPRESA1")"
espera 15 "the status listener started" diario_inicio_tem 'Status HTTP ligado em'
IMPORTADOS_MY=$(diario_desde_inicio | grep -cE '(Cli|Pro|Trf|Ped|Can) importado: ' || true)
[ "$IMPORTADOS_MY" -gt 0 ] || falha "the journal names no file imported from the MariaDB store"
status_responde "$IMPORTADOS_MY"

passo "an unchanged failing file after a restart: no new import-log rows"
linhas_log() { mysql_teste "$BANCO_MARIADB" -e "SELECT COUNT(*) FROM LOG_IMPORTACAO"; }
sleep 6
ANTES=$(linhas_log)
[ "$ANTES" -gt 0 ] || falha "LOG_IMPORTACAO holds no row for the failing $FALHA_MY"
for vez in 1 2; do
  na_maquina systemctl restart quibral
  espera 30 "the service running after the restart" ativo
  sleep 15  # the connection, then two passes
  DEPOIS=$(linhas_log)
  [ "$DEPOIS" = "$ANTES" ] || falha "LOG_IMPORTACAO went from $ANTES to $DEPOIS rows after restart $vez, with $FALHA_MY unchanged"
done
echo "   LOG_IMPORTACAO: $ANTES rows before and after two restarts"

passo "upgrade of the package while the service runs"
VERSAO=$(dpkg-deb -f "$PACOTE" Version)
dpkg-deb -R "$PACOTE" "$TMP/nova"
sed -i "s/^Version: .*/Version: $VERSAO+1/" "$TMP/nova/DEBIAN/control"
dpkg-deb -b "$TMP/nova" "$RAIZ/root/quibral-nova.deb" >/dev/null
ANTES=$(propriedade MainPID)
ativo || falha "the service is not running before the upgrade"
na_maquina apt-get install -y -q --no-install-recommends /root/quibral-nova.deb >"$TMP/apt-upgrade.log" 2>&1 ||
  { tail -n 30 "$TMP/apt-upgrade.log" >&2; falha "the upgrade"; }
[ "$(na_maquina dpkg-query -W -f='${Version}' quibral)" = "$VERSAO+1" ] || falha "the upgrade did not happen"
espera 15 "the service running again after the upgrade" ativo
[ "$(propriedade MainPID)" != "$ANTES" ] || falha "the upgrade did not restart the running service"
echo "   $VERSAO -> $VERSAO+1; main process $ANTES -> $(propriedade MainPID)"

passo "purge"
na_maquina apt-get purge -y -q quibral >"$TMP/apt-purge.log" 2>&1 || { tail -n 30 "$TMP/apt-purge.log" >&2; falha "apt-get purge"; }
[ "$(propriedade LoadState)" = not-found ] || falha "the unit is still known after the purge: $(propriedade LoadState)"
[ "$(propriedade ActiveState)" = inactive ] || falha "the service is $(propriedade ActiveState) after the purge"
DA_CONTA=$(na_maquina find /proc -mindepth 1 -maxdepth 1 -name '[0-9]*' -user quibral 2>/dev/null || true)
[ -z "$DA_CONTA" ] || falha "processes of the account quibral run after the purge: $DA_CONTA"
while IFS= read -r caminho; do
  [ -d "$RAIZ$caminho" ] && continue
  [ ! -e "$RAIZ$caminho" ] && [ ! -L "$RAIZ$caminho" ] || falha "$caminho is left after the purge"
done <<<"$INSTALADOS"
[ ! -e "$RAIZ/opt/quibral" ] || falha "/opt/quibral is left after the purge: $(ls -A "$RAIZ/opt/quibral")"
! na_maquina test -e /run/quibral-travas || falha "/run/quibral-travas is left after the purge"
! ls "$RAIZ"/etc/systemd/system/*.wants/quibral.service >/dev/null 2>&1 || falha "the service's enablement link is left after the purge"
! ls "$RAIZ"/var/lib/dpkg/info/quibral.* >/dev/null 2>&1 || falha "dpkg's records of the package are left"
[ -f "$RAIZ$BANCO_FB" ] && [ "$(restam "$TROCA_FB/EMPRESA1")" = 000003.Ped ] || falha "the purge touched the store database or the exchange tree"
echo "   nothing of the package is left (the technician's drop-in troca.conf stays, as the README says)"

desliga_maquina
[ -z "$(montagens_da_maquina)" ] || falha "mounts of the container are left: $(montagens_da_maquina)"
echo "== systemd check passed in $((SECONDS - inicio_total)) s after the root: exposure $NOTA; Firebird embedded and MariaDB stores imported under the hardened unit"
