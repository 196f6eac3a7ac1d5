# Runs a program of the host on Debian's classic SDL 1.2 (libsdl1.2debian, as the
# handheld has it) instead of the host's sdl12-compat, for make bench's counts; sourced by
# scripts/count-pass-instructions and scripts/count-mix-instructions.
#
#   use_classic_sdl ROOT PROGRAM LIB_DIR
#
# ROOT holds the classic SDL unpacked by `scripts/make-arm-root amd64 ROOT libsdl1.2debian`.
# It has the same soname as sdl12-compat: LIB_DIR gets a link to it, then to every library
# the dynamic linker does not find for PROGRAM or for it, taken from ROOT, until none is
# missing, and LD_LIBRARY_PATH is set to LIB_DIR. Nothing is installed.
use_classic_sdl() {
  local root=$1 program=$2 lib=$3 missing name found
  mkdir -p "$lib"
  found=$(find "$root" -name libSDL-1.2.so.0 | head -n 1)
  if [[ -z "$found" ]]; then
    echo "No libSDL-1.2.so.0 in $root" >&2
    exit 1
  fi
  ln -s "$(realpath "$found")" "$lib/libSDL-1.2.so.0"
  while missing=$(LD_LIBRARY_PATH="$lib" ldd "$program" "$lib"/* | awk '/not found/ { print $1 }' | sort -u) &&
      [[ -n "$missing" ]]; do
    for name in $missing; do
      found=$(find "$root" -name "$name" | head -n 1)
      if [[ -z "$found" ]]; then
        echo "$name, which the classic SDL needs, is neither on the host nor in $root" >&2
        exit 1
      fi
      ln -s "$(realpath "$found")" "$lib/$name"
    done
  done
  export LD_LIBRARY_PATH="$lib"
}
