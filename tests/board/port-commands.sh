# The emulated firmware's part that the harness steers, sourced once the firmware is up
# (firmware-init.sh): the device's pad (virtual-pad, on uinput), and the commands that come
# through the virtio console (/dev/hvc0), one a line:
#   launch port            the port's launcher Stepfall.sh, from /roms/ports on tty1, as the
#                          firmware's menu starts it; "board: launcher ended with status N"
#   launch program:NAME    one of the port's programs by hand from its folder, as from a
#                          shell; "board: program NAME ended with status N"
#   pad ...                to the pad (press, hold, release)
#   stop-gptokeyb          stops gptokeyb as PortMaster's pm_gptokeyb_finish does
#   program-inputs         which input devices the game holds open
#   game-display           whether the game runs, and which display devices it holds open
#   stop-game              ends the game as a shutdown does (SIGTERM)
#   hotkey-exit            Select + Start, and the time the game takes to end
#   power-off              the card unmounted, then the power
# Each answer is a line on the serial console starting with "board:".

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

# The devices of one kind (a pattern of their paths) that the game holds open.
game_holds() {
  ls -l "/proc/$1/fd" 2>/dev/null | awk -v kind="$2" '$NF ~ kind { print $NF }' | sort -u | tr '\n' ' '
}

# Select + Start, gptokeyb's hotkey exit; then how long after the press gptokeyb's pkill
# (which sends the stop signal) was first seen running, and the game took to end, in
# hundredths of a second by the kernel's clock.
hotkey_exit() {
  before=$(game_pid)
  echo "hold select" >/tmp/pad
  sleep 0.2
  echo "press start 200" >/tmp/pad
  pressed=$(uptime_s)
  (sleep 0.4; echo "release select" >/tmp/pad) &
  signalled=
  while [ -n "$before" ] && [ -d "/proc/$before" ] && [ "$(cut -d' ' -f3 "/proc/$before/stat")" != Z ]; do
    if [ -z "$signalled" ] && pidof pkill >/dev/null; then
      signalled=$(since "$pressed")
      echo "board: pkill seen $signalled s after the hotkey"
    fi
    if [ "$(since "$pressed" | cut -d. -f1)" -ge 10 ]; then
      echo "board: game still running 10 s after the hotkey"
      return
    fi
    sleep 0.05
  done
  echo "board: game gone $(since "$pressed") s after the hotkey"
}

launch() {
  cd /roms/ports || return
  case "$1" in
    port)
      setsid -c bash -c './Stepfall.sh; echo "board: launcher ended with status $?"' </dev/tty1 & ;;
    program:*)
      program=${1#program:}
      setsid -c bash -c "cd stepfall && ./$program; echo \"board: program $program ended with status \$?\"" \
        </dev/tty1 & ;;
    *) echo "board: nothing to launch as $1" ;;
  esac
  cd /
}

power_off() {
  echo "board: card holds: $(ls /roms/ports/stepfall | tr '\n' ' ')"
  kill "$pad"
  umount /roms && echo "board: card unmounted"
  poweroff -f
}

mkfifo /tmp/pad
/board/virtual-pad /tmp/pad &
pad=$!

stty -F /dev/hvc0 -echo raw 2>/dev/null
echo "board: ready"
# The console ends its input when the harness lets go of it; the board waits for the next.
while :; do
  while read -r command argument; do
    case "$command" in
      launch) launch "$argument" ;;
      pad) echo "$argument" >/tmp/pad ;;
      stop-gptokeyb)
        pkill -9 -f gptokeyb
        sleep 0.3
        echo "board: gptokeyb processes left: $(running_from /roms/ports/PortMaster/gptokeyb | wc -w)" ;;
      program-inputs)
        game=$(game_pid)
        echo "board: game $game holds: $(game_holds "$game" /dev/input/)" ;;
      game-display)
        game=$(game_pid)
        echo "board: game ${game:-none} holds display: $(game_holds "$game" '/dev/(fb|dri/)')" ;;
      stop-game)
        game=$(game_pid)
        [ -n "$game" ] && kill "$game"
        echo "board: game ${game:-none} told to stop" ;;
      hotkey-exit) hotkey_exit ;;
      power-off) power_off ;;
      *) echo "board: unknown command $command" ;;
    esac
  done </dev/hvc0
  sleep 0.1
done
