#!/usr/bin/env bash
# Builds the Debian package of the program: <build folder>/quibral_<version>_amd64.deb, with its
# debug symbols beside it (quibral-dbgsym_<version>_amd64.ddeb), and checks it with lintian.
# One command on a fresh Debian 12, as root: installs what is missing, builds the program alone
# with Debian's build flags (hardening included) and packs it with CPack.
# QB_PACOTE_BUILD_DIR chooses the build folder (default: build-pacote).
#   bash tools/pacote.sh BUILD_DIR   packs the program already built in BUILD_DIR instead, as it
#                                    was built (CI: the test build, without Debian's flags).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "tools/pacote.sh installs packages: run it as root" >&2
  exit 2
fi

. tools/lib/pacotes.sh
garante_pacotes

BUILD_DIR=${1:-${QB_PACOTE_BUILD_DIR:-build-pacote}}
# Every hardening feature Debian knows, bind-now included.
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
# The changelog's date is the last commit's, so the same tree gives the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

if [ "$#" -eq 0 ]; then
  echo "== building the program in $BUILD_DIR"
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target quibral
else
  # The folder's own configuration, brought up to date (the changelog's date, the packaging).
  cmake "$BUILD_DIR" >/dev/null
fi

echo "== packing"
rm -f "$BUILD_DIR"/quibral_*.deb "$BUILD_DIR"/quibral-dbgsym_*.ddeb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
PACOTE=$(ls "$BUILD_DIR"/quibral_*_amd64.deb)
SIMBOLOS=$(ls "$BUILD_DIR"/quibral-dbgsym_*_amd64.ddeb)

# CPack's debug-symbols package lists its file in md5sums under the path it was packed from, and
# carries no documentation folder. Repacked as Debian's own -dbgsym packages are: md5sums of what
# it holds, and its documentation folder a link to the program's package (which it depends on,
# at the same version and from the same source), where the changelog and copyright are.
arruma_simbolos() {
  local arvore
  arvore=$(mktemp -d "$BUILD_DIR/dbgsym.XXXXXX")
  dpkg-deb -R "$SIMBOLOS" "$arvore/pacote"
  (cd "$arvore/pacote" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$arvore/pacote/DEBIAN/md5sums"
  grep -q '^Source:' "$arvore/pacote/DEBIAN/control" || sed -i '/^Package:/a Source: quibral' "$arvore/pacote/DEBIAN/control"
  mkdir -p "$arvore/pacote/usr/share/doc"
  ln -sfn quibral "$arvore/pacote/usr/share/doc/quibral-dbgsym"
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    find "$arvore/pacote" -newermt "@$SOURCE_DATE_EPOCH" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  fi
  dpkg-deb --root-owner-group -b "$arvore/pacote" "$SIMBOLOS" >/dev/null
  rm -rf "$arvore"
}
arruma_simbolos

echo "== lintian"
# Errors fail the build, in the program's package and in its debug symbols; the warnings left
# are explained in the README ("Install at a store").
lintian --fail-on error --allow-root --display-info "$PACOTE" "$SIMBOLOS"
echo "== package: $PACOTE"
echo "== debug symbols: $SIMBOLOS"
