# What the aarch64 boards share once their system is up (portmaster-init.sh on the busybox
# board, firmware-init.sh on the firmware board), sourced by each: the device's pad
# (virtual-pad, on uinput), the game and gptokeyb found among the processes, and the
# commands that come from the harness through the virtio console (/dev/hvc0), one a line:
#   pad ...              to the pad (press, hold, release, tilt)
#   stop-gptokeyb        stops gptokeyb as PortMaster's pm_gptokeyb_finish does
#   program-inputs       which input devices the game holds open
#   hotkey-exit          Select + Start, gptokeyb's hotkey exit, and the time the game takes
#                        to end
# Each board adds its own. Each answer is a line on the serial console starting with
# "board:".

uptime_s() { cut -d' ' -f1 /proc/uptime; }

since() { awk -v a="$(uptime_s)" -v b="$1" 'BEGIN { printf "%.2f", a - b }'; }

# The processes whose program is a file matching this pattern.
running_from() {
  for exe in /proc/[0-9]*/exe; do
    case "$(readlink "$exe" 2>/dev/null)" in
      $1) pid=${exe#/proc/}; echo "${pid%/exe}" ;;
    esac
  done
}

# The game: the process whose program is a file of the port's folder on the card.
game_pid() { running_from '/roms/ports/stepfall/*' | head -n 1; }

# The pad's event device, and whether a process holds a device open.
pad_device() {
  for device in /sys/class/input/event*; do
    [ "$(cat "$device/device/name")" = "Microsoft X-Box 360 pad" ] && echo "/dev/input/${device##*/}"
  done
}
holds() {
  for fd in "/proc/$1/fd/"*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$2" ] && return 0
  done
  return 1
}

# The devices of one kind (a pattern of their paths) that a process holds open.
devices_held() {
  ls -l "/proc/$1/fd" 2>/dev/null | awk -v kind="$2" '$NF ~ kind { print $NF }' | sort -u | tr '\n' ' '
}

# The pad, fed through the FIFO /tmp/pad.
start_pad() {
  mkfifo /tmp/pad
  "$1" /tmp/pad &
  pad=$!
}

# When the game's table was last written (seconds since 1970), if it is on the card.
table_written() { stat -c %Y /roms/ports/stepfall/data.dat 2>/dev/null; }

# Select + Start, gptokeyb's hotkey exit, for the process PID (named WHAT in the report);
# then how long after the press gptokeyb's pkill (which sends the stop signal) was first
# seen running, the game's table was written, and the process took to end, in hundredths
# of a second by the kernel's clock.
hotkey_exit() {
  before=$1
  what=$2
  written=$(table_written)
  echo "hold select" >/tmp/pad
  sleep 0.2
  echo "press start 200" >/tmp/pad
  pressed=$(uptime_s)
  (sleep 0.4; echo "release select" >/tmp/pad) &
  signalled=
  saved=
  while [ -n "$before" ] && [ -d "/proc/$before" ] && [ "$(cut -d' ' -f3 "/proc/$before/stat")" != Z ]; do
    if [ -z "$signalled" ] && pidof pkill >/dev/null; then
      signalled=$(since "$pressed")
      echo "board: pkill seen $signalled s after the hotkey"
    fi
    if [ -z "$saved" ] && [ "$(table_written)" != "$written" ]; then
      saved=$(since "$pressed")
      echo "board: table written $saved s after the hotkey"
    fi
    if [ "$(since "$pressed" | cut -d. -f1)" -ge 15 ]; then
      echo "board: $what still running 15 s after the hotkey"
      return
    fi
    sleep 0.05
  done
  gone=$(since "$pressed")
  [ -z "$saved" ] && [ "$(table_written)" != "$written" ] && echo "board: table written $gone s after the hotkey"
  echo "board: $what gone $gone s after the hotkey"
}

# gptokeyb started through control.txt's $GPTOKEYB for the program NAME, as a launcher
# starts it; true once it reads the pad and has its keyboard. It runs from / so that
# nothing it leaves keeps the card from being unmounted.
start_gptokeyb() {
  (
    cd / || exit
    # shellcheck disable=SC2016 # expanded by the bash that sources control.txt
    bash -c 'source /roms/ports/PortMaster/control.txt; get_controls
      $GPTOKEYB "$1" -c /roms/ports/stepfall/stepfall.gptk' gptokeyb-starter "$1" &
  )
  pad_node=$(pad_device)
  waited=0
  until gptokeyb=$(running_from /roms/ports/PortMaster/gptokeyb | head -n 1) && [ -n "$gptokeyb" ] &&
    holds "$gptokeyb" /dev/uinput && holds "$gptokeyb" "$pad_node"; do
    if [ "$waited" -ge 200 ]; then
      echo "board: gptokeyb never held the pad and uinput"
      return 1
    fi
    sleep 0.05
    waited=$((waited + 1))
  done
}

# One of the commands above; false for any other.
board_command() {
  case "$1" in
    pad) echo "$2" >/tmp/pad ;;
    stop-gptokeyb)
      pkill -9 -f gptokeyb
      sleep 0.3
      echo "board: gptokeyb processes left: $(running_from /roms/ports/PortMaster/gptokeyb | wc -w)" ;;
    program-inputs)
      game=$(game_pid)
      echo "board: game $game holds: $(devices_held "$game" /dev/input/)" ;;
    hotkey-exit) hotkey_exit "$(game_pid)" game ;;
    *) return 1 ;;
  esac
}

# The harness's commands, each given to HANDLER (the board's own, which passes on what it
# does not know to board_command) until the console ends.
read_commands() {
  stty -F /dev/hvc0 -echo raw 2>/dev/null
  while read -r command argument; do
    "$1" "$command" "$argument" || echo "board: unknown command $command"
  done </dev/hvc0
}
