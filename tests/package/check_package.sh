#!/usr/bin/env bash
# Makes the Debian package from a build directory into a scratch folder and checks it: the files
# it installs (and nothing outside /usr, no test or demo programs), its control fields and
# declared dependencies, that the program inside prints its version, and that its desktop entry,
# AppStream metainfo and icons are valid.
# usage: check_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d "$build/package-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  exit 1
fi
deb=$work/Quorvel_v$version.deb
if [ ! -f "$deb" ]; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack made no $deb" >&2
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Files.
mapfile -t files < <(dpkg-deb --contents "$deb" | awk '{print $6}')
app=org.quorvel.Quorvel
for wanted in \
  ./usr/bin/quorvel \
  ./usr/bin/quorvel-tool \
  ./usr/share/applications/$app.desktop \
  ./usr/share/metainfo/$app.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/$app.png \
  ./usr/share/icons/hicolor/scalable/apps/$app.svg \
  ./usr/share/quorvel/assets/audio/metronome_click.wav \
  ./usr/share/quorvel/assets/audio/metronome_bell.wav; do
  printf '%s\n' "${files[@]}" | grep -qxF "$wanted" || fail "missing $wanted"
done
for file in "${files[@]}"; do
  case "$file" in
    ./ | ./usr/*) ;;
    *) fail "installs outside /usr: $file" ;;
  esac
  case "$file" in
    */test_* | */quorvel-demo | */quorvel-artwork | *.a | *.h) fail "installs a build-only file: $file" ;;
  esac
done

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "depends: $depends"
# The libraries the program links and the fonts it loads by name.
for wanted in libqt6widgets6 libqt6network6 libqt6dbus6 libqt6keychain1 libqcoro6network0 \
  libportaudio2 libmpg123-0 libsndfile1 libsoxr0 libc6 fonts-roboto-unhinted fonts-material-design-icons-iconfont; do
  grep -Eq "(^|, )$wanted( |,|$)" <<<"$depends" || fail "Depends lacks $wanted"
done

# The program inside, its files where it looks for them.
root=$work/root
dpkg-deb -x "$deb" "$root"
printed=$("$root/usr/bin/quorvel" --version)
[ "$printed" = "quorvel $version" ] || fail "quorvel --version printed '$printed'"
file "$root/usr/bin/quorvel" | grep -q ', stripped' || fail "quorvel is not stripped"

# Desktop integration.
appstreamcli validate --no-net "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo does not validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo names another release"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry does not validate"
file "$root/usr/share/icons/hicolor/256x256/apps/$app.png" | grep -q 'PNG image data, 256 x 256' || fail "the icon is not a 256 px PNG"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
