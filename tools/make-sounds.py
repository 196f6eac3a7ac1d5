#!/usr/bin/python3
"""Plays every sound effect of Stepfall into Sounds/.

Run from anywhere:  /usr/bin/python3 tools/make-sounds.py
Needs only Python's own library.  The noise comes from a small generator with a
fixed seed, so running it twice gives the same bytes.

The effects go with the pictures' dusk: soft, rounded chiptune voices (square
waves with their upper harmonics rolled off, triangles), mostly in A minor's
pentatonic notes, short, and never loud.  Each is a list of notes written out
below: a voice, a pitch, when it starts and how long it lasts, how loud, and an
envelope (attack, decay to a sustained level, release).

What the game plays, and when (each with the frame that first shows it):
  * hop.wav           - the player lands on another platform: a short soft
                        pluck, quiet, for it is heard on every move.
  * bonus-points.wav  - a points bonus picked up: two bright rising notes.
  * bonus-penalty.wav - a penalty picked up: a low, dull falling pair.
  * bonus-life.wav    - an extra life: a rising three-note chime.
  * bonus-enemies.wav - the enemies sent back: a swept hiss under a fifth.
  * life-lost.wav     - the player falls through a vanished platform or is
                        caught by an enemy: a sliding fall.
  * level-done.wav    - the exit reached: a short rising jingle.
  * game-over.wav     - the last life lost: a slow falling minor jingle.
  * game-won.wav      - the fifteenth level finished: a bright major jingle.
  * name-letter.wav   - a letter of the name changed: a tiny tick.
  * name-done.wav     - the name confirmed: two notes up a fourth.
  * game-start.wav    - a game started from the title menu: a quick rise.

All are mono, 16-bit, 8,000 samples a second (the page carries them to every
visitor, so they are kept small); the loudest sample of every one
stays at most 6 dB under full scale.
"""

import math
import os
import struct
import sys
import wave

SAMPLE_RATE = 8000
# The loudest any effect may reach, as a fraction of full scale (-6 dBFS), and the
# quieter level of the effects heard all the time.
LOUD_PEAK = 0.5
QUIET_PEAK = 0.3
NYQUIST = SAMPLE_RATE / 2


def note_hz(name):
    """A note's frequency from its name, such as 'A4' or 'C#5' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    semitones = steps[letter] + shift + 12 * (octave - 4)
    return 440.0 * 2 ** (semitones / 12)


def soft_square(phase, hz):
    """A square wave made of its odd harmonics below half the sample rate, the upper
    ones rolled off further so the edge is rounded rather than buzzing."""
    value = 0.0
    n = 1
    while n * hz < NYQUIST and n <= 9:
        value += math.sin(n * phase) / n * (1.0 / (1 + 0.15 * (n - 1)))
        n += 2
    return value * 0.9


def triangle(phase, hz):
    """A triangle wave from its odd harmonics (they fall off as 1/n squared)."""
    value = 0.0
    n = 1
    sign = 1.0
    while n * hz < NYQUIST and n <= 9:
        value += sign * math.sin(n * phase) / (n * n)
        sign = -sign
        n += 2
    return value * 8 / (math.pi ** 2)


class Noise:
    """White noise from a fixed-seed linear congruential generator, the same every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def envelope(t, length, attack, decay, sustain, release):
    """Level at t seconds into a note of the given length: up over attack, down to
    sustain over decay, held, and down to nothing over the release at its end."""
    if t < 0 or t >= length:
        return 0.0
    if t < attack:
        level = t / attack
    elif t < attack + decay:
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay
    else:
        level = sustain
    until_end = length - t
    if until_end < release:
        level *= until_end / release
    return level


class Effect:
    """One effect being written: notes and noises summed into a buffer of samples."""

    def __init__(self, seconds):
        self.samples = [0.0] * int(round(seconds * SAMPLE_RATE))

    def note(self, voice, pitch, start, length, level=1.0, env=(0.005, 0.05, 0.6, 0.04),
             glide_to=None, vibrato=0.0):
        """A note of a voice from start for length seconds. glide_to slides its pitch
        to another note by its end; vibrato is a slight waver (in semitones)."""
        hz0 = note_hz(pitch) if isinstance(pitch, str) else pitch
        hz1 = hz0 if glide_to is None else (
            note_hz(glide_to) if isinstance(glide_to, str) else glide_to)
        first = int(start * SAMPLE_RATE)
        phase = 0.0
        for i in range(int(length * SAMPLE_RATE)):
            index = first + i
            if index >= len(self.samples):
                break
            t = i / SAMPLE_RATE
            progress = t / length
            # Slides are even in pitch, not in hertz: a fall sounds like a fall.
            hz = hz0 * (hz1 / hz0) ** progress
            if vibrato:
                hz *= 2 ** (vibrato * math.sin(2 * math.pi * 6 * t) / 12)
            phase += 2 * math.pi * hz / SAMPLE_RATE
            self.samples[index] += level * voice(phase, hz) * envelope(t, length, *env)

    def noise(self, seed, start, length, level, env, brightness=0.5):
        """A hiss from start for length seconds. brightness (0 to 1) sets how much of
        the top is kept: a one-pole low-pass filter softens the rest."""
        source = Noise(seed)
        first = int(start * SAMPLE_RATE)
        smoothed = 0.0
        for i in range(int(length * SAMPLE_RATE)):
            index = first + i
            if index >= len(self.samples):
                break
            t = i / SAMPLE_RATE
            amount = brightness(t / length) if callable(brightness) else brightness
            smoothed += amount * (source.next() - smoothed)
            self.samples[index] += level * smoothed * envelope(t, length, *env)

    def to_pcm(self, peak):
        """The buffer scaled so that its loudest sample is at peak (of full scale), as
        16-bit little-endian integers; it begins and ends at silence."""
        loudest = max(abs(s) for s in self.samples) or 1.0
        scale = peak * 32767 / loudest
        values = [int(round(s * scale)) for s in self.samples]
        return struct.pack("<%dh" % len(values), *values)


PLUCK = (0.003, 0.04, 0.35, 0.03)
CHIME = (0.004, 0.08, 0.45, 0.06)
PAD = (0.01, 0.12, 0.6, 0.12)


def hop():
    e = Effect(0.07)
    e.note(triangle, "E5", 0.0, 0.07, env=PLUCK, glide_to="A5")
    return e, QUIET_PEAK


def bonus_points():
    e = Effect(0.16)
    e.note(soft_square, "E5", 0.0, 0.07, 0.7, env=PLUCK)
    e.note(soft_square, "A5", 0.06, 0.10, 0.7, env=CHIME)
    e.note(triangle, "A4", 0.06, 0.10, 0.5, env=CHIME)
    return e, LOUD_PEAK


def bonus_penalty():
    e = Effect(0.24)
    e.note(soft_square, "E3", 0.0, 0.11, 0.8, env=PLUCK)
    e.note(soft_square, "C3", 0.10, 0.14, 0.8, env=PAD, glide_to="B2")
    e.note(triangle, "E2", 0.0, 0.24, 0.6, env=PAD)
    return e, LOUD_PEAK


def bonus_life():
    e = Effect(0.32)
    for i, pitch in enumerate(["A4", "C5", "E5"]):
        e.note(triangle, pitch, 0.07 * i, 0.32 - 0.07 * i, 0.6, env=CHIME, vibrato=0.08)
    e.note(soft_square, "A5", 0.14, 0.18, 0.25, env=CHIME)
    return e, LOUD_PEAK


def bonus_enemies():
    e = Effect(0.30)
    e.noise(7, 0.0, 0.30, 0.7, (0.02, 0.1, 0.5, 0.12), brightness=lambda p: 0.15 + 0.6 * p)
    e.note(triangle, "A3", 0.02, 0.26, 0.6, env=PAD, glide_to="E4")
    e.note(triangle, "E4", 0.02, 0.26, 0.4, env=PAD, glide_to="B4")
    return e, LOUD_PEAK


def life_lost():
    e = Effect(0.50)
    e.note(soft_square, "A4", 0.0, 0.48, 0.7, env=(0.005, 0.1, 0.7, 0.15), glide_to="A2",
           vibrato=0.25)
    e.noise(11, 0.30, 0.20, 0.25, (0.01, 0.05, 0.5, 0.1), brightness=0.2)
    return e, LOUD_PEAK


def level_done():
    e = Effect(0.62)
    for i, pitch in enumerate(["A4", "C5", "E5"]):
        e.note(soft_square, pitch, 0.09 * i, 0.09, 0.55, env=PLUCK)
    e.note(soft_square, "A5", 0.27, 0.35, 0.55, env=PAD, vibrato=0.1)
    e.note(triangle, "A3", 0.27, 0.35, 0.6, env=PAD)
    e.note(triangle, "E4", 0.27, 0.35, 0.4, env=PAD)
    return e, LOUD_PEAK


def game_over():
    e = Effect(0.80)
    for i, (pitch, below) in enumerate([("E4", "E3"), ("C4", "C3"), ("A3", "A2")]):
        e.note(soft_square, pitch, 0.16 * i, 0.16, 0.5, env=CHIME)
        e.note(triangle, below, 0.16 * i, 0.16, 0.5, env=CHIME)
    e.note(soft_square, "G#3", 0.48, 0.32, 0.45, env=PAD, glide_to="A3", vibrato=0.15)
    e.note(triangle, "E2", 0.48, 0.32, 0.6, env=PAD)
    return e, LOUD_PEAK


def game_won():
    e = Effect(0.80)
    for i, pitch in enumerate(["C5", "E5", "G5"]):
        e.note(soft_square, pitch, 0.08 * i, 0.08, 0.5, env=PLUCK)
    e.note(soft_square, "C6", 0.24, 0.12, 0.45, env=CHIME)
    e.note(soft_square, "G5", 0.36, 0.08, 0.45, env=PLUCK)
    e.note(soft_square, "C6", 0.44, 0.36, 0.45, env=PAD, vibrato=0.12)
    e.note(triangle, "C4", 0.24, 0.56, 0.6, env=PAD)
    e.note(triangle, "G4", 0.44, 0.36, 0.4, env=PAD)
    return e, LOUD_PEAK


def name_letter():
    e = Effect(0.035)
    e.note(triangle, "A5", 0.0, 0.035, env=(0.002, 0.01, 0.4, 0.015))
    return e, QUIET_PEAK


def name_done():
    e = Effect(0.18)
    e.note(triangle, "E5", 0.0, 0.07, 0.7, env=PLUCK)
    e.note(triangle, "A5", 0.06, 0.12, 0.7, env=CHIME)
    return e, LOUD_PEAK


def game_start():
    e = Effect(0.30)
    e.note(soft_square, "A4", 0.0, 0.30, 0.5, env=(0.01, 0.05, 0.6, 0.1), glide_to="A5")
    e.note(triangle, "E4", 0.05, 0.25, 0.5, env=PAD, glide_to="E5")
    return e, LOUD_PEAK


EFFECTS = {
    "hop.wav": hop,
    "bonus-points.wav": bonus_points,
    "bonus-penalty.wav": bonus_penalty,
    "bonus-life.wav": bonus_life,
    "bonus-enemies.wav": bonus_enemies,
    "life-lost.wav": life_lost,
    "level-done.wav": level_done,
    "game-over.wav": game_over,
    "game-won.wav": game_won,
    "name-letter.wav": name_letter,
    "name-done.wav": name_done,
    "game-start.wav": game_start,
}


def write_wav(path, pcm):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(pcm)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = argv[1] if len(argv) > 1 else os.path.join(root, "Sounds")
    os.makedirs(folder, exist_ok=True)
    for name, make in EFFECTS.items():
        effect, peak = make()
        write_wav(os.path.join(folder, name), effect.to_pcm(peak))


if __name__ == "__main__":
    main(sys.argv)
