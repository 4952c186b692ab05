# Debian packages the project needs to build, test and run; installed when missing.
# Sourced by the set-up scripts (run as root).

PACOTES_QUIBRAL=(
  cmake g++ make pkg-config
  qt6-base-dev libqt6sql6-mysql libqt6sql6-ibase
  libmicrohttpd-dev
  firebird3.0-server firebird3.0-utils firebird-dev
  mariadb-server mariadb-client libmariadb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  trayer xdotool imagemagick x11-utils
  clang libclang-rt-14-dev llvm-14
  prometheus curl iproute2
  dpkg-dev lintian
  debootstrap systemd-container
  qt6-qpa-plugins firebird3.0-server-core
)

garante_pacotes() {
  local faltam=()
  local p
  for p in "${PACOTES_QUIBRAL[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      faltam+=("$p")
    fi
  done
  if [ "${#faltam[@]}" -eq 0 ]; then
    return 0
  fi
  echo "== installing: ${faltam[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # Firebird's package picks a random SYSDBA password and keeps it in
  # /etc/firebird/3.0/SYSDBA.password (root only); the scripts read it from there.
  apt-get install -y -qq --no-install-recommends "${faltam[@]}"
}
