#!/usr/bin/env bash
# The installed game and the package: installs the build tree into a temporary prefix and
# unpacks the package made by cpack, then plays a headless run from each with the source and
# build trees out of reach, checks the desktop files (the metainfo with appstreamcli when it is
# there) and that the manual page names every subcommand and option the --help texts name.
#   tests/install/install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$2" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/blobway-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
for f in bin/blobway share/blobway/assets/Scenes/Main.json share/blobway/assets/Sounds/gem.wav \
  share/blobway/assets/Music/Theme.wav share/blobway/assets/UI/Gear.png \
  share/applications/org.blobway.Blobway.desktop share/metainfo/org.blobway.Blobway.metainfo.xml \
  share/man/man6/blobway.6 share/icons/hicolor/64x64/apps/org.blobway.Blobway.png \
  share/icons/hicolor/128x128/apps/org.blobway.Blobway.png share/icons/hicolor/256x256/apps/org.blobway.Blobway.png; do
  [ -e "$prefix/$f" ] || fail "the installation lacks $f"
done

# Runs the game under $1 (a prefix) from an unrelated folder with a home of its own. Where the
# system lets a user mount in a namespace of their own, the source and build trees are covered by
# empty folders for the run; everywhere, a copy of the prefix without level 1 must fail, which
# shows that the assets come from the prefix.
play() {
  local root="$1" out="$2"
  local run=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_HOME="$work/home/data"
    "$root/bin/blobway" sim --level 1 --runs 1 --json)
  mkdir -p "$work/home"
  if unshare -rm true 2>/dev/null; then
    # A tree inside the other one is gone once the outer one is covered.
    (cd "$work" && unshare -rm sh -c 'for d in "$1" "$2"; do [ ! -d "$d" ] || mount -t tmpfs none "$d" || exit 1; done
      shift 2 && exec "$@"' hide "$source" "$build" "${run[@]}") >"$out"
  else
    echo "install test: no mount namespace here; the source tree stays visible (the missing-level check still runs)"
    (cd "$work" && "${run[@]}") >"$out"
  fi
}
expect_run() {
  grep -q '"outcome":"win"' "$1" && grep -q '"level":1' "$1" || { cat "$1" >&2; fail "$2: the run did not print a won level-1 line"; }
}

play "$prefix" "$work/sim.json" || fail "blobway sim failed from the prefix"
expect_run "$work/sim.json" "installed"

cp -r "$prefix" "$work/stripped"
rm "$work/stripped/share/blobway/assets/Levels/Level1.json"
if (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" "$work/stripped/bin/blobway" sim --level 1 --runs 1 --json \
  >"$work/stripped.json" 2>&1); then
  fail "a prefix without Levels/Level1 still played level 1: the assets come from somewhere else"
fi

# The package: cpack's .tar.gz, unpacked into a folder of its own, runs the same.
(cd "$build" && cpack -G TGZ -B "$work/package" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
tarball="$(ls "$work"/package/blobway-*.tar.gz)"
mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
unpacked="$(ls -d "$work"/unpacked/blobway-*)"
play "$unpacked" "$work/package.json" || fail "blobway sim failed from the unpacked package"
expect_run "$work/package.json" "unpacked package"

# Desktop files.
grep -q '^Exec=blobway$' "$prefix/share/applications/org.blobway.Blobway.desktop" || fail "the .desktop entry does not start blobway"
grep -q '^Icon=org.blobway.Blobway$' "$prefix/share/applications/org.blobway.Blobway.desktop" || fail "the .desktop entry names another icon"
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.blobway.Blobway.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli refuses the metainfo file"; }
else
  echo "install test: appstreamcli is not installed (scripts/setup installs it); the metainfo file is not validated"
fi

# The manual page against the --help texts: the same options, and every subcommand. The
# subcommands are the ones `blobway --help` lists; each one's own --help names its options.
bin="$prefix/bin/blobway"
commands="$(grep -o 'blobway [a-z][a-z]*\( [a-z][a-z]*\)\?' <<<"$("$bin" --help)" | sort -u)"
helps="$("$bin" --help)"
for c in $(cut -d' ' -f2 <<<"$commands" | sort -u); do
  helps+=$'\n'"$("$bin" "$c" --help)" || fail "'blobway $c --help' failed"
done
page="$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$prefix/share/man/man6/blobway.6")"
help_options="$(grep -o -- '--[a-z][a-z-]*' <<<"$helps" | sort -u)"
page_options="$(grep -o -- '--[a-z][a-z-]*' <<<"$page" | sort -u)"
[ "$help_options" = "$page_options" ] || {
  diff <(echo "$help_options") <(echo "$page_options") >&2 || true
  fail "the manual page dist/blobway.6 names other options than the --help texts (< only in --help, > only in the page)"
}
while read -r c; do
  grep -q "$c" <<<"$page" || fail "the manual page dist/blobway.6 does not describe '$c'"
done <<<"$commands"
echo "install test: the installed game and the unpacked package play level 1 from $work; desktop files and manual page ok"
