#!/bin/sh
# Builds the Debian package of the build directory $1, unpacks it into a scratch root and runs
# the programs it holds there: korval --version and --help, and kvadif --dry-run on a station
# made of the packaged station files.
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
set -- "$work"/out/*.deb
[ -f "$1" ] || fail "no .deb made"
deb=$1

# The library dependencies were computed: libc and the terminal library at least.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case $depends in *libc6*) ;; *) fail "no libc6 in Depends" ;; esac
case $depends in *libncursesw6*|*libtinfo6*) ;; *) fail "no ncurses library in Depends" ;; esac

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/korval usr/bin/kvconv usr/bin/kvadif \
         usr/share/korval/KORVAL.CFG usr/share/korval/MESSAGES.ENG usr/share/korval/TNC.INI \
         usr/share/korval/COUNTRY.DAT usr/share/korval/DXCC.RAW usr/share/korval/DXCCNUM.TXT \
         usr/share/man/man1/korval.1 usr/share/man/man1/kvconv.1 usr/share/man/man1/kvadif.1; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done

out=$("$root/usr/bin/korval" --version </dev/null)
[ "$out" = "korval $version" ] || fail "korval --version said: $out"
out=$("$root/usr/bin/kvconv" --version)
[ "$out" = "kvconv $version" ] || fail "kvconv --version said: $out"
# Without a terminal, and naming the station files where the package put them.
"$root/usr/bin/korval" --help </dev/null >"$work/help" || fail "korval --help exit code $?"
grep -q "cp $root/usr/share/korval/\*" "$work/help" || { cat "$work/help"; fail "korval --help names no station files"; }

# A station as KORVAL makes it on its first start, without DXCCNUM.TXT: kvadif finds the one
# the package holds.
station=$work/station
mkdir "$station"
cp "$root"/usr/share/korval/* "$station/"
rm "$station/DXCCNUM.TXT"
cp "$station/DXCC.RAW" "$station/DXCC.DAT"
head -c 1200 /dev/zero | tr '\0' '-' >"$station/IOTA.DAT"
cp "$station/DXCC.DAT" "$work/DXCC.before"
printf '<ADIF_VER:5>3.1.4 <EOH>\n<CALL:6>DL1XYZ <DXCC:3>230 <BAND:3>20m <MODE:2>CW <QSO_DATE:8>20240101 <QSL_RCVD:1>Y <EOR>\n' \
  >"$station/log.adi"
out=$(cd "$station" && "$root/usr/bin/kvadif" --dry-run log.adi) || { echo "$out"; fail "kvadif --dry-run exit code"; }
echo "$out"
echo "$out" | grep -q "DXCC changes: 2 slots of 1 country" || fail "kvadif --dry-run saw no change"
echo "$out" | grep -q "^DL   Fed. Rep. of Germa  -C  *-C$" || fail "kvadif --dry-run: not CW and 20 m of DL"
cmp -s "$station/DXCC.DAT" "$work/DXCC.before" || fail "kvadif --dry-run wrote DXCC.DAT"
echo "package ok: $(basename "$deb")"
