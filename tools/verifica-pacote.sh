#!/usr/bin/env bash
# The Debian package as a store technician uses it, on this machine: installed with apt-get,
# "quibral --version" and "quibral --check" run as the service account against a MariaDB store
# and an embedded Firebird store (each once as it should be and once with a wrong password), an
# upgrade that keeps the settings, then removal and purge, and nothing of it left. The machine
# is left as it was found: the service account and the group firebird, kept by a purge as Debian
# keeps system accounts, are taken away here when this run made them.
# Run by tools/test.sh with the servers it started (QB_TEST_* variables), as root:
#   bash tools/verifica-pacote.sh PACOTE.deb BUILD_DIR   (the test build, with its qb_confiabilidade)
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
PACOTE=$(realpath "$1")
BUILD_DIR=$(realpath "$2")
FERRAMENTA="$BUILD_DIR/tests/confiabilidade/qb_confiabilidade"
: "${QB_TEST_MYSQL_PORT:?the test servers are not running (tools/test.sh starts them)}"
: "${QB_TEST_FB_DIR:?the test servers are not running (tools/test.sh starts them)}"

PASTA=/opt/quibral
AUTOSTART=/etc/xdg/autostart/IniciarIntegracaoLojas.desktop
VERSAO=$(dpkg-deb -f "$PACOTE" Version)
export DEBIAN_FRONTEND=noninteractive

falha() { echo "package check FAILED: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' quibral 2>/dev/null | grep -q 'install ok'; then
  falha "the package quibral is installed on this machine; this check installs and purges it"
fi
[ ! -e "$PASTA" ] || falha "$PASTA exists already; this check would mix with it"
CONTA_EXISTIA=no; getent passwd quibral >/dev/null && CONTA_EXISTIA=yes
GRUPO_EXISTIA=no; getent group firebird >/dev/null && GRUPO_EXISTIA=yes
AUTOSTART_EXISTIA=no; [ -e "$AUTOSTART" ] || [ -L "$AUTOSTART" ] && AUTOSTART_EXISTIA=yes

TMP=$(mktemp -d "${QB_ESTADO_TESTES:-/tmp}/pacote.XXXXXX")
chmod 755 "$TMP"
limpa() {
  if dpkg-query -W -f='${Status}' quibral 2>/dev/null | grep -q 'install ok\|config-files'; then
    apt-get purge -y -qq quibral >/dev/null 2>&1 || true
  fi
  rm -rf "$TMP"
  # What this check itself put in place.
  if [ "$AUTOSTART_EXISTIA" = no ] && [ -f "$AUTOSTART" ] && grep -qxF "Exec=\"$PASTA/quibral\"" "$AUTOSTART"; then
    rm -f "$AUTOSTART"
  fi
  rm -f "$PASTA/Conexao.ini.copia"
  rmdir "$PASTA" 2>/dev/null || true
  if [ "$CONTA_EXISTIA" = no ] && getent passwd quibral >/dev/null; then
    # What the account's own processes left in the embedded engine's lock folder goes too.
    find /tmp/firebird -xdev -user quibral -delete 2>/dev/null || true
    deluser --quiet quibral >/dev/null 2>&1 || true
    getent group quibral >/dev/null && delgroup --quiet quibral >/dev/null 2>&1 || true
  fi
  if [ "$GRUPO_EXISTIA" = no ] && getent group firebird >/dev/null; then
    delgroup --quiet firebird >/dev/null 2>&1 || true
  fi
}
trap limpa EXIT

como_servico() {  # runs the program as the service account, as the service does
  runuser -u quibral -- env QUIBRAL_DIRETORIO_TRAVAS="${QUIBRAL_DIRETORIO_TRAVAS:-/run/lock}" "$@"
}
# quibral --check, its exit code and last line checked: verifica NAME CODE TEXT
verifica() {
  local nome=$1 esperado=$2 texto=$3 codigo=0
  como_servico quibral --check >"$TMP/check-$nome.txt" 2>"$TMP/check-$nome.err" || codigo=$?
  local ultima
  ultima=$(tail -n 1 "$TMP/check-$nome.txt")
  if [ "$codigo" -ne "$esperado" ] || [[ "$ultima" != *"$texto"* ]]; then
    cat "$TMP/check-$nome.txt" "$TMP/check-$nome.err" >&2
    falha "quibral --check ($nome): exit $codigo, last line \"$ultima\"; expected exit $esperado and \"$texto\""
  fi
  if grep -qF -- "$SENHA_PROIBIDA" "$TMP/check-$nome.txt" "$TMP/check-$nome.err"; then
    falha "quibral --check ($nome) shows the database password"
  fi
  echo "   --check $nome: exit $codigo, $ultima"
}
# Puts a store's settings (prepared by qb_confiabilidade) into the installed program's folder,
# keeping the files' owner and mode: configura PROGRAM_FOLDER PARAMETER_FILE [WRONG_PASSWORD]
configura() {
  cat "$1/Conexao.ini" >"$PASTA/Conexao.ini"
  if [ -n "${3:-}" ]; then
    sed "s/^Password=.*/Password=$3/" "$1/$2" >"$PASTA/$2"
  else
    cat "$1/$2" >"$PASTA/$2"
  fi
}
loja() {  # loja FORM: a fresh store; prints its program folder
  local forma=$1
  mkdir -p "$TMP/$forma"
  "$FERRAMENTA" prepara "$forma" "$TMP/$forma/programa" "$TMP/$forma/troca" >/dev/null
  chown -R quibral:quibral "$TMP/$forma/troca"
  echo "$TMP/$forma/programa"
}

echo "== installing $PACOTE"
apt-get install -y -qq "$PACOTE" >"$TMP/apt-install.log" 2>&1 || { cat "$TMP/apt-install.log" >&2; falha "apt-get install"; }
INSTALADOS=$(dpkg-query -L quibral)

[ "$(quibral --version)" = "quibral $VERSAO" ] || falha "quibral --version says \"$(quibral --version)\", not \"quibral $VERSAO\""
echo "   quibral --version: $(quibral --version)"
id -nG quibral | tr ' ' '\n' | grep -qx firebird || falha "the account quibral is not in group firebird"
for arquivo in Conexao.ini Firebird_DBExpress_conn.txt MySQL_DBExpress_conn.txt; do
  [ "$(stat -c '%U:%G %a' "$PASTA/$arquivo")" = "quibral:quibral 600" ] ||
    falha "$PASTA/$arquivo is $(stat -c '%U:%G %a' "$PASTA/$arquivo"), not quibral:quibral 600"
  grep -qxF "$PASTA/$arquivo" /var/lib/dpkg/info/quibral.conffiles || falha "$arquivo is not a configuration file of the package"
done
[ "$(stat -c '%U' "$PASTA/Script")" = quibral ] || falha "the work folder $PASTA/Script is not the account's"
! readelf -S "$PASTA/quibral" | grep -q '\.debug_info' || falha "the installed program carries its debug information"
[ -f /lib/systemd/system/quibral.service ] || falha "no quibral.service"
! ls /etc/systemd/system/*.wants/quibral.service >/dev/null 2>&1 || falha "quibral.service was enabled by the installation"
systemd-analyze verify /lib/systemd/system/quibral.service >"$TMP/unit.log" 2>&1 || { cat "$TMP/unit.log" >&2; falha "systemd-analyze verify quibral.service"; }

SENHA_PROIBIDA=$QB_TEST_MYSQL_PASSWORD
verifica "as installed" 1 "FALHA: Conexao.ini ($PASTA/Conexao.ini) não indica o banco"

echo "== MariaDB store"
PROGRAMA=$(loja MySQL)
configura "$PROGRAMA" MySQL_DBExpress_conn.txt
verifica "MariaDB" 0 "OK: o programa importaria"
grep -q '^Arquivos esperando: Cli 1, Pro 1, Trf [0-9]*, Ped [0-9]*, Can [0-9]* (total [0-9]*)$' "$TMP/check-MariaDB.txt" ||
  falha "the MariaDB check counted no waiting files: $(cat "$TMP/check-MariaDB.txt")"
configura "$PROGRAMA" MySQL_DBExpress_conn.txt "senha-errada"
verifica "MariaDB, wrong password" 1 "FALHA: Sem conexão com o banco: "
grep -q 'Access denied' "$TMP/check-MariaDB, wrong password.txt" || falha "the wrong password is not the reason given"

echo "== Firebird store, embedded engine"
SENHA_PROIBIDA=$QB_TEST_FB_PASSWORD
PROGRAMA=$(loja FirebirdEmbarcado)
# The database file belongs to group firebird, as Firebird's own files do: the account reaches it
# (and the engine's lock folder) through that group.
BANCO=$(sed -n 's/^Database=//p' "$PROGRAMA/Firebird_DBExpress_conn.txt" | tr -d '\r')
chgrp firebird "$BANCO" && chmod 660 "$BANCO"
configura "$PROGRAMA" Firebird_DBExpress_conn.txt
verifica "Firebird embedded" 0 "OK: o programa importaria"
# The embedded engine checks no password: a wrong one is refused by the server only.
PROGRAMA=$(loja FirebirdServidor)
configura "$PROGRAMA" Firebird_DBExpress_conn.txt "senha-errada"
verifica "Firebird server, wrong password" 1 "FALHA: Sem conexão com o banco: "
grep -qi 'password' "$TMP/check-Firebird server, wrong password.txt" || falha "the wrong password is not the reason given"
configura "$TMP/FirebirdEmbarcado/programa" Firebird_DBExpress_conn.txt

echo "== upgrade"
# The same package as a later version: the settings stay as the technician left them.
antes=$(cd "$PASTA" && md5sum Conexao.ini Firebird_DBExpress_conn.txt MySQL_DBExpress_conn.txt)
dpkg-deb -R "$PACOTE" "$TMP/nova"
sed -i "s/^Version: .*/Version: $VERSAO+1/" "$TMP/nova/DEBIAN/control"
dpkg-deb -b "$TMP/nova" "$TMP/quibral_nova.deb" >/dev/null
apt-get install -y -qq "$TMP/quibral_nova.deb" >"$TMP/apt-upgrade.log" 2>&1 || { cat "$TMP/apt-upgrade.log" >&2; falha "upgrade"; }
[ "$(dpkg-query -W -f='${Version}' quibral)" = "$VERSAO+1" ] || falha "the upgrade did not happen"
[ "$(cd "$PASTA" && md5sum Conexao.ini Firebird_DBExpress_conn.txt MySQL_DBExpress_conn.txt)" = "$antes" ] ||
  falha "the upgrade changed the settings"
[ "$(stat -c '%U %a' "$PASTA/Firebird_DBExpress_conn.txt")" = "quibral 600" ] || falha "the upgrade changed the settings' owner or mode"
verifica "after the upgrade" 0 "OK: o programa importaria"

echo "== removal and purge"
# What the program writes when it runs in a desktop session as root, and a technician's backup.
# (Never over an entry that is there: noclobber.)
ENTRADA_ESCRITA=no
if [ "$AUTOSTART_EXISTIA" = no ] &&
  (set -o noclobber; printf '[Desktop Entry]\nType=Application\nExec="%s/quibral"\n' "$PASTA" >"$AUTOSTART") 2>/dev/null; then
  ENTRADA_ESCRITA=yes
fi
cp -p "$PASTA/Conexao.ini" "$PASTA/Conexao.ini.copia"
troca_antes=$(find "$TMP/FirebirdEmbarcado/troca" -type f | sort | xargs md5sum)
apt-get remove -y -qq quibral >"$TMP/apt-remove.log" 2>&1 || { cat "$TMP/apt-remove.log" >&2; falha "apt-get remove"; }
[ ! -e /usr/bin/quibral ] && [ ! -e "$PASTA/quibral" ] || falha "the program stayed after removal"
[ -f "$PASTA/Conexao.ini" ] || falha "removal (not purge) took the settings"
apt-get purge -y -qq quibral >"$TMP/apt-purge.log" 2>&1 || { cat "$TMP/apt-purge.log" >&2; falha "apt-get purge"; }
! dpkg-query -W -f='${Status}' quibral 2>/dev/null | grep -q . || [ -z "$(dpkg-query -W -f='${Status}' quibral 2>/dev/null | grep -v not-installed)" ] ||
  falha "dpkg still knows the package: $(dpkg-query -W -f='${Status}' quibral)"
while IFS= read -r caminho; do
  # Folders are shared with other packages (/lib, /usr/bin); the program's own is looked at below.
  [ -d "$caminho" ] && continue
  [ ! -e "$caminho" ] && [ ! -L "$caminho" ] || falha "$caminho is left after the purge"
done <<<"$INSTALADOS"
for resto in "$PASTA/Conexao.ini" "$PASTA/Firebird_DBExpress_conn.txt" "$PASTA/MySQL_DBExpress_conn.txt" "$PASTA/Script"; do
  [ ! -e "$resto" ] || falha "$resto is left after the purge"
done
[ -f "$PASTA/Conexao.ini.copia" ] || falha "the purge took the technician's copy of the settings"
[ "$(ls -A "$PASTA")" = "Conexao.ini.copia" ] || falha "$PASTA holds more than the copy: $(ls -A "$PASTA")"
rm -f "$PASTA/Conexao.ini.copia" && rmdir "$PASTA"
if [ "$ENTRADA_ESCRITA" = yes ] && [ -f "$AUTOSTART" ] && grep -qxF "Exec=\"$PASTA/quibral\"" "$AUTOSTART"; then
  falha "the autostart entry of the removed program is left: $AUTOSTART"
fi
[ -f "$BANCO" ] || falha "the purge took the store database"
[ "$(find "$TMP/FirebirdEmbarcado/troca" -type f | sort | xargs md5sum)" = "$troca_antes" ] || falha "the purge touched the exchange tree"
ls /var/lib/dpkg/info/quibral.* >/dev/null 2>&1 && falha "dpkg's records of the package are left"
getent passwd quibral >/dev/null || falha "the purge took the account quibral (kept by design)"
echo "== package check passed: installed, checked, upgraded, removed and purged; nothing of it left"
