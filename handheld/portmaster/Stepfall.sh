#!/bin/bash
# Stepfall for PortMaster: starts the game from its folder beside this script, with
# PortMaster's gptokeyb turning the device's pad into the keys the game reads.

XDG_DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}

# PortMaster's own folder, wherever the firmware keeps it.
if [ -d "/opt/system/Tools/PortMaster/" ]; then
  controlfolder="/opt/system/Tools/PortMaster"
elif [ -d "/opt/tools/PortMaster/" ]; then
  controlfolder="/opt/tools/PortMaster"
elif [ -d "$XDG_DATA_HOME/PortMaster/" ]; then
  controlfolder="$XDG_DATA_HOME/PortMaster"
else
  controlfolder="/roms/ports/PortMaster"
fi

# control.txt sets directory, ESUDO, GPTOKEYB, CFW_NAME and DEVICE_ARCH, and brings
# pm_finish.
# shellcheck source=/dev/null
source "$controlfolder/control.txt"
# shellcheck source=/dev/null
[ -f "$controlfolder/mod_${CFW_NAME}.txt" ] && source "$controlfolder/mod_${CFW_NAME}.txt"
get_controls

# The game reads Images/ and Sounds/ from, and keeps its table (data.dat) in, its own
# folder: the table stays there when the port is updated, as the port carries none.
# shellcheck disable=SC2154 # directory (roms or roms2) comes from control.txt
GAMEDIR="/$directory/ports/stepfall"
cd "$GAMEDIR" || exit 1
: >"$GAMEDIR/log.txt" && exec > >(tee "$GAMEDIR/log.txt") 2>&1

# PortMaster's set-up of the firmware's GL for its ports, from the port's folder: among
# the rest, libs.$DEVICE_ARCH/ (sdl12-compat's libSDL-1.2.so.0) on the library path.
# shellcheck source=/dev/null
if [ -f "$controlfolder/libgl_${CFW_NAME}.txt" ]; then
  source "$controlfolder/libgl_${CFW_NAME}.txt"
else
  source "$controlfolder/libgl_default.txt"
fi

# The C library the SDL 2 program needs at least: the newest symbol version that it and
# the sdl12-compat it carries ask for (tests/portmaster/test_port.py reads them).
SDL2_PROGRAM_GLIBC=2.34

# Whether a file is a program or library for the device's processor, by the machine
# number in its ELF header (where od is missing, it is taken to be).
built_for_device() {
  local machine
  case "$DEVICE_ARCH" in
    aarch64) machine=183 ;;
    armhf) machine=40 ;;
    *) return 1 ;;
  esac
  command -v od >/dev/null || return 0
  [ "$(od -An -tu2 -j18 -N2 "$1" 2>/dev/null | tr -d ' \n')" = "$machine" ]
}

# Where the dynamic loader finds a library of the device's processor: the firmware's
# loader cache where it has one, else the library path and the usual folders (a firmware
# may keep its 32-bit libraries on the path too, as /usr/lib32).
device_library() {
  local name=$1 found folder folders
  while IFS= read -r found; do
    if [ -f "$found" ] && built_for_device "$found"; then
      echo "$found"
      return 0
    fi
  done < <(ldconfig -p 2>/dev/null | awk -v name="$name" '$1 == name { sub(/^.* => /, ""); print }')
  IFS=: read -ra folders <<<"${LD_LIBRARY_PATH:-}"
  for folder in "${folders[@]}" "/usr/lib/$DEVICE_ARCH-linux-gnu" "/lib/$DEVICE_ARCH-linux-gnu" \
    /usr/lib64 /lib64 /usr/lib /lib; do
    found="$folder/$name"
    if [ -n "$folder" ] && [ -f "$found" ] && built_for_device "$found"; then
      echo "$found"
      return 0
    fi
  done
  return 1
}

# The firmware's glibc version (2.36), as its 64-bit dynamic loader or ldd says it;
# nothing on a firmware with another C library.
firmware_glibc() {
  local said
  said=$(/lib/ld-linux-aarch64.so.1 --version 2>/dev/null | head -n 1)
  [ -n "$said" ] || said=$(ldd --version 2>/dev/null | head -n 1)
  case "$said" in
    *GLIBC* | *"GNU libc"* | *"GNU C Library"*) echo "$said" | grep -oE '[0-9]+\.[0-9]+' | tail -n 1 ;;
  esac
}

# Whether version $1 (2.36) is $2 (2.34) or newer.
version_at_least() {
  local major=${1%%.*} minor=${1#*.} least_major=${2%%.*} least_minor=${2#*.}
  [ "$major" -gt "$least_major" ] || { [ "$major" -eq "$least_major" ] && [ "$minor" -ge "$least_minor" ]; }
}

# How many times 320 x 240 the display holds, keeping the shape: from the display's size
# as PortMaster gives it (DISPLAY_WIDTH, DISPLAY_HEIGHT), else the framebuffer's.
window_scaling() {
  local width=${DISPLAY_WIDTH:-} height=${DISPLAY_HEIGHT:-} size
  if [ -z "$width" ] || [ -z "$height" ]; then
    size=$(cat /sys/class/graphics/fb0/virtual_size 2>/dev/null)
    width=${size%,*}
    height=${size#*,}
  fi
  case "$width$height" in
    "" | *[!0-9]*) return ;;
  esac
  awk -v width="$width" -v height="$height" 'BEGIN {
    scaling = width / 320 < height / 240 ? width / 320 : height / 240
    if (scaling >= 1) printf "%g\n", scaling
  }'
}

# Two aarch64 programs: on sdl12-compat over the firmware's own SDL 2, which draws and
# plays however the firmware gives ports the screen and the speaker (KMSDRM, Wayland,
# ALSA, PulseAudio, PipeWire), where the firmware has SDL 2 with the EGL it draws through
# and a glibc new enough for it; else the self-contained one, on the framebuffer and OSS.
# armhf has the self-contained one only. One line of the log says which runs, and why.
case "$DEVICE_ARCH" in
  aarch64)
    program="stepfall.aarch64"
    sdl2=$(device_library libSDL2-2.0.so.0)
    glibc=$(firmware_glibc)
    if [ -z "$sdl2" ]; then
      echo "Stepfall: $program, the self-contained program: the firmware has no SDL 2 for aarch64."
    elif ! device_library libEGL.so.1 >/dev/null; then
      echo "Stepfall: $program, the self-contained program: the firmware's SDL 2 ($sdl2) has no EGL (libEGL.so.1) to draw with."
    elif [ -z "$glibc" ]; then
      echo "Stepfall: $program, the self-contained program: the firmware's SDL 2 ($sdl2) is there, but no glibc version could be read."
    elif ! version_at_least "$glibc" "$SDL2_PROGRAM_GLIBC"; then
      echo "Stepfall: $program, the self-contained program: the firmware's glibc is $glibc, and the SDL 2 program needs $SDL2_PROGRAM_GLIBC or newer."
    else
      program="stepfall.aarch64-sdl2"
      echo "Stepfall: $program, on the firmware's SDL 2 ($sdl2) and glibc $glibc ($SDL2_PROGRAM_GLIBC or newer needed)."
    fi
    ;;
  armhf)
    program="stepfall.armhf"
    echo "Stepfall: $program, the self-contained program (the only one for armhf)."
    ;;
  *)
    echo "Stepfall has no program for this device's processor ($DEVICE_ARCH)."
    pm_finish
    exit 1
    ;;
esac
# Unpacked by PortMaster's installer, the program may have lost its permission to run.
$ESUDO chmod +x "$GAMEDIR/$program"

if [ "$program" = "stepfall.aarch64-sdl2" ]; then
  # SDL 2 opens libGL.so.1 for its window; a firmware with only GLES gives it that.
  if [ -z "${SDL_VIDEO_GL_DRIVER:-}" ] && ! device_library libGL.so.1 >/dev/null &&
    device_library libGLESv2.so.2 >/dev/null; then
    export SDL_VIDEO_GL_DRIVER=libGLESv2.so.2
    echo "Stepfall: no libGL.so.1 on the firmware; SDL 2 draws through libGLESv2.so.2."
  fi
  # The 320 x 240 screen enlarged with sharp pixels.
  export SDL12COMPAT_SCALE_METHOD=${SDL12COMPAT_SCALE_METHOD:-nearest}
  # The window made as large as the screen shows the picture, the largest size that keeps
  # its shape: a compositor that makes it full screen once it is shown (sway) then finds it
  # at that size already, and the splash screens, shown before the game reads any event,
  # are as large as the rest.
  if [ -z "${SDL12COMPAT_WINDOW_SCALING:-}" ]; then
    scaling=$(window_scaling)
    [ -n "$scaling" ] && export SDL12COMPAT_WINDOW_SCALING="$scaling"
  fi
fi

# gptokeyb makes keys of the pad; the pad's raw buttons, numbered the device's own way,
# would act beside them, so the game is told to ignore the joystick. There is no mouse.
export STEPFALL_IGNORE_JOYSTICK=1
export SDL_NOMOUSE=1

# The hotkey (Select and Start) ends the game as a shutdown would: its table is saved.
$GPTOKEYB "$program" -c "$GAMEDIR/stepfall.gptk" &
pm_platform_helper "$GAMEDIR/$program"
"./$program"

pm_finish
