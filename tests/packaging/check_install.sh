#!/usr/bin/env bash
# check_install.sh BUILD_DIR VERSION
# Installs the build into a scratch prefix, as `cmake --install` does for a
# user, and checks what lands there: the programs (and the video module
# beside velmora-render) run and say their version, the desktop file passes
# desktop-file-validate and names an installed program, icon and MIME type,
# the MIME file is one update-mime-database reads, the icons have the sizes
# their folders claim, the man pages are pages of these programs.
set -euo pipefail
BUILD="$1"
VERSION="$2"
STAGE="$(mktemp -d)"
trap 'rm -rf "$STAGE"' EXIT
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"

cmake --install "$BUILD" --prefix "$STAGE" >/dev/null
echo "Installed files:"
(cd "$STAGE" && find . -type f | sort)

for program in velmora velmora-render velmora-generate; do
  [ -x "$STAGE/bin/$program" ] || { fail "bin/$program is not installed"; continue; }
  # No display: --version must answer before the window is thought of.
  first="$(env -u DISPLAY -u WAYLAND_DISPLAY "$STAGE/bin/$program" --version | head -n 1)"
  [ "$first" = "$program $VERSION" ] || fail "$program --version said '$first'"
done
[ -f "$STAGE/bin/velmora-film-video.so" ] || fail "the video module is not beside velmora-render"
# The installed velmora-render finds that module: a four-frame Magic Lamp film
# (angle, transfer factor, backside, the pose, frames, the lamp's two angles)
# of a generated volume, made into a video.
film="$STAGE/film"
mkdir -p "$film/frames"
printf 'MagicLamp 2\n%s\n%s\n' '40%1%0%0%0%0%0%0%0%1%2%0%0%' '40%1%0%0%0%45%0%0%0%1%4%0%0%' \
  >"$film/film.vkp"
if volume="$("$STAGE/bin/velmora-generate" --size 24 --companions --output-dir "$film")" \
  && "$STAGE/bin/velmora-render" --size 32 24 --film "$film/film.vkp" --output-dir "$film/frames" \
    --video "$film/film.mp4" --fps 4 "$volume" >"$film/log" 2>&1 \
  && [ -s "$film/film.mp4" ]; then
  :
else
  cat "$film/log" >&2 || true
  fail "the installed velmora-render wrote no video"
fi

desktop="$STAGE/share/applications/velmora.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused velmora.desktop"
  exec_program="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
  [ -x "$STAGE/bin/$exec_program" ] || fail "Exec names '$exec_program', which is not installed"
  icon="$(sed -n 's/^Icon=//p' "$desktop")"
  [ -f "$STAGE/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon '$icon' is not installed"
else
  fail "share/applications/velmora.desktop is not installed"
fi

# Width and height from the PNG header (bytes 16 to 23, big-endian).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in 16 22 24 32 48 64 128 256; do
  icon_file="$STAGE/share/icons/hicolor/${size}x${size}/apps/velmora.png"
  if [ ! -f "$icon_file" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(png_size "$icon_file")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is $(png_size "$icon_file")"
  fi
done

mime="$STAGE/share/mime"
if [ -f "$mime/packages/velmora.xml" ]; then
  # It also notes that the scratch prefix is not on the data search path.
  update-mime-database "$mime" >"$STAGE/mime.log" 2>&1 \
    || { cat "$STAGE/mime.log" >&2; fail "update-mime-database refused velmora.xml"; }
  for pattern in vsession vkp tff gof fcf; do
    grep -q "^[0-9]*:application/x-velmora-[a-z-]*:\*\.$pattern$" "$mime/globs2" || fail "no MIME type for *.$pattern"
  done
  for type in $(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' '); do
    grep -q "^[0-9]*:$type:" "$mime/globs2" || fail "the desktop file's type $type is not defined"
  done
else
  fail "share/mime/packages/velmora.xml is not installed"
fi

for program in velmora velmora-render velmora-generate; do
  page="$STAGE/share/man/man1/$program.1.gz"
  if [ ! -f "$page" ]; then
    fail "no man page for $program"
    continue
  fi
  text="$(gzip -dc "$page")" || { fail "$program.1.gz is not gzip"; continue; }
  heading="$(printf '%s\n' "$text" | grep -m1 '^\.TH')"
  case "$heading" in
    *"$program $VERSION"*) ;;
    *) fail "$program.1 starts '$heading'" ;;
  esac
  printf '%s\n' "$text" | grep -qF '\fB\-\-version\fR' || fail "$program.1 lacks the options"
done
[ -f "$STAGE/share/doc/velmora/README.md" ] || fail "the README is not installed"

finish "Installed tree checked"
