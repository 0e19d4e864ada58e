#!/usr/bin/env bash
# install_test.sh BUILD_DIR: installs the build into a temporary prefix and plays from there.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

for f in games/zintra bin/zintra-devserver bin/zintra-verify bin/zintra-sim bin/zintra-pack bin/zintra-api \
         share/applications/zintra.desktop share/icons/hicolor/scalable/apps/zintra.svg \
         share/zintra/streaming/AssetBundles share/zintra/server/AssetBundles \
         share/doc/zintra/copyright share/doc/zintra/changelog.gz share/doc/zintra-tools/copyright; do
  [[ -e "$prefix/$f" ]] || fail "$f is not installed"
done
# The manual pages are made from each program's --help when help2man is there (scripts/setup-deps
# installs it).
if command -v help2man >/dev/null; then
  for f in share/man/man6/zintra.6.gz share/man/man1/zintra-verify.1.gz share/man/man1/zintra-devserver.1.gz; do
    [[ -s "$prefix/$f" ]] || fail "$f is not installed"
  done
  zcat "$prefix/share/man/man1/zintra-verify.1.gz" | grep -q "jsonl" || fail "zintra-verify's manual page lacks its options"
fi
desktop=$prefix/share/applications/zintra.desktop
for key in "Type=Application" "Exec=zintra" "Icon=zintra" "Categories=Game;"; do
  grep -q "^$key" "$desktop" || fail "the desktop entry lacks $key"
done

# A player's machine: a home of its own, no XDG overrides, started from another folder, with no
# --streaming: the game must find its content below the prefix by itself.
home=$work/home
mkdir -p "$home" "$work/elsewhere"
cd "$work/elsewhere"
out=$(env -i PATH=/usr/bin:/bin HOME="$home" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
      "$prefix/games/zintra" --round --headless --autoplay --frames 120 --diagnostics --screenshot "$work/round.png" 2>&1) \
  || { echo "$out"; fail "the installed zintra failed"; }
echo "$out" | grep -q "frames headless" || { echo "$out"; fail "no summary line"; }
if echo "$out" | grep -q "no packages in"; then echo "$out"; fail "the installed game did not find its content"; fi
[[ -s "$work/round.png" ]] || fail "no screenshot"
[[ -d "$home/.local/share/zintra" ]] || fail "the player's data folder is not in the XDG default"
# The same through XDG_DATA_DIRS, with the program copied out of its prefix.
mkdir -p "$work/bin-only"
cp "$prefix/games/zintra" "$work/bin-only/"
out=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_DIRS="$work/none:$prefix/share" SDL_AUDIODRIVER=dummy \
      SDL_VIDEODRIVER=dummy "$work/bin-only/zintra" --round --headless --frames 5 --diagnostics 2>&1) \
  || { echo "$out"; fail "zintra outside its prefix failed"; }
if echo "$out" | grep -q "no packages in"; then echo "$out"; fail "content in XDG_DATA_DIRS was not found"; fi
echo "install test: installed into a prefix, content found, round played headless"
