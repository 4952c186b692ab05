# Starts the database servers the tests need, without systemd, and stops them on exit.
# Sourced by tools/test.sh (run as root). Exports the QB_TEST_* variables the tests read.

porta_livre() {
  local p=$1
  while (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; do
    p=$((p + 1))
  done
  echo "$p"
}

senha_aleatoria() {
  head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24
}

# inicia_mariadb FOLDER [SERVER OPTION...]: the options go to mariadbd after the project's own.
inicia_mariadb() {
  local base=$1
  shift
  local d="$base/mariadb"
  mkdir -p "$d/data" "$d/run"
  chown -R mysql:mysql "$d"
  mariadb-install-db --user=mysql --datadir="$d/data" --auth-root-authentication-method=socket \
    --skip-test-db >"$d/install.log" 2>&1 || { cat "$d/install.log"; return 1; }
  QB_TEST_MYSQL_PORT=$(porta_livre 33306)
  # The store servers run with lower_case_table_names=1, as on the back-office machines.
  mariadbd --no-defaults --user=mysql --datadir="$d/data" --socket="$d/run/mysqld.sock" \
    --port="$QB_TEST_MYSQL_PORT" --bind-address=127.0.0.1 --lower-case-table-names=1 \
    --max-connections=500 --pid-file="$d/run/mysqld.pid" --log-error="$d/err.log" "$@" &
  MARIADB_PID=$!
  local n=0
  until mariadb-admin --socket="$d/run/mysqld.sock" ping >/dev/null 2>&1; do
    n=$((n + 1))
    if [ "$n" -gt 200 ] || ! kill -0 "$MARIADB_PID" 2>/dev/null; then
      echo "MariaDB did not start:"; cat "$d/err.log"; return 1
    fi
    sleep 0.3
  done
  QB_TEST_MYSQL_HOST=127.0.0.1
  QB_TEST_MYSQL_USER=qb_test
  QB_TEST_MYSQL_PASSWORD=$(senha_aleatoria)
  mariadb --socket="$d/run/mysqld.sock" <<SQL
CREATE USER 'qb_test'@'127.0.0.1' IDENTIFIED BY '$QB_TEST_MYSQL_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO 'qb_test'@'127.0.0.1';
SQL
  export QB_TEST_MYSQL_HOST QB_TEST_MYSQL_PORT QB_TEST_MYSQL_USER QB_TEST_MYSQL_PASSWORD
  QB_TEST_MYSQL_SOCKET="$d/run/mysqld.sock"
  export QB_TEST_MYSQL_SOCKET
  echo "== MariaDB on 127.0.0.1:$QB_TEST_MYSQL_PORT (data in $d)"
}

inicia_firebird() {
  local base=$1
  local arquivo_senha=/etc/firebird/3.0/SYSDBA.password
  QB_TEST_FB_USER=SYSDBA
  QB_TEST_FB_PASSWORD=$(sed -n 's/^ISC_PASSWORD=//p' "$arquivo_senha" | tr -d '"')
  if [ -z "$QB_TEST_FB_PASSWORD" ]; then
    echo "no SYSDBA password in $arquivo_senha"; return 1
  fi
  if (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; then
    echo "== Firebird server already listening on 127.0.0.1:3050"
  else
    mkdir -p /run/firebird3.0
    chown firebird:firebird /run/firebird3.0
    chmod 770 /run/firebird3.0
    runuser -u firebird -- /usr/sbin/fbguard -forever -pidfile /run/firebird3.0/firebird.pid &
    FBGUARD_PID=$!
    local n=0
    until (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; do
      n=$((n + 1))
      if [ "$n" -gt 100 ]; then echo "Firebird server did not start"; return 1; fi
      sleep 0.2
    done
    echo "== Firebird server started on 127.0.0.1:3050"
  fi
  # Embedded databases are created by this (root) process; server ones by the server's user.
  QB_TEST_FB_DIR="$base/firebird-embarcado"
  QB_TEST_FB_SERVER_DIR="$base/firebird-servidor"
  mkdir -p "$QB_TEST_FB_DIR" "$QB_TEST_FB_SERVER_DIR"
  chown firebird:firebird "$QB_TEST_FB_SERVER_DIR"
  QB_TEST_FB_HOST=localhost
  export QB_TEST_FB_USER QB_TEST_FB_PASSWORD QB_TEST_FB_DIR QB_TEST_FB_SERVER_DIR QB_TEST_FB_HOST
}

para_servidores() {
  if [ -n "${MARIADB_PID:-}" ] && kill -0 "$MARIADB_PID" 2>/dev/null; then
    kill -TERM "$MARIADB_PID" 2>/dev/null || true
    wait "$MARIADB_PID" 2>/dev/null || true
  fi
  if [ -n "${FBGUARD_PID:-}" ]; then
    local pid
    pid=$(cat /run/firebird3.0/firebird.pid 2>/dev/null || true)
    [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null || true
    kill -TERM "$FBGUARD_PID" 2>/dev/null || true
    wait "$FBGUARD_PID" 2>/dev/null || true
  fi
  if [ -n "${QB_ESTADO_TESTES:-}" ]; then
    rm -rf "$QB_ESTADO_TESTES"
  fi
}
