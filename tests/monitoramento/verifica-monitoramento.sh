#!/usr/bin/env bash
# Monitoring of a running store by a real Prometheus server, end to end:
#   1. a MariaDB of this check's own, a test store prepared by the store tool of the reliability
#      checks, and the program without a display, with [STATUS] on a free loopback port;
#   2. the listener: bound to 127.0.0.1 only, 405 and 404 for anything but GET of /health and
#      /metrics, `promtool check metrics` on a real answer; the example scrape configuration and
#      alert rules of tools/monitoramento pass promtool too;
#   3. Prometheus on loopback scraping every second: after the program's passes, Prometheus's own
#      query API shows the imported-files counter (as many as left the exchange folder) and the
#      connection state 1;
#   4. the database stopped: /health turns 503 and the connection metric 0, in the program's
#      answer and in Prometheus.
# Nothing stays behind: the program, Prometheus and the MariaDB are stopped and the check's
# folder (Prometheus's data included) is removed.
# Usage: tests/monitoramento/verifica-monitoramento.sh [build folder]. Run as root (MariaDB runs as
# user mysql); needs prometheus, curl and the MariaDB server (tools/lib/pacotes.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD_DIR=${1:-build}
EXE="$BUILD_DIR/quibral"
FERRAMENTA="$BUILD_DIR/tests/confiabilidade/qb_confiabilidade"
[ -x "$EXE" ] || { echo "monitoring check: $EXE not built" >&2; exit 1; }
[ -x "$FERRAMENTA" ] || { echo "monitoring check: $FERRAMENTA not built" >&2; exit 1; }
for programa in prometheus promtool curl mariadbd python3; do
  command -v "$programa" >/dev/null || { echo "monitoring check: $programa missing" >&2; exit 1; }
done

. tools/lib/servidores.sh
# This check's own database server: stopping it must not disturb anything else.
unset QB_ESTADO_TESTES MARIADB_PID
TMP=$(mktemp -d /tmp/quibral-monitoramento.XXXXXX)
chmod 755 "$TMP"
QPID=""
PROM_PID=""

limpa() {
  [ -n "$QPID" ] && kill -TERM "$QPID" 2>/dev/null || true
  [ -n "$PROM_PID" ] && kill -TERM "$PROM_PID" 2>/dev/null || true
  [ -n "$QPID" ] && wait "$QPID" 2>/dev/null || true
  [ -n "$PROM_PID" ] && wait "$PROM_PID" 2>/dev/null || true
  if [ -n "${MARIADB_PID:-}" ] && kill -0 "$MARIADB_PID" 2>/dev/null; then
    kill -TERM "$MARIADB_PID" 2>/dev/null || true
    wait "$MARIADB_PID" 2>/dev/null || true
  fi
  rm -rf "$TMP"
}
trap limpa EXIT

falha() {
  echo "monitoring check FAILED: $*" >&2
  local log
  for log in "$TMP"/*.log; do
    [ -s "$log" ] || continue
    echo "---- $(basename "$log") (last lines)" >&2
    tail -n 40 "$log" >&2
  done
  exit 1
}

# espera SECONDS COMMAND...: runs COMMAND every 0.3 s until it succeeds; false at the deadline.
espera() {
  local limite=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$limite" ] || return 1
    sleep 0.3
  done
}

# ---- 1. the store, its own database server, the program ----
inicia_mariadb "$TMP" >"$TMP/mariadb-inicio.log" 2>&1 || falha "MariaDB did not start"
export QUIBRAL_DIRETORIO_TRAVAS="$TMP/travas"
mkdir -p "$QUIBRAL_DIRETORIO_TRAVAS"
P="$TMP/programa"
TROCA="$TMP/troca"
mkdir -p "$P" "$TROCA"
FICA=$("$FERRAMENTA" prepara MySQL "$P" "$TROCA" 2>"$TMP/prepara.log") || falha "the test store could not be prepared"
cp "$EXE" "$P/quibral"
INICIAIS=$(ls "$TROCA/EMPRESA1" | wc -l)
PORTA=$(porta_livre 19464)
printf '[STATUS]\r\nPorta=%s\r\n' "$PORTA" >>"$P/Conexao.ini"
mkdir -m 700 "$TMP/run"
# Headless, as the service runs it: it writes no autostart entry on this machine.
( cd "$P" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$TMP/run" ./quibral --headless ) \
  2>"$TMP/programa.log" &
QPID=$!
URL="http://127.0.0.1:$PORTA"
espera 30 grep -q "Status HTTP ligado em $URL " "$TMP/programa.log" || falha "no program-log line saying the listener is on"

# ---- 2. the listener ----
codigo() { curl -s -o /dev/null -w '%{http_code}' "$@" || true; }
[ "$(codigo "$URL/metrics")" = 200 ] || falha "GET /metrics did not answer 200"
for pedido in "-X POST $URL/metrics" "-X PUT $URL/health" "-X DELETE $URL/health" "-X POST $URL/health"; do
  # shellcheck disable=SC2086
  [ "$(codigo $pedido)" = 405 ] || falha "$pedido did not answer 405"
done
# Answers are read whole before they are searched: grep -q leaves at its first match, and curl
# still writing would fail the pipeline (pipefail).
grep -qi '^Allow: GET' <<<"$(curl -s -D - -o /dev/null -X POST "$URL/metrics")" || falha "a 405 without Allow: GET"
for caminho in / /nada /metrics/x /Conexao.ini /health/../Conexao.ini; do
  [ "$(codigo --path-as-is "$URL$caminho")" = 404 ] || falha "GET $caminho did not answer 404"
done
# Bound to the configured address only: another loopback address of this machine, and every
# address but 127.0.0.1, find nothing on that port.
[ "$(codigo --max-time 3 "http://127.0.0.2:$PORTA/health")" = 000 ] || falha "the listener answers on 127.0.0.2"
if command -v ss >/dev/null; then
  enderecos=$(ss -Hltn "sport = :$PORTA" | awk '{print $4}' | sort -u)
  [ "$enderecos" = "127.0.0.1:$PORTA" ] || falha "listening sockets on port $PORTA: $enderecos"
fi
curl -sf "$URL/metrics" >"$TMP/metricas.txt" || falha "GET /metrics failed"
promtool check metrics <"$TMP/metricas.txt" >"$TMP/promtool.log" 2>&1 || falha "promtool check metrics refused the answer"
promtool check config tools/monitoramento/prometheus.yml >"$TMP/promtool-config.log" 2>&1 ||
  falha "the example scrape configuration or its alert rules do not pass promtool"

# ---- 3. Prometheus scraping the store ----
PROM_PORTA=$(porta_livre 19090)
cat >"$TMP/prometheus.yml" <<EOF
global:
  scrape_interval: 1s
  evaluation_interval: 1s
rule_files:
  - $PWD/tools/monitoramento/quibral-alertas.yml
scrape_configs:
  - job_name: quibral
    static_configs:
      - targets: ['127.0.0.1:$PORTA']
        labels:
          loja: 'teste'
EOF
prometheus --config.file="$TMP/prometheus.yml" --storage.tsdb.path="$TMP/prometheus-dados" \
  --web.listen-address="127.0.0.1:$PROM_PORTA" --log.level=warn >"$TMP/prometheus.log" 2>&1 &
PROM_PID=$!
PROM="http://127.0.0.1:$PROM_PORTA"
espera 60 curl -sf "$PROM/-/ready" -o /dev/null || falha "Prometheus did not become ready"

# consulta EXPR: the value of a one-number PromQL expression at Prometheus ("" when it has none).
consulta() {
  curl -sf --get "$PROM/api/v1/query" --data-urlencode "query=$1" | python3 -c '
import json, sys
r = json.load(sys.stdin)["data"]["result"]
print(r[0]["value"][1] if len(r) == 1 else "")' 2>/dev/null || true
}
vale() { [ "$(consulta "$1")" = "$2" ]; }

so_resta_o_que_falha() { [ "$(ls "$TROCA/EMPRESA1")" = "$FICA" ]; }
espera 180 so_resta_o_que_falha || falha "the store's files were not imported; left: $(ls "$TROCA/EMPRESA1" | tr '\n' ' ')"
IMPORTADOS=$((INICIAIS - 1))
espera 30 vale 'sum(quibral_files_imported_total{job="quibral",loja="teste"})' "$IMPORTADOS" ||
  falha "Prometheus shows $(consulta 'sum(quibral_files_imported_total)') files imported, expected $IMPORTADOS"
espera 15 vale 'quibral_database_connected{job="quibral"}' 1 ||
  falha "Prometheus shows the connection state '$(consulta 'quibral_database_connected')', expected 1"
espera 15 vale 'quibral_files_failing{job="quibral"}' 1 || falha "Prometheus does not show the failing file"
[ -n "$(consulta 'sum(quibral_records_read_total{job="quibral"}) > 0')" ] || falha "Prometheus shows no records read"
[ "$(codigo "$URL/health")" = 200 ] || falha "/health is not 200 while the store imports: $(curl -s "$URL/health")"

# ---- 4. the database stopped ----
kill -TERM "$MARIADB_PID"
wait "$MARIADB_PID" 2>/dev/null || true
MARIADB_PID=""
saude_503() { [ "$(codigo "$URL/health")" = 503 ]; }
espera 40 saude_503 || falha "/health did not turn 503 after the database stopped: $(curl -s "$URL/health")"
grep -q 'sem conexão com o banco desde' <<<"$(curl -s "$URL/health")" || falha "/health does not say why: $(curl -s "$URL/health")"
METRICAS=$(curl -s "$URL/metrics")
grep -qx 'quibral_database_connected 0' <<<"$METRICAS" || falha "the connection metric is not 0: $(grep -a connected <<<"$METRICAS")"
espera 15 vale 'quibral_database_connected{job="quibral"}' 0 ||
  falha "Prometheus shows the connection state '$(consulta 'quibral_database_connected')', expected 0"

# No secret in any answer or in the log.
for texto in "$(curl -s "$URL/health")" "$(curl -s "$URL/metrics")" "$(cat "$TMP/programa.log")"; do
  case "$texto" in *"$QB_TEST_MYSQL_PASSWORD"*) falha "the database password appeared in an answer or the log" ;; esac
done
kill -0 "$QPID" 2>/dev/null || falha "the program ended"

echo "== monitoring check passed: listener on 127.0.0.1:$PORTA only, 404/405, promtool; Prometheus saw" \
  "$IMPORTADOS files imported and the connection at 1, then 0 with /health 503 once the database stopped"
