#!/usr/bin/env python3
"""Splits the instructions callgrind counted in the loop's passes into the game's own code
and the calls it makes into SDL, SDL_gfx and the other libraries.

    split-pass-instructions.py CALLGRIND_OUT PASSES GAME_PROGRAM [BARE_PASS_INSTRUCTIONS]

CALLGRIND_OUT comes from `valgrind --tool=callgrind --toggle-collect='runLoopPass*'`, so
that every counted instruction lies inside a pass. The game's own code is whatever runs
in GAME_PROGRAM itself (the rules, the shell and the drawing helpers are linked into it
statically); a call from it into a shared library counts, with everything that library
does for it, for that library. Given the instructions of a bare pass (the background and
the two flips, from `play-pass-driver bare`), it also says how many bare passes a play
pass is worth.
"""
import collections
import re
import sys

GAME_SHARE_TARGET_PERCENT = 5.0
# Every counted instruction lies inside a call of one of these functions of the game.
ENTRY = ("runLoopPass", "runBarePass")

# Which shared libraries make up each group, by file name.
GROUPS = [
    ("SDL", re.compile(r"/libSDL-1\.2\.so|/libSDL2-2\.0\.so")),
    ("SDL_gfx", re.compile(r"/libSDL_gfx\.so")),
    ("C and C++ libraries", re.compile(r"/libc\.so|/libstdc\+\+\.so|/libm\.so|/libgcc_s\.so")),
    ("dynamic linker (first calls)", re.compile(r"/ld-linux")),
]


def group_of(obj):
    for name, pattern in GROUPS:
        if pattern.search(obj):
            return name
    return "other: " + obj


def parse(path, game_object):
    names = {"ob": {}, "fn": {}, "fl": {}}

    def name(kind, text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return text
        if match.group(2) is not None:
            names[kind][match.group(1)] = match.group(2)
        return names[kind][match.group(1)]

    self_cost = collections.Counter()
    calls = []  # (caller object, caller, callee object, callee, inclusive cost)
    ob = fn = None
    callee_ob = callee_fn = None
    in_call = False
    with open(path) as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("ob="):
                ob = name("ob", line[3:])
            elif line.startswith("fn="):
                fn = name("fn", line[3:])
            elif line.startswith(("fl=", "fi=", "fe=", "cfi=", "cfl=")):
                name("fl", line.split("=", 1)[1])
            elif line.startswith("cob="):
                callee_ob = name("ob", line[4:])
            elif line.startswith("cfn="):
                callee_fn = name("fn", line[4:])
            elif line.startswith("calls="):
                in_call = True
            elif line[0] in "0123456789+-*":
                cost = int(line.split()[-1])
                if in_call:
                    # A call's target lies in the caller's object unless cob= said otherwise.
                    target = callee_ob if callee_ob is not None else ob
                    calls.append((ob, fn, target, callee_fn, cost))
                    in_call = False
                    callee_ob = None
                else:
                    self_cost[ob] += cost
            # summary:, totals:, jump lines and the header are not costs of a function
    return self_cost, calls


def split(self_cost, calls, game_object):
    """The game's functions reached from runLoopPass, and what their calls out cost."""
    inside = {c[3] for c in calls if c[2] == game_object and c[3].startswith(ENTRY)}
    total = sum(cost for _, _, _, callee, cost in calls if callee in inside)
    grew = True
    while grew:
        grew = False
        for caller_ob, caller, callee_ob, callee, _ in calls:
            if caller_ob == game_object and caller in inside and callee_ob == game_object:
                if callee not in inside:
                    inside.add(callee)
                    grew = True
    calls_out = collections.Counter()
    for caller_ob, caller, callee_ob, callee, cost in calls:
        if caller_ob == game_object and caller in inside and callee_ob != game_object:
            calls_out[(group_of(callee_ob), callee)] += cost
    return total, calls_out


def main():
    path, passes, game_object = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    bare = float(sys.argv[4]) if len(sys.argv) > 4 else None
    self_cost, calls = parse(path, game_object)
    total, calls_out = split(self_cost, calls, game_object)
    play_passes = any(callee.startswith("runLoopPass") for _, _, _, callee, _ in calls)
    # Collection is on only inside the passes, so all the program's own cost lies there.
    own = self_cost[game_object]
    by_group = collections.Counter()
    for (group, _), cost in calls_out.items():
        by_group[group] += cost
    print(f"Instructions per pass (callgrind, {passes} passes): {total / passes:,.0f}")
    if bare:
        print(f"  = {total / passes / bare:.2f} x the bare pass ({bare:,.0f})")
    label = "the game's own code"
    print(f"  {label:<40} {own / passes:>12,.0f}  {100 * own / total:6.2f} %")
    for group, cost in by_group.most_common():
        label = "calls into " + group
        print(f"  {label:<40} {cost / passes:>12,.0f}  {100 * cost / total:6.2f} %")
    print("  Heaviest calls the game makes, per pass:")
    for (group, callee), cost in calls_out.most_common(8):
        print(f"    {callee:<38} {cost / passes:>12,.0f}  {100 * cost / total:6.2f} %")
    accounted = own + sum(by_group.values())
    if accounted != total:
        print(f"  (not split: {total - accounted:,} instructions)")
    if not play_passes:
        return 0
    share = 100 * own / total
    verdict = "met" if share <= GAME_SHARE_TARGET_PERCENT else "MISSED"
    print(f"Game's own share {share:.2f} % against a target of at most "
          f"{GAME_SHARE_TARGET_PERCENT:.0f} %: {verdict}")
    return 0 if share <= GAME_SHARE_TARGET_PERCENT else 1


if __name__ == "__main__":
    sys.exit(main())
