#!/usr/bin/env python3
"""Writes the soldiers' voice lines, assets/audio/voice/*.wav, with espeak-ng.

    python3 tools/voices/make_voices.py        # needs espeak-ng (apt-get install espeak-ng)

Run offline; the files are checked in, so neither the build nor the game
needs espeak-ng. Each line is spoken by a low male voice, then shaped like a
shout over a field radio: cut to the telephone band (300 to 3400 Hz), pushed
into a soft saturation, trimmed of silence, normalised and halved in rate to
11025 Hz (16-bit mono), which keeps each file near 20 KB.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "audio", "voice")

# name: (text, voice, pitch, speed)
LINES = {
    # the enemy, on first sight and while giving chase
    "contact": ("Contact!", "en-us+m3", 38, 170),
    "enemy_spotted": ("Enemy spotted!", "en-gb+m1", 32, 175),
    "there_he_is": ("There he is!", "en-us+m7", 30, 170),
    "cant_hide": ("You can't hide!", "en-us+m3", 34, 160),
    "give_it_up": ("Give it up!", "en-gb+m1", 30, 165),
    "flank_him": ("Flank him!", "en-us+m7", 36, 175),
    "keep_firing": ("Keep firing!", "en-us+m3", 40, 180),
    # a friend, to the player's orders
    "holding_here": ("Holding here.", "en-us+m2", 45, 160),
    "ill_wait": ("I'll wait here.", "en-us+m2", 45, 155),
    "right_behind_you": ("Right behind you.", "en-us+m2", 45, 165),
    "moving_with_you": ("Moving with you.", "en-us+m2", 45, 165),
    "on_my_way": ("On my way.", "en-us+m2", 48, 170),
    "moving": ("Moving!", "en-us+m2", 48, 175),
    "quit_poking": ("Quit poking me!", "en-us+m2", 55, 170),
    "very_funny": ("Very funny.", "en-us+m2", 42, 140),
}


class Biquad:
    def __init__(self, kind, hz, rate, q=0.707):
        w = 2 * math.pi * hz / rate
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        a0 = 1 + alpha
        if kind == "low":
            b = [(1 - c) / 2, 1 - c, (1 - c) / 2]
        else:
            b = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
        self.b = [x / a0 for x in b]
        self.a = [-2 * c / a0, (1 - alpha) / a0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = self.b[0] * x + self.b[1] * self.x1 + self.b[2] * self.x2 - self.a[0] * self.y1 - self.a[1] * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def speak(text, voice, pitch, speed):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "line.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-w", path, text], check=True)
        with wave.open(path) as w:
            assert w.getnchannels() == 1 and w.getsampwidth() == 2
            rate = w.getframerate()
            raw = w.readframes(w.getnframes())
    return [v / 32768 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)], rate


def shape(samples, rate):
    hp1, hp2 = Biquad("high", 300, rate), Biquad("high", 300, rate)
    lp1, lp2 = Biquad("low", 3400, rate), Biquad("low", 3400, rate)
    band = [lp2(lp1(hp2(hp1(s)))) for s in samples]
    peak = max(abs(s) for s in band) or 1
    shouted = [math.tanh(2.2 * s / peak) for s in band]
    # Trim: from 10 ms before the first to 30 ms after the last sample above 2 %.
    loud = [i for i, s in enumerate(shouted) if abs(s) > 0.02]
    first, last = max(loud[0] - rate // 100, 0), min(loud[-1] + rate * 3 // 100, len(shouted))
    shouted = shouted[first:last]
    # Half the rate: the band is below the new Nyquist limit already.
    half = [(shouted[i] + shouted[i + 1]) / 2 for i in range(0, len(shouted) - 1, 2)]
    peak = max(abs(s) for s in half) or 1
    fade = min(len(half) // 4, rate // 200)
    out = []
    for i, s in enumerate(half):
        g = min(1.0, i / fade if fade else 1.0, (len(half) - 1 - i) / fade if fade else 1.0)
        out.append(0.8 * s / peak * g)
    return out, rate // 2


def write(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *(int(round(s * 32767)) for s in samples)))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (text, voice, pitch, speed) in LINES.items():
        samples, rate = shape(*speak(text, voice, pitch, speed))
        path = os.path.join(OUT, name + ".wav")
        write(path, samples, rate)
        print("wrote %s (%.2f s)" % (os.path.relpath(path), len(samples) / rate))
    return 0


if __name__ == "__main__":
    sys.exit(main())
