#!/usr/bin/env python3
"""Wumpet's voice: gasps, giggles, grumbles and cheers without a single word.

A small source-filter synthesiser: a band-limited glottal tone (harmonics rolled
off by a spectral tilt) plus breath noise, through a cascade of formant
resonators that glide between vowel shapes. Every sound is a script of
keyframes (pitch, loudness, breath, vowel) drawn by the recipes below, so the
character keeps one throat across every clip.

    tools/sound/voices.py OUT-DIR [NAME...]   # writes OUT-DIR/NAME.wav (mono, 16 bit)

Only the standard library; a fixed seed per clip, so rebuilds are identical.
"""

import cmath
import math
import os
import random
import struct
import sys
import wave

VOICE_RATE = 22050

# Formant frequencies (Hz) and bandwidths of a grown-up throat; the character
# scales them up (a smaller vocal tract) when it renders.
VOWELS = {
    "a": ((880, 1300, 2850, 3900), (90, 110, 170, 250)),
    "ae": ((820, 1900, 2800, 3900), (90, 110, 170, 250)),
    "e": ((560, 2200, 2950, 3950), (70, 100, 160, 250)),
    "i": ((320, 2700, 3300, 4100), (55, 100, 150, 250)),
    "I": ((430, 2250, 2950, 3950), (65, 100, 160, 250)),
    "o": ((540, 880, 2750, 3850), (80, 90, 170, 250)),
    "O": ((690, 1050, 2800, 3850), (90, 100, 170, 250)),
    "u": ((370, 900, 2650, 3800), (60, 90, 170, 250)),
    "U": ((470, 1150, 2650, 3800), (70, 100, 170, 250)),
    "V": ((740, 1400, 2800, 3900), (90, 110, 170, 250)),
    "@": ((540, 1550, 2650, 3850), (80, 110, 170, 250)),
    # Closed lips or a nasal hum: low first formant, the rest damped.
    "m": ((270, 1050, 2400, 3600), (70, 350, 450, 500)),
    "b": ((220, 900, 2300, 3500), (80, 200, 300, 400)),
    "g": ((260, 1850, 2450, 3600), (80, 160, 250, 400)),
}


class Track:
    """Keyframes per parameter, interpolated linearly (pitch in octaves)."""

    DEFAULTS = {"f0": 300.0, "voice": 0.0, "breath": 0.0, "tilt": 1.0, "vib": 0.0,
                "vibrate": 6.0, "jitter": 0.3, "creak": 0.0, "aspir": 0.08}

    def __init__(self):
        self.keys = {}

    def set(self, t, **params):
        for name, value in params.items():
            if name == "vowel":
                freqs, bws = VOWELS[value] if isinstance(value, str) else value
                for i in range(4):
                    self.keys.setdefault(f"F{i}", []).append((t, float(freqs[i])))
                    self.keys.setdefault(f"B{i}", []).append((t, float(bws[i])))
            elif name == "f0":
                self.keys.setdefault("lf0", []).append((t, math.log2(value)))
            else:
                self.keys.setdefault(name, []).append((t, float(value)))
        return self

    def sampler(self):
        lists = {k: sorted(v, key=lambda kv: kv[0]) for k, v in self.keys.items()}
        defaults = dict(self.DEFAULTS, lf0=math.log2(self.DEFAULTS["f0"]))
        for i, (f, b) in enumerate(zip(*VOWELS["@"])):
            defaults[f"F{i}"], defaults[f"B{i}"] = float(f), float(b)

        eased = {"lf0"} | {f"F{i}" for i in range(4)} | {f"B{i}" for i in range(4)}

        def value(name, t):
            keys = lists.get(name)
            if not keys:
                return defaults[name]
            if t <= keys[0][0]:
                return keys[0][1]
            if t >= keys[-1][0]:
                return keys[-1][1]
            lo, hi = 0, len(keys) - 1
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if keys[mid][0] <= t:
                    lo = mid
                else:
                    hi = mid
            (t0, v0), (t1, v1) = keys[lo], keys[hi]
            if t1 <= t0:
                return v0
            w = (t - t0) / (t1 - t0)
            if name in eased:
                w = w * w * (3.0 - 2.0 * w)  # pitch and mouth move smoothly, without corners
            return v0 + (v1 - v0) * w

        return value


def syl(tr, t, dur, vowel, f0, f1=None, amp=1.0, onset=None, breath=0.0, vowel2=None,
        att=0.02, rel=0.05, mid=None, sustain=0.8):
    """One voiced syllable from t to t + dur, with an optional consonant-like onset:
    'h' a breath before the vowel, 'm' a hummed lead-in, 'b'/'g' a quick closure,
    'w'/'y' a glide from oo/ee."""
    f1 = f0 if f1 is None else f1
    end = t + dur
    if onset == "h":
        tr.set(t - 0.06, breath=0.0, vowel=vowel)
        tr.set(t - 0.035, breath=0.55 * amp)
        tr.set(t + 0.02, breath=breath)
    elif onset == "m":
        tr.set(t - 0.07, voice=0.0, vowel="m", f0=f0 * 0.94)
        tr.set(t - 0.04, voice=0.4 * amp)
        tr.set(t, voice=0.45 * amp, vowel="m")
    elif onset in ("b", "g"):
        tr.set(t - 0.02, voice=0.0, vowel=onset, f0=f0 * 0.95)
        tr.set(t, voice=0.2 * amp, vowel=onset)
        tr.set(t + 0.005, breath=0.25 * amp)
        tr.set(t + 0.03, breath=breath)
    elif onset in ("w", "y"):
        tr.set(t, voice=0.0, breath=breath, vowel="u" if onset == "w" else "i")
    if onset is None or onset == "h":
        tr.set(t, voice=0.0, breath=breath)
    if onset not in ("h", "w", "y"):
        tr.set(t, breath=breath)
    glide = {"m": 0.05, "b": 0.035, "g": 0.035, "w": 0.09, "y": 0.07}.get(onset, 0.0)
    tr.set(t + max(att, glide * 0.6), voice=amp)
    if onset not in (None, "h"):
        tr.set(t + glide, vowel=vowel)
    elif onset is None:
        tr.set(t, vowel=vowel)
    tr.set(t, f0=f0)
    if mid is not None:
        tr.set(t + dur * 0.5, f0=mid)
    tr.set(end, f0=f1)
    tr.set(max(t + att, end - rel), voice=amp * sustain)
    tr.set(end, voice=0.0, breath=0.0)
    tr.set(end, vowel=vowel2 or vowel)
    return end


def render(tr, dur, rate, size, seed, bright=8000.0):
    """Renders a track to a list of floats, peak-normalised."""
    rng = random.Random(seed)
    value = tr.sampler()
    n = int(dur * rate)
    out = [0.0] * n
    block = 32
    two_pi = 2.0 * math.pi
    phase = 0.0
    vib_phase = 0.0
    drift = 0.0  # slow random pitch wander, in cents
    res = [[0.0, 0.0] for _ in range(5)]
    hp_x = hp_y = 0.0
    prev = {}
    prev_level = None

    def shape(q, f0):
        """Formant resonators (Klatt form, unity gain at 0 Hz, cascaded) and harmonic amplitudes."""
        coefs = []
        freqs = [q[f"F{i}"] * size for i in range(4)] + [4600.0 * size]
        # A high squeak on a closed vowel would fall between the harmonics and vanish;
        # like a singer, the mouth opens so the first formant stays on the voice.
        freqs[0] = max(freqs[0], f0 * 1.1)
        bws = [q[f"B{i}"] * (0.9 + 0.1 * size) for i in range(4)] + [350.0]
        for f, bw in zip(freqs, bws):
            f = min(f, rate * 0.45)
            c = -math.exp(-two_pi * bw / rate)
            b = 2.0 * math.exp(-math.pi * bw / rate) * math.cos(two_pi * f / rate)
            coefs.append((1.0 - b - c, b, c))
        # Harmonics up to the brightness limit, faded out near it so none pops in.
        top = min(bright, rate * 0.45)
        count = max(1, int(top / f0))
        amps = []
        for k in range(1, count + 1):
            taper = min(1.0, (top - k * f0) / (0.25 * top) + 0.05)
            amps.append(k ** -q["tilt"] * max(0.0, taper))
        return coefs, amps

    def cascade_gain(coefs, amps, f0):
        total = 0.0
        for k, amp in enumerate(amps, 1):
            z1 = cmath.exp(-1j * two_pi * k * f0 / rate)
            z2 = z1 * z1
            h = 1.0
            for a, b, c in coefs:
                h *= a / (1.0 - b * z1 - c * z2)
            total += (amp * abs(h)) ** 2
        return math.sqrt(total) + 1e-9

    neutral = dict(Track.DEFAULTS)
    for i, (f, b) in enumerate(zip(*VOWELS["@"])):
        neutral[f"F{i}"], neutral[f"B{i}"] = float(f), float(b)
    reference = cascade_gain(*shape(neutral, 400.0), 400.0)

    def params(t):
        return {k: value(k, t) for k in ("lf0", "voice", "breath", "tilt", "vib", "vibrate",
                                          "jitter", "creak", "aspir",
                                          "F0", "F1", "F2", "F3", "B0", "B1", "B2", "B3")}

    for b0 in range(0, n, block):
        b1 = min(n, b0 + block)
        p = prev or params(b0 / rate)
        q = params(b1 / rate)
        prev = q
        drift += rng.gauss(0.0, 1.0) * 8.0 * q["jitter"]
        drift *= 0.96
        vib_phase += two_pi * q["vibrate"] * (b1 - b0) / rate
        cents = drift + q["vib"] * math.sin(vib_phase)
        f0 = 2.0 ** q["lf0"] * 2.0 ** (cents / 1200.0)
        coefs, amps = shape(q, f0)
        # Even out the level: a harmonic landing on a formant would otherwise make one
        # vowel or pitch far louder than the next. Part of the difference is kept.
        level = min(8.0, max(0.125, (reference / cascade_gain(coefs, amps, f0)) ** 0.75))
        p_level = prev_level if prev_level is not None else level
        prev_level = level
        span = b1 - b0
        for i in range(span):
            w = (i + 1) / span
            voice = (p["voice"] + (q["voice"] - p["voice"]) * w) * (p_level + (level - p_level) * w)
            breath = p["breath"] + (q["breath"] - p["breath"]) * w
            creak = q["creak"]
            phase += two_pi * f0 / rate
            if phase > two_pi * 2.0:
                phase -= two_pi * 2.0  # two cycles, so the half-rate creak stays continuous
            s = math.sin(phase)
            c2 = 2.0 * math.cos(phase)
            s_prev, s_cur = 0.0, s
            acc = amps[0] * s
            for a in amps[1:]:
                s_prev, s_cur = s_cur, c2 * s_cur - s_prev
                acc += a * s_cur
            if creak > 0.0:
                acc *= 1.0 - creak * (0.5 + 0.5 * math.cos(phase * 0.5))
            pulse = 0.5 + 0.5 * math.cos(phase)
            noise = rng.uniform(-1.0, 1.0) * (breath + voice * q["aspir"] * pulse / level)
            x = voice * acc * 0.35 + noise
            for r, (a, b, c) in zip(res, coefs):
                y = a * x + b * r[0] + c * r[1]
                r[1] = r[0]
                r[0] = y
                x = y
            # Gentle high-pass (about 80 Hz): the cascade's gain at 0 Hz is not wanted.
            hp_y = 0.989 * (hp_y + x - hp_x)
            hp_x = x
            out[b0 + i] = hp_y
    peak = max(1e-9, max(abs(v) for v in out))
    return [v * 0.89 / peak for v in out]


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(rate)
        f.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


# ---------------------------------------------------------------- the character
SIZE = 1.22  # Wumpet is small: every formant a fifth higher than a grown-up's


def babble(tr, rng, t, end, f0, spread, vowels, onsets, amp=0.9, length=(0.07, 0.13), gap=(0.02, 0.06)):
    """Muttering: syllables of random vowels and onsets until end; returns the last end time."""
    last = t
    while True:
        dur = rng.uniform(*length)
        if t + dur > end:
            return last
        a = f0 * 2 ** (rng.uniform(-spread, spread) / 12)
        b = a * 2 ** (rng.uniform(-spread, spread * 0.5) / 12)
        last = syl(tr, t, dur, rng.choice(vowels), a, b, amp=amp * rng.uniform(0.7, 1.0),
                   onset=rng.choice(onsets), att=0.015, rel=0.03)
        t = last + rng.uniform(*gap)


def gasp1(tr, rng):
    # A sharp in-breath that catches on a squeak.
    tr.set(0.0, breath=0.0, vowel="@", tilt=1.1)
    tr.set(0.16, breath=0.75, vowel="a")
    tr.set(0.24, breath=0.9, vowel="a")
    tr.set(0.27, breath=0.0)
    syl(tr, 0.22, 0.14, "a", 640, 820, amp=0.55, vowel2="V", breath=0.2, att=0.01, rel=0.06)
    return 0.42


def gasp2(tr, rng):
    tr.set(0.0, breath=0.0, vowel="V", tilt=1.1)
    tr.set(0.09, breath=1.0, vowel="U")
    tr.set(0.15, breath=0.0)
    syl(tr, 0.12, 0.08, "U", 560, 640, amp=0.4, breath=0.15, att=0.01, rel=0.04)
    return 0.23


def gasp3(tr, rng):
    # A long, rising in-breath, then an "eep!".
    tr.set(0.0, breath=0.0, vowel="@", tilt=1.0)
    tr.set(0.3, breath=0.2, vowel="I")
    tr.set(0.44, breath=0.4, vowel="i")
    tr.set(0.47, breath=0.0)
    tr.set(0.5, vib=0.0)
    tr.set(0.7, vib=45.0, vibrate=9.0)
    syl(tr, 0.48, 0.3, "i", 720, 1050, amp=1.0, onset="y", breath=0.05, mid=960, rel=0.08)
    return 0.84


def laugh(tr, rng):
    tr.set(0.0, tilt=0.9)
    t = 0.06
    for i in range(5):
        dur = 0.12 if i < 4 else 0.2
        f = 640 * 2 ** (-i * 1.4 / 12)
        end = syl(tr, t, dur, "a" if i % 2 == 0 else "V", f * 1.04, f * 0.9, amp=1.0 - i * 0.08,
                  onset="h", breath=0.1, att=0.012, rel=0.05, sustain=0.55)
        t = end + 0.1
    return t + 0.02


def wow(tr, rng):
    # "Oooh-aah!": amazed, the pitch climbs as the mouth opens.
    tr.set(0.0, tilt=0.95)
    tr.set(0.35, vib=0.0)
    tr.set(0.55, vib=35.0, vibrate=6.5)
    tr.set(0.06, vowel="u")
    tr.set(0.22, vowel="u")
    tr.set(0.4, vowel="a")
    tr.set(0.62, vowel="O")
    syl(tr, 0.02, 0.62, "u", 380, 470, amp=1.0, onset="w", breath=0.04, mid=640, vowel2="O", rel=0.12)
    tr.set(0.02, vowel="u")
    return 0.68


def oh(tr, rng):
    # A surprised "oh?", rising like a question.
    tr.set(0.0, tilt=1.0)
    syl(tr, 0.06, 0.4, "o", 430, 700, amp=1.0, onset="h", breath=0.05, vowel2="u", mid=470, rel=0.1)
    return 0.5


def go_on(tr, rng):
    # "Hey-yah!": cheering the plane on.
    tr.set(0.0, tilt=0.8)
    syl(tr, 0.06, 0.18, "e", 500, 540, amp=0.85, onset="h", breath=0.05, vowel2="i", rel=0.04)
    tr.set(0.4, vib=0.0)
    tr.set(0.62, vib=30.0, vibrate=7.0)
    syl(tr, 0.3, 0.4, "a", 600, 640, amp=1.0, onset="y", breath=0.03, mid=760, rel=0.1)
    return 0.74


def death1(tr, rng):
    # A falling wail with a widening wobble.
    tr.set(0.0, tilt=0.9)
    tr.set(0.1, vib=0.0, vibrate=9.0)
    tr.set(0.7, vib=90.0)
    syl(tr, 0.08, 0.62, "o", 640, 290, amp=1.0, onset="m", breath=0.05, vowel2="u", mid=600, rel=0.2)
    return 0.74


def death2(tr, rng):
    # A long scream that runs out of breath.
    tr.set(0.0, tilt=0.7, aspir=0.12)
    tr.set(0.15, vib=0.0, vibrate=12.0)
    tr.set(0.9, vib=60.0)
    tr.set(0.05, vowel="ae")
    tr.set(0.3, vowel="a")
    tr.set(0.8, vowel="V")
    tr.set(1.08, vowel="@")
    tr.set(0.0, f0=800)
    tr.set(0.05, voice=0.0, breath=0.0)
    tr.set(0.07, voice=1.0, breath=0.08)
    tr.set(0.7, voice=0.85)
    tr.set(1.08, voice=0.0, breath=0.0)
    tr.set(0.05, f0=820)
    tr.set(0.25, f0=900)
    tr.set(1.08, f0=270)
    return 1.14


def blast(tr, rng):
    # "Hmph!": a cross hum, then a huffed puff.
    tr.set(0.0, tilt=1.0, creak=0.15)
    syl(tr, 0.05, 0.17, "m", 250, 300, amp=0.8, att=0.03, rel=0.03)
    tr.set(0.22, creak=0.0)
    syl(tr, 0.25, 0.12, "V", 340, 240, amp=1.0, onset="h", breath=0.3, att=0.008, rel=0.05)
    tr.set(0.37, breath=0.35, vowel="@")
    tr.set(0.5, breath=0.0)
    return 0.52


def groan(tr, rng):
    # "Uuurgh": low, creaky, sinking.
    tr.set(0.0, tilt=1.2, creak=0.35, jitter=1.2)
    tr.set(0.4, creak=0.6)
    tr.set(0.05, vowel="U")
    tr.set(0.35, vowel="V")
    syl(tr, 0.05, 0.52, "U", 270, 170, amp=1.0, breath=0.06, vowel2="@", mid=255, att=0.05, rel=0.15)
    tr.set(0.05, vowel="U")
    return 0.6


def grumble(tr, rng):
    tr.set(0.0, tilt=1.15, creak=0.2, jitter=0.8)
    syl(tr, 0.05, 0.3, "m", 230, 250, amp=0.8, att=0.04, rel=0.06, mid=270)
    babble(tr, rng, 0.43, 1.6, 250, 3.0, ["U", "V", "@", "O", "m"], ["m", "b", "g", None],
           amp=0.85, length=(0.08, 0.16), gap=(0.02, 0.07))
    syl(tr, 1.62, 0.22, "m", 240, 190, amp=0.75, onset="h", att=0.03, rel=0.08)
    return 1.9


def grumble2(tr, rng):
    tr.set(0.0, tilt=1.15, creak=0.15, jitter=0.8)
    # A huffy sigh, then muttering.
    tr.set(0.0, breath=0.0, vowel="@")
    tr.set(0.1, breath=0.5)
    tr.set(0.3, breath=0.0, vowel="U")
    babble(tr, rng, 0.4, 1.45, 265, 3.0, ["U", "V", "@", "o", "e"], ["b", "m", "g", None, "b"],
           amp=0.85, length=(0.07, 0.15), gap=(0.02, 0.06))
    syl(tr, 1.48, 0.2, "V", 260, 200, amp=0.8, onset="m", att=0.02, rel=0.08)
    return 1.73


def giggle(tr, t, count, f0, vowel="i", step=1.2, dur=0.09, gap=0.075, amp=0.9):
    for i in range(count):
        f = f0 * 2 ** (-i * step / 12)
        t = syl(tr, t, dur, vowel, f * 1.05, f * 0.92, amp=amp - i * 0.06, onset="h", breath=0.08,
                att=0.01, rel=0.04, sustain=0.6) + gap
    return t


def hellolaugh1(tr, rng):
    # A bright "hi-ii!" with a glide, then tee-hee-hee.
    tr.set(0.0, tilt=0.85)
    tr.set(0.25, vib=0.0)
    tr.set(0.5, vib=30.0, vibrate=6.5)
    syl(tr, 0.06, 0.5, "a", 520, 620, amp=1.0, onset="h", vowel2="i", mid=780, rel=0.1)
    tr.set(0.6, vib=0.0)
    t = giggle(tr, 0.78, 4, 780)
    return max(1.85, t)


def hellolaugh2(tr, rng):
    # A two-note "hey-ey!" wave, then a chuckle.
    tr.set(0.0, tilt=0.85)
    syl(tr, 0.06, 0.2, "e", 540, 560, amp=0.9, onset="h", rel=0.04)
    syl(tr, 0.3, 0.36, "e", 720, 680, amp=1.0, onset="y", vowel2="i", rel=0.1)
    t = giggle(tr, 0.86, 4, 620, vowel="a", step=1.0, dur=0.1, gap=0.09)
    return max(1.8, t)


def hellolaugh3(tr, rng):
    # A sing-song "hoo-ooo!", then a round ho-ho-ho.
    tr.set(0.0, tilt=0.9)
    tr.set(0.3, vib=0.0, vibrate=6.0)
    tr.set(0.75, vib=40.0)
    syl(tr, 0.06, 0.24, "u", 560, 600, amp=0.9, onset="h", rel=0.04)
    syl(tr, 0.34, 0.5, "o", 760, 700, amp=1.0, onset="w", vowel2="u", mid=800, rel=0.12)
    tr.set(0.9, vib=0.0)
    t = giggle(tr, 1.1, 4, 480, vowel="o", step=1.5, dur=0.13, gap=0.12)
    return max(2.25, t)


def mumble(tr, rng):
    tr.set(0.0, tilt=1.0, jitter=0.6)
    t = babble(tr, rng, 0.07, 1.25, 470, 4.0, ["a", "e", "u", "I", "@", "o", "ae"], ["m", "b", "w", "g", None],
               amp=0.9)
    return t + 0.05


def mumble2(tr, rng):
    tr.set(0.0, tilt=1.0, jitter=0.6)
    syl(tr, 0.07, 0.2, "m", 440, 500, amp=0.7, att=0.03, rel=0.05, mid=520)
    t = babble(tr, rng, 0.33, 1.05, 500, 4.0, ["a", "o", "i", "U", "@", "e"], ["b", "w", "m", "y", None],
               amp=0.9)
    return t + 0.05


def namestobbin(tr, rng):
    # Calling out to a friend: a sing-song "yoo-hoo!", high then a minor third down.
    tr.set(0.0, tilt=0.85)
    syl(tr, 0.06, 0.26, "u", 700, 720, amp=1.0, onset="y", rel=0.05)
    tr.set(0.45, vib=0.0)
    tr.set(0.75, vib=30.0, vibrate=6.0)
    syl(tr, 0.42, 0.38, "u", 600, 580, amp=1.0, onset="h", breath=0.03, vowel2="o", rel=0.12)
    return 0.86


def wumpet(tr, rng):
    # "Whoa-oa-oa!": losing it on the way down.
    tr.set(0.0, tilt=0.85)
    tr.set(0.08, vib=0.0, vibrate=7.5)
    tr.set(0.3, vib=160.0)
    tr.set(0.06, vowel="u")
    tr.set(0.16, vowel="O")
    tr.set(0.45, vowel="a")
    tr.set(0.7, vowel="o")
    syl(tr, 0.04, 0.66, "O", 720, 380, amp=1.0, onset="w", breath=0.04, vowel2="o", mid=640, rel=0.15)
    tr.set(0.04, vowel="u")
    return 0.74


def cheer(tr, rng):
    # "Wa-hoo!": the cheer under the new-best fanfare.
    tr.set(0.0, tilt=0.8)
    syl(tr, 0.04, 0.14, "a", 560, 620, amp=0.9, onset="w", rel=0.03)
    tr.set(0.3, vib=0.0)
    tr.set(0.55, vib=40.0, vibrate=7.0)
    syl(tr, 0.24, 0.42, "u", 820, 760, amp=1.0, onset="h", vowel2="o", mid=900, rel=0.12)
    return 0.72


CLIPS = {
    "gasp1": gasp1, "gasp2": gasp2, "gasp3": gasp3, "laugh": laugh, "wow": wow, "oh": oh,
    "go-on.": go_on, "death1": death1, "death2": death2, "blast": blast, "groan": groan,
    "grumble": grumble, "grumble2": grumble2, "hellolaugh1": hellolaugh1,
    "hellolaugh2": hellolaugh2, "hellolaugh3": hellolaugh3, "mumble": mumble,
    "mumble2": mumble2, "namestobbin": namestobbin, "wumpet": wumpet, "cheer": cheer,
}
RATES = {"cheer": 44100}


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out_dir = argv[1]
    names = argv[2:] or list(CLIPS)
    for name in names:
        recipe = CLIPS.get(name)
        if recipe is None:
            print(f"voices: no clip named '{name}'", file=sys.stderr)
            return 2
        seed = sum(ord(ch) * (i + 1) for i, ch in enumerate(name))
        tr = Track()
        dur = recipe(tr, random.Random(seed))
        rate = RATES.get(name, VOICE_RATE)
        write_wav(os.path.join(out_dir, name + ".wav"), render(tr, dur, rate, SIZE, seed), rate)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
