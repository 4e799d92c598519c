#!/usr/bin/env bash
# Builds the Debian package from a built tree (scripts/package-check.sh [BUILD_DIR]) and tries it
# the way an installed program is used, in a throwaway folder unpacked with dpkg-deb -x (installing
# on the machine itself would change it): the files in their places, the desktop entry and the
# AppStream metadata valid, the manual pages, runtime dependencies only, every library found, and
# a whole payroll cycle with the unpacked tolvar-cli. Removing is deleting what the package lists:
# it has no maintainer scripts and writes nothing outside /usr.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package check: $*" >&2
  exit 1
}

deb=$(bash "$here/scripts/package.sh" --no-build "$build" "$work/out" | tail -n 1)
[ -f "$deb" ] || fail "no package was made"
root="$work/root"
dpkg-deb -x "$deb" "$root"

for f in usr/bin/tolvar usr/bin/tolvar-cli usr/share/applications/tolvar.desktop \
  usr/share/icons/hicolor/scalable/apps/tolvar.svg usr/share/man/man1/tolvar-cli.1.gz \
  usr/share/man/man1/tolvar.1.gz; do
  [ -e "$root/$f" ] || fail "the package has no /$f"
done
ls "$root"/usr/lib/*/tolvar/libfennic.so.* >/dev/null 2>&1 || fail "the package has no entry-field library"

# Everything it installs is under /usr; no maintainer scripts.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./(usr(/|$))?$' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -q -E 'inst$|rm$' && fail "the package has maintainer scripts"

desktop-file-validate "$root/usr/share/applications/tolvar.desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata not valid"

# Runtime dependencies: Qt 6's runtime libraries, never a development package.
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libqt6core6' || fail "Depends names no Qt 6 runtime package: $depends"
echo "$depends" | grep -q 'libqt6sql6-sqlite' || fail "Depends lacks the Qt SQLite driver: $depends"
if echo "$depends" | tr ',' '\n' | grep -q -- '-dev'; then fail "Depends names a development package: $depends"; fi

# Both programs find every library, the entry field's from the package itself.
for program in tolvar tolvar-cli; do
  missing=$(ldd "$root/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program: $missing"
done
ldd "$root/usr/bin/tolvar" | grep libfennic | grep -q "$root" || fail "tolvar does not take libfennic from its own package"

# The version is the project's, in the package and the program alike.
cli="$root/usr/bin/tolvar-cli"
version=$(dpkg-deb -f "$deb" Version)
"$cli" --version | head -n 1 | grep -q -x "tolvar-cli ${version%-*}" || fail "tolvar-cli --version is not the package's ${version%-*}"

# tolvar-cli's manual page is its help text: every command it lists is in the page.
page=$(zcat "$root/usr/share/man/man1/tolvar-cli.1.gz")
for command in $("$cli" --help | sed -n '/^commands:/,/^$/p' | awk 'NR > 1 && NF {print $1}'); do
  echo "$page" | grep -q -- "$command" || fail "the manual page does not describe $command"
done

# A whole payroll cycle with the unpacked program.
data="$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
"$cli" --data-folder "$data" init --demo >/dev/null || fail "init --demo failed"
"$cli" --data-folder "$data" run start --period 2026-03-06 --check-date 2026-03-09 --week 1 --biweekly \
  >/dev/null || fail "run start failed"
"$cli" --data-folder "$data" run calc >/dev/null || fail "run calc failed"
"$cli" --data-folder "$data" run checks --out "$work/checks.txt" >/dev/null || fail "run checks failed"
[ -s "$work/checks.txt" ] || fail "no checks were printed"
"$cli" --data-folder "$data" --yes run update >/dev/null || fail "run update failed"
"$cli" --data-folder "$data" status | grep -q -x 'Cycle step: 7' || fail "the cycle did not reach step 7"
echo "package check: $(basename "$deb") passed"
