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

# control.txt sets directory, ESUDO, GPTOKEYB and DEVICE_ARCH, and brings pm_finish.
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

# One program per processor; PortMaster lists the port only on these two.
case "$DEVICE_ARCH" in
  aarch64 | armhf) program="stepfall.$DEVICE_ARCH" ;;
  *)
    echo "Stepfall has no program for this device's processor ($DEVICE_ARCH)."
    pm_finish
    exit 1
    ;;
esac
# Unpacked by PortMaster's installer, the program may have lost its permission to run.
$ESUDO chmod +x "$GAMEDIR/$program"

# gptokeyb makes keys of the pad; the pad's raw buttons, numbered the device's own way,
# would act beside them, so the game is told to ignore the joystick. There is no mouse.
export STEPFALL_IGNORE_JOYSTICK=1
export SDL_NOMOUSE=1

# The hotkey (Select and Start) ends the game as a shutdown would: its table is saved.
$GPTOKEYB "$program" -c "$GAMEDIR/stepfall.gptk" &
pm_platform_helper "$GAMEDIR/$program"
"./$program"

pm_finish
