#!/usr/bin/env bash
# The Debian package: built by cpack from the build tree, unpacked with
# dpkg-deb into a scratch root, and checked there.
#   tests/package/Package.sh STEP BUILD_DIR OUT_DIR VERSION
# STEP build makes OUT_DIR/plastedit_VERSION_ARCH.deb and OUT_DIR/root; the
# other steps check them: files, desktop, metainfo, copyright, mime, version.
set -euo pipefail
step=$1 build=$2 out=$3 version=$4
deb=$out/plastedit_${version}_$(dpkg --print-architecture).deb
root=$out/root

fail() { echo "FAIL: $*"; exit 1; }

case $step in
build)
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$build" && cpack -G DEB -B "$out")
  [ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$out")"
  dpkg-deb -x "$deb" "$root"
  ;;
files)
  expected="./usr/bin/plastbdf
./usr/bin/plastedit
./usr/lib/plastedit/plastedit-chart.so
./usr/share/applications/plastedit.desktop
./usr/share/doc/plastedit/copyright
./usr/share/icons/hicolor/48x48/apps/plastedit.png
./usr/share/icons/hicolor/scalable/apps/plastedit.svg
./usr/share/man/man1/plastbdf.1.gz
./usr/share/man/man1/plastedit.1.gz
./usr/share/metainfo/plastedit.metainfo.xml
./usr/share/mime/packages/plastedit.xml"
  got=$(cd "$root" && find . -type f -o -type l | LC_ALL=C sort)
  [ "$got" = "$expected" ] || fail "the package holds:
$got"
  [ "$(dpkg-deb -f "$deb" Package)" = plastedit ] || fail "package name"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libcsv3 libqt6widgets6 libqt6charts6 libqt6svg6 qt6-translations-l10n; do
    [[ $depends == *"$library"* ]] || fail "Depends has no $library: $depends"
  done
  file "$root/usr/share/icons/hicolor/48x48/apps/plastedit.png" | grep -q 'PNG image data, 48 x 48' ||
    fail "the icon is no 48 px PNG"
  for page in plastbdf plastedit; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1 .*$version" ||
      fail "manual page $page"
  done
  ;;
desktop)
  entry=$root/usr/share/applications/plastedit.desktop
  desktop-file-validate "$entry"
  grep -qx 'Exec=plastedit --ask-directory %f' "$entry" || fail "Exec line"
  grep -qx 'MimeType=application/x-plast-bdf;' "$entry" || fail "MimeType line"
  grep -qx 'Icon=plastedit' "$entry" || fail "Icon line"
  ;;
metainfo)
  # The project has no domain of its own to give the component a reverse-DNS
  # name; every other finding fails the test.
  appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
    "$root/usr/share/metainfo/plastedit.metainfo.xml"
  grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$root/usr/share/metainfo/plastedit.metainfo.xml" || fail "project_license"
  ;;
copyright)
  copyright=$root/usr/share/doc/plastedit/copyright
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: GPL-3+' "$copyright" || fail "no GPL-3+ licence in the copyright file"
  grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the licence's full text is not named"
  [ "$(stat -c %a "$copyright")" = 644 ] || fail "the copyright file's mode is $(stat -c %a "$copyright")"
  ;;
mime)
  mime=$out/mime
  rm -rf "$mime"
  mkdir -p "$mime/packages"
  cp "$root/usr/share/mime/packages/plastedit.xml" "$mime/packages/"
  update-mime-database "$mime"
  grep -q '^50:application/x-plast-bdf:plast.bdf:cs$' "$mime/globs2" ||
    fail "no glob for plast.bdf: $(cat "$mime/globs2")"
  grep -q 'Таблица теплофизических свойств пластовых флюидов' "$mime/application/x-plast-bdf.xml" ||
    fail "no Russian comment"
  ;;
version)
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/plastedit" --version)
  [ "$got" = "plastedit $version" ] || fail "plastedit --version: $got"
  got=$("$root/usr/bin/plastbdf" --version)
  [ "$got" = "plastbdf (plastedit) $version" ] || fail "plastbdf --version: $got"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
echo "ok $step"
