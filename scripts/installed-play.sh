#!/usr/bin/env bash
# The installed game plays without the source tree: installs a build into a temporary prefix
# outside the tree and plays the first level headless from there. Nothing points back at the
# sources: no shipped program names them, CADENCE_CONTENT_DIR is unset, the working folder is the
# prefix, and without its installed content the program finds none.
# Usage: scripts/installed-play.sh [BUILD_DIR]   (default build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
src=$(pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/cadence-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/game" >/dev/null

for program in "$prefix"/game/bin/*; do
  if grep -q -F "$src" "$program"; then
    echo "installed-play: $program names the source tree $src" >&2
    exit 1
  fi
done

cd "$prefix"
play() {  # play CONTENT_FOLDER_FOR_THE_TAPS
  env -u CADENCE_CONTENT_DIR "$prefix/game/bin/cadence" --headless --play Level1 \
    --taps "$1/levels/Level1.taps" --data-dir "$prefix/data"
}
if ! out=$(play "$prefix/game/share/cadence" 2>&1) || ! grep -q '^result: completed' <<<"$out"; then
  echo "$out" | tail -20 >&2
  echo "installed-play: the installed game did not complete Level1" >&2
  exit 1
fi
grep '^result:' <<<"$out"

mv "$prefix/game/share/cadence" "$prefix/content-aside"
if play "$prefix/content-aside" >/dev/null 2>&1; then
  echo "installed-play: the installed game ran without its installed content" >&2
  exit 1
fi
echo "installed-play: Level1 completed from an installed prefix, without the source tree"
