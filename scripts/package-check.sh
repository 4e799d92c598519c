#!/usr/bin/env bash
# Builds the Debian package from a built tree (scripts/package-check.sh [BUILD_DIR]) and tries it
# the way an installed program is used, in a throwaway folder unpacked with dpkg-deb -x (installing
# on the machine itself would change it): the files in their places, the desktop entry and the
# AppStream metadata valid, the manual pages, runtime dependencies only, every library found, and
# a whole payroll cycle with the unpacked tolvar-cli. Removing is deleting what the package lists:
# its maintainer scripts only run ldconfig, and it writes nothing outside /usr.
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
[ -e "$root/usr/lib/tolvar/libfennic.so" ] || fail "the package has no entry-field library"

# Everything it installs is under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -E '^\./$|^\./usr(/|$)' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
# CPack adds postinst/postrm that only run ldconfig (for the library folder under /usr/lib).
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ -e "$work/control/$script" ] || continue
  other=$(grep -v -E '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|[[:space:]]*ldconfig|fi)?$' \
    "$work/control/$script" || true)
  [ -z "$other" ] || fail "$script does more than run ldconfig: $other"
done

desktop-file-validate "$root/usr/share/applications/tolvar.desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "AppStream metadata not valid"

# Runtime dependencies: Qt 6's runtime libraries, never a development package.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6core6' <<<"$depends" || fail "Depends names no Qt 6 runtime package: $depends"
grep -q 'libqt6sql6-sqlite' <<<"$depends" || fail "Depends lacks the Qt SQLite driver: $depends"
# A server database: Qt's PostgreSQL driver, and libpq, which the programs load only then.
grep -q 'libqt6sql6-psql' <<<"$depends" || fail "Depends lacks the Qt PostgreSQL driver: $depends"
grep -q -E '(^|, )libpq5( |,|$)' <<<"$depends" || fail "Depends lacks libpq5: $depends"
if tr ',' '\n' <<<"$depends" | grep -- '-dev' >/dev/null; then fail "Depends names a development package: $depends"; fi

# Both programs find every library, the entry field's from the package itself.
for program in tolvar tolvar-cli; do
  missing=$(ldd "$root/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program: $missing"
done
# libpq is loaded only for a server database, never at start.
for program in tolvar tolvar-cli; do
  ! ldd "$root/usr/bin/$program" | grep -q libpq || fail "$program links libpq: it loads it only for a server database"
done
fennic=$(ldd "$root/usr/bin/tolvar" | grep libfennic || true)
grep -q -F "$root" <<<"$fennic" || fail "tolvar does not take libfennic from its own package"

# The version is the project's, in the package and the program alike.
cli="$root/usr/bin/tolvar-cli"
version=$(dpkg-deb -f "$deb" Version)
said=$("$cli" --version)
[ "${said%%$'\n'*}" = "tolvar-cli ${version%-*}" ] || fail "tolvar-cli --version is not the package's ${version%-*}: $said"

# tolvar-cli's manual page is its help text: every command it lists is in the page.
page=$(zcat "$root/usr/share/man/man1/tolvar-cli.1.gz" | sed 's/\\-/-/g')
help=$("$cli" --help)
for command in $(sed -n '/^commands:/,/^$/p' <<<"$help" | awk 'NR > 1 && NF {print $1}'); do
  grep -q -F -- "$command" <<<"$page" || fail "the manual page does not describe $command"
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
status=$("$cli" --data-folder "$data" status) || fail "status failed"
grep -q -x 'Cycle step: 7' <<<"$status" || fail "the cycle did not reach step 7: $status"
echo "package check: $(basename "$deb") passed"
