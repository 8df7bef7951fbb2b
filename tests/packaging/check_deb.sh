#!/usr/bin/env bash
# check_deb.sh BUILD_DIR VERSION
# Builds the Debian package with CPack into a scratch folder and checks it:
# its name and version, dependencies on Debian's packages of the libraries the
# programs link (Qt, VTK, GDCM, FFmpeg), and the files it holds. Skipped, with
# the reason, where Debian's packaging tools are missing.
set -euo pipefail
BUILD="$1"
VERSION="$2"
for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing (Debian's dpkg and dpkg-dev); no package built"
    exit 77
  fi
done
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1 \
  || { cat "$OUT/cpack.log" >&2; echo "FAIL: cpack did not build the package" >&2; exit 1; }
deb="$(find "$OUT" -maxdepth 1 -name '*.deb' | head -n 1)"
[ -n "$deb" ] || { echo "FAIL: cpack wrote no .deb" >&2; exit 1; }
echo "Package: $(basename "$deb")"
info="$(dpkg-deb --info "$deb")"
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "package name '$(field Package)'"
[ "$(field Version)" = "$VERSION" ] || fail "package version '$(field Version)'"
depends="$(field Depends)"
for package in libqt5widgets5 'libvtk9\.1' 'libgdcm' 'libavcodec[0-9]' 'libavformat[0-9]' \
  'libswscale[0-9]' 'libc6'; do
  grep -Eq "(^|, )$package[^,]* \(>=" <<<"$depends" || fail "Depends lacks $package"
done

contents="$(dpkg-deb --contents "$deb" | awk '{ print $NF }')"
echo "Files:"
echo "$contents"
for path in ./usr/bin/velmora ./usr/bin/velmora-render ./usr/bin/velmora-generate \
  ./usr/bin/velmora-film-video.so ./usr/share/applications/velmora.desktop \
  ./usr/share/mime/packages/velmora.xml ./usr/share/icons/hicolor/256x256/apps/velmora.png \
  ./usr/share/man/man1/velmora-render.1.gz ./usr/share/doc/velmora/README.md; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done

finish "Package checked"
