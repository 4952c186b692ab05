#!/bin/bash
# Peak resident memory and time of the program (--headless, embedded Firebird store) facing a
# sparse interchange file of one line of N GiB (default 2) with an ordinary file behind it:
#   bash bench/linha-longa.sh [build folder] [GiB]
# Prints the peak resident set (kB, /usr/bin/time -v), the seconds until the long file failed
# and until the file behind it was imported, and the size of the work folder. Needs root (the
# embedded engine's lock folder), isql-fb and the quibral-loja-demo tool of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
GIB=${2:-2}
cmake --build "$BUILD" -j4 --target quibral quibral-loja-demo >/dev/null

PASTA=$(mktemp -d /tmp/quibral-linha-longa.XXXXXX)
trap 'rm -rf "$PASTA"' EXIT
mkdir -p "$PASTA/troca/EMPRESA1" "$PASTA/run" "$PASTA/travas"
chmod 700 "$PASTA/run"
cp "$BUILD/quibral" "$PASTA/quibral"
echo "CREATE DATABASE '$PASTA/loja.fdb' DEFAULT CHARACTER SET UTF8;" | ISC_USER=SYSDBA isql-fb -q
"$BUILD/quibral-loja-demo" cria "$PASTA/loja.fdb" "$PASTA/troca/" >/dev/null
printf '[SGBD]\r\nBDBalcao=FIREBIRD\r\n[EMPRESA_UNICA]\r\nCODEMPRESA=1\r\n' >"$PASTA/Conexao.ini"
( umask 077
  printf 'DriverName=Firebird\r\nDatabase=%s\r\nUser_Name=SYSDBA\r\nPassword=embarcado\r\n' "$PASTA/loja.fdb" \
    >"$PASTA/Firebird_DBExpress_conn.txt" )

# One line of zero bytes, GiB long, taken first; an ordinary people file behind it.
truncate -s "${GIB}G" "$PASTA/troca/EMPRESA1/0001.Cli"
printf 'SITUACAO_CLI|901|'"'"'S1'"'"'|'"'"'Atrás da grande'"'"'|\r\n' >"$PASTA/troca/EMPRESA1/0002.Cli"
touch -d '-1 minute' "$PASTA/troca/EMPRESA1/"*

inicio=$(date +%s.%N)
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$PASTA/run" QUIBRAL_DIRETORIO_TRAVAS="$PASTA/travas" \
  /usr/bin/time -v -o "$PASTA/time.txt" timeout -s TERM "${QB_SEGUNDOS:-150}" "$PASTA/quibral" --headless \
  2>"$PASTA/quibral.log" &
pid=$!
falhou=; importado=
while kill -0 "$pid" 2>/dev/null; do
  agora=$(date +%s.%N)
  [ -z "$falhou" ] && grep -q '0001.Cli.*falhou' "$PASTA/quibral.log" && falhou=$(echo "$agora - $inicio" | bc)
  [ -z "$importado" ] && grep -q 'Cli importado: 0002.Cli' "$PASTA/quibral.log" && importado=$(echo "$agora - $inicio" | bc)
  if [ -n "$importado" ] && [ -n "$falhou" ]; then
    sleep 1
    # The program stops cleanly through its timeout (a child of time, which then reports).
    for filho in $(pgrep -P "$pid"); do kill -TERM "$filho" 2>/dev/null || true; done
  fi
  sleep 0.2
done
wait "$pid" 2>/dev/null || true
echo "peak RSS (kB): $(sed -n 's/.*Maximum resident set size (kbytes): //p' "$PASTA/time.txt")"
echo "seconds until 0001.Cli failed: ${falhou:-never}"
echo "seconds until 0002.Cli (behind it) was imported: ${importado:-never}"
echo "work folder (du): $(du -sh "$PASTA/Script" | cut -f1), apparent $(du -sh --apparent-size "$PASTA/Script" | cut -f1)"
grep -E '0001.Cli' "$PASTA/quibral.log" | head -3 | cut -c1-220
