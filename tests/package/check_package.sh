#!/usr/bin/env bash
# Makes the Debian package from a build directory into a scratch folder and checks it: the files
# it installs (nothing outside /usr but the system's settings file, no test or demo programs),
# its control fields and declared dependencies (QtTest not among them), the programs inside (their
# version, help and exit codes, their hardening), the system's settings file, its desktop entry,
# AppStream metainfo and icons, and lintian's verdict where lintian is installed.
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
  ./usr/share/quorvel/assets/audio/metronome_bell.wav \
  ./usr/share/man/man1/quorvel.1.gz \
  ./usr/share/man/man1/quorvel-tool.1.gz \
  ./usr/share/doc/quorvel/copyright \
  ./usr/share/doc/quorvel/changelog.gz \
  ./etc/xdg/Quorvel/settings.json; do
  printf '%s\n' "${files[@]}" | grep -qxF "$wanted" || fail "missing $wanted"
done
for file in "${files[@]}"; do
  case "$file" in
    ./ | ./usr/* | ./etc/ | ./etc/xdg/ | ./etc/xdg/Quorvel/ | ./etc/xdg/Quorvel/settings.json) ;;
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
grep -q libqt6test <<<"$depends" && fail "Depends names QtTest: $depends"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/xdg/Quorvel/settings.json ] ||
  fail "the system's settings file is not a conffile"

# The program inside, its files where it looks for them.
root=$work/root
dpkg-deb -x "$deb" "$root"
printed=$("$root/usr/bin/quorvel" --version)
[ "$printed" = "quorvel $version" ] || fail "quorvel --version printed '$printed'"
file "$root/usr/bin/quorvel" | grep -q ', stripped' || fail "quorvel is not stripped"
"$root/usr/bin/quorvel" --help | grep -q '^Usage: quorvel \[options\]' || fail "quorvel --help printed no usage"
status=0
"$root/usr/bin/quorvel" --no-such-option 2>"$work/error.txt" || status=$?
[ "$status" = 2 ] || fail "an unknown option gave exit code $status, not 2"
[ "$(wc -l <"$work/error.txt")" = 1 ] || fail "an unknown option said more than one line: $(cat "$work/error.txt")"
"$root/usr/bin/quorvel-tool" --help | grep -q '^Usage: quorvel-tool COMMAND' || fail "quorvel-tool --help printed no usage"
"$root/usr/bin/quorvel-tool" check-score --help | grep -q '^Usage: quorvel-tool check-score' ||
  fail "quorvel-tool check-score --help printed no usage"
status=0
"$root/usr/bin/quorvel-tool" gallery --out "$work/gallery" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "the packaged quorvel-tool has the gallery (exit code $status)"
for program in quorvel quorvel-tool; do
  # Read whole before grep: grep -q stops early and would break the pipe.
  grep -q 'FLAGS_1.*NOW.*PIE' <<<"$(readelf -d "$root/usr/bin/$program")" || fail "$program is not bound at once as a PIE"
  grep -q '__[a-z]*_chk@' <<<"$(readelf -W --dyn-syms "$root/usr/bin/$program")" || fail "$program uses no fortified functions"
done

# The system's settings file: valid for the program, with every key present and explained.
settings=$root/etc/xdg/Quorvel/settings.json
QUORVEL_DOCUMENTS_DIR=$work/documents "$root/usr/bin/quorvel-tool" verify-cache --config "$settings" >/dev/null ||
  fail "the system's settings file cannot be used"
for key in cmsApiBase cmsProjectId imageCdnBase storageBase documentsDir donationLink bugReportLink feedbackLink contactAddress; do
  grep -q "^  \"$key\": null" "$settings" || fail "the system's settings file lacks $key"
  # Once as a key and once in the explanation of "$comment".
  [ "$(grep -c "$key" "$settings")" -ge 2 ] || fail "the system's settings file does not explain $key"
done

# Desktop integration.
# Pedantic: only the hint that the id has capitals stays (desktop ids are named so, and the
# desktop entry, the icon and the window's desktop file name follow it).
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$app.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  fail "metainfo does not validate: $(cat "$work/appstream.txt")"
grep -E '^[EWIP]: ' "$work/appstream.txt" | grep -v 'cid-contains-uppercase-letter' && fail "appstreamcli finds more than the id's capitals"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app.metainfo.xml" || fail "metainfo names another release"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry does not validate"
file "$root/usr/share/icons/hicolor/256x256/apps/$app.png" | grep -q 'PNG image data, 256 x 256' || fail "the icon is not a 256 px PNG"

# Lintian, everything it says at every level, where it is installed (scripts/install-deps brings it).
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --display-experimental --allow-root "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian failed: $(cat "$work/lintian.txt")"
  if grep -E '^[EWIPX]: ' "$work/lintian.txt"; then fail "lintian has something to say"; fi
else
  echo "lintian is not installed: not run"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
