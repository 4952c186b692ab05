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

echo "== lintian"
# Errors fail the build; the warnings left are explained in the README ("Install at a store").
lintian --fail-on error --allow-root --display-info "$PACOTE"
echo "== package: $PACOTE"
ls "$BUILD_DIR"/quibral-dbgsym_*.ddeb
