"""Music and sound effects synthesised with numpy: mallets, bells, soft pads and filtered noise.

The background tune is rendered on a circular buffer (notes and reverb tails wrap around to the
start), so it loops without a seam.
"""
import os

import numpy as np

from .audio import write_ogg

SR = 44100
TAU = 2 * np.pi


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def m(name):
    """'C5', 'F#4', 'Bb3' -> midi number."""
    n = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n, rest = n + 1, rest[1:]
    elif rest.startswith("b"):
        n, rest = n - 1, rest[1:]
    return 12 * (int(rest) + 1) + n


def t_axis(seconds):
    return np.arange(int(round(seconds * SR))) / SR


# ---------------------------------------------------------------- instruments
def marimba(f, dur=None, vel=1.0):
    """Struck bar: fundamental, the bar's 4x and 10x partials, and a soft mallet thump."""
    decay = float(np.clip(0.9 * (440.0 / f) ** 0.5, 0.25, 1.4))
    t = t_axis(dur or decay * 4)
    x = np.sin(TAU * f * t) * np.exp(-t / decay)
    x += 0.22 * np.sin(TAU * f * 3.93 * t) * np.exp(-t / (decay * 0.18))
    x += 0.05 * np.sin(TAU * f * 9.9 * t) * np.exp(-t / (decay * 0.06))
    x += 0.12 * np.sin(TAU * f * 0.5 * t + 0.3) * np.exp(-t / 0.03)  # wooden knock
    att = np.minimum(1.0, t / 0.0015)
    return vel * x * att


def bell(f, dur=None, vel=1.0, bright=1.0):
    """Glockenspiel-like bell: inharmonic partials with short bright ones."""
    decay = float(np.clip(1.2 * (880.0 / f) ** 0.4, 0.35, 2.0))
    t = t_axis(dur or decay * 3.5)
    x = np.sin(TAU * f * t) * np.exp(-t / decay)
    x += 0.35 * bright * np.sin(TAU * f * 2.76 * t) * np.exp(-t / (decay * 0.35))
    x += 0.14 * bright * np.sin(TAU * f * 5.40 * t) * np.exp(-t / (decay * 0.15))
    x += 0.06 * bright * np.sin(TAU * f * 8.93 * t) * np.exp(-t / (decay * 0.07))
    return vel * x * np.minimum(1.0, t / 0.001)


def epiano(f, dur, vel=1.0):
    """Soft electric-piano chord tone: two-operator FM whose brightness fades quickly."""
    t = t_axis(dur + 1.2)
    idx = 1.2 * np.exp(-t / 0.25) + 0.15
    x = np.sin(TAU * f * t + idx * np.sin(TAU * f * t))
    env = np.exp(-t / 1.6) * np.minimum(1.0, t / 0.004)
    rel = np.clip((dur + 0.25 - t) / 0.25, 0.0, 1.0)
    return vel * x * env * rel


def pad(f, dur, vel=1.0):
    """Warm sustained tone: detuned sines with a slow swell."""
    t = t_axis(dur + 0.6)
    x = sum(np.sin(TAU * f * d * t + ph) for d, ph in ((1.0, 0.0), (1.003, 1.1), (0.997, 2.3)))
    x += 0.25 * np.sin(TAU * f * 2.0 * t + 0.7)
    att = np.minimum(1.0, t / 0.35)
    rel = np.clip((dur + 0.6 - t) / 0.6, 0.0, 1.0)
    return vel * x / 3.2 * att * rel


def pluck_bass(f, dur, vel=1.0):
    t = t_axis(dur + 0.2)
    x = np.sin(TAU * f * t) + 0.3 * np.sin(TAU * 2 * f * t) * np.exp(-t / 0.15)
    env = np.exp(-t / 0.9) * np.minimum(1.0, t / 0.004) * np.clip((dur + 0.2 - t) / 0.2, 0.0, 1.0)
    return vel * x * env


def brass(f, dur, vel=1.0):
    """A soft, round horn: harmonics that open up after the attack, gently rolled off."""
    t = t_axis(dur + 0.25)
    bright = 1 - np.exp(-t / 0.05)
    x = np.zeros_like(t)
    for n in range(1, 9):
        a = (1.0 / n ** 1.4) * (bright ** (n * 0.5))
        x += a * np.sin(TAU * f * n * t * (1 + 0.0015 * np.sin(TAU * 5.5 * t)))
    env = np.minimum(1.0, t / 0.03) * np.clip((dur + 0.25 - t) / 0.25, 0.0, 1.0) * (0.85 + 0.15 * np.exp(-t / 0.2))
    return vel * x * env * 0.6


def noise(seconds, seed):
    return np.random.default_rng(seed).standard_normal(int(round(seconds * SR)))


def band(x, lo, hi):
    """Zero-phase band-pass with soft edges, done in the frequency domain."""
    n = len(x)
    spec = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1 / SR)
    gain = 1 / (1 + (lo / np.maximum(f, 1)) ** 4) if lo else np.ones_like(f)
    if hi:
        gain = gain / (1 + (f / hi) ** 4)
    return np.fft.irfft(spec * gain, n)


def env_adsr(n, a, d, s, r, total):
    t = np.arange(n) / SR
    e = np.where(t < a, t / max(a, 1e-6), 1 - (1 - s) * np.clip((t - a) / max(d, 1e-6), 0, 1))
    return e * np.clip((total - t) / max(r, 1e-6), 0, 1)


# ---------------------------------------------------------------- mixing
class Track:
    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * SR))
        self.buf = np.zeros(self.n)
        self.loop = loop

    def add(self, at, x, gain=1.0):
        # every note ends with a short ramp, so a decay cut off at its end cannot click
        k = min(len(x), int(0.02 * SR))
        x = x.copy()
        x[len(x) - k:] *= np.linspace(1.0, 0.0, k)
        i = int(round(at * SR))
        if self.loop:
            x = x * gain
            pos = i % self.n
            while len(x):
                take = min(len(x), self.n - pos)
                self.buf[pos:pos + take] += x[:take]
                x = x[take:]
                pos = 0
        else:
            end = min(self.n, i + len(x))
            if end > i:
                self.buf[i:end] += x[: end - i] * gain


def reverb_ir(seconds=1.6, seed=9, tone=5000.0):
    t = t_axis(seconds)
    ir = noise(seconds, seed) * np.exp(-t / (seconds / 5.5))
    ir = band(ir, 200, tone)
    ir[: int(0.012 * SR)] *= np.linspace(0, 1, int(0.012 * SR))
    return ir / np.sqrt(np.sum(ir ** 2))


def reverb(x, wet=0.18, seconds=1.6, circular=False, seed=9):
    ir = reverb_ir(seconds, seed)
    if circular:
        n = len(x)
        pad = np.zeros(n)
        pad[: min(n, len(ir))] = ir[:n]
        y = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(pad), n)
    else:
        n = len(x) + len(ir)
        size = 1 << (n - 1).bit_length()
        y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[: len(x)]
    return x + wet * y


def finish(x, rms_db=-16.0, peak_db=-1.0, fade_in=0.003, fade_out=0.05, loop=False):
    """Normalise (by loudness, capped by peak) and add short fades, except for loops."""
    x = x - np.mean(x) if loop else x
    rms = np.sqrt(np.mean(x ** 2)) or 1e-9
    g = 10 ** (rms_db / 20) / rms
    peak = np.max(np.abs(x)) * g
    if peak > 10 ** (peak_db / 20):
        g *= 10 ** (peak_db / 20) / peak
    x = x * g
    # a gentle soft clip just in case
    x = np.tanh(x * 1.05) / np.tanh(1.05)
    if not loop:
        a, b = int(fade_in * SR), int(fade_out * SR)
        x[:a] *= np.linspace(0, 1, a)
        x[len(x) - b:] *= np.linspace(1, 0, b) ** 2
    return x


def trim_tail(x, floor_db=-60):
    on = np.nonzero(np.abs(x) > np.max(np.abs(x)) * 10 ** (floor_db / 20))[0]
    return x[: on[-1] + 1] if len(on) else x


# ---------------------------------------------------------------- the background tune
BPM = 100
BEAT = 60.0 / BPM
BARS = 16

CHORDS = ["C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G"]
CHORD_NOTES = {"C": ["C4", "E4", "G4"], "Am": ["A3", "C4", "E4"], "F": ["F3", "A3", "C4"], "G": ["G3", "B3", "D4"],
               "Em": ["E3", "G3", "B3"]}
BASS = {"C": "C3", "Am": "A2", "F": "F2", "G": "G2", "Em": "E2"}
FIFTH = {"C": "G2", "Am": "E2", "F": "C3", "G": "D3", "Em": "B2"}

# (note or None for a rest, beats), bar by bar; every bar sums to four beats
MELODY = [
    [("E5", 1), ("G5", 1), ("A5", .5), ("G5", .5), ("E5", 1)],
    [("C5", 1), ("E5", 1), ("A5", 2)],
    [("F5", 1), ("A5", 1), ("G5", .5), ("F5", .5), ("E5", 1)],
    [("D5", 1), ("E5", .5), ("D5", .5), ("B4", 2)],
    [("E5", 1), ("G5", 1), ("A5", .5), ("G5", .5), ("E5", 1)],
    [("C6", 1), ("B5", .5), ("A5", .5), ("E5", 2)],
    [("F5", .5), ("G5", .5), ("A5", 1), ("C6", 1), ("A5", 1)],
    [("G5", 2), ("D5", 1), (None, 1)],
    [("A5", 1.5), ("G5", .5), ("F5", 1), ("A5", 1)],
    [("G5", 1.5), ("F5", .5), ("E5", 1), ("D5", 1)],
    [("E5", 1), ("G5", 1), ("B5", 1), ("G5", 1)],
    [("A5", 3), (None, 1)],
    [("F5", 1), ("A5", 1), ("C6", 1), ("A5", 1)],
    [("G5", 1), ("B5", 1), ("D6", 1), ("B5", 1)],
    [("C6", 2), ("G5", 1), ("E5", 1)],
    [("D5", 1), ("E5", 1), ("G5", 2)],
]


def background_music():
    total = BARS * 4 * BEAT
    tr = Track(total, loop=True)
    for bar, chord in enumerate(CHORDS):
        t0 = bar * 4 * BEAT
        for k, nn in enumerate(CHORD_NOTES[chord]):
            tr.add(t0, pad(hz(m(nn)), 4 * BEAT - 0.1), 0.07)
            for beat in (0, 2):
                tr.add(t0 + beat * BEAT + 0.012 * k, epiano(hz(m(nn)), 1.6 * BEAT), 0.07)
        tr.add(t0, pluck_bass(hz(m(BASS[chord])), 1.8 * BEAT), 0.30)
        tr.add(t0 + 2 * BEAT, pluck_bass(hz(m(FIFTH[chord])), 1.6 * BEAT), 0.24)
        # a music-box arpeggio in the second half for some lift
        if bar >= 8:
            arp = CHORD_NOTES[chord] + [CHORD_NOTES[chord][1]]
            for i in range(8):
                nn = m(arp[i % 4]) + 24
                tr.add(t0 + i * BEAT / 2 + BEAT / 4, bell(hz(nn), vel=1.0, bright=0.5), 0.035)
        # soft shaker on the off-beats
        for i in range(4):
            sh = band(noise(0.07, 100 + bar * 4 + i), 5000, 11000) * np.exp(-t_axis(0.07) / 0.02)
            tr.add(t0 + i * BEAT + BEAT / 2, sh, 0.012)
        t = t0
        for nn, beats in MELODY[bar]:
            if nn:
                tr.add(t, marimba(hz(m(nn))), 0.46)
            t += beats * BEAT
    x = reverb(tr.buf, wet=0.22, seconds=1.8, circular=True)
    return finish(x, rms_db=-23.0, peak_db=-5.0, loop=True)


# ---------------------------------------------------------------- jingles
def intro_music():
    tr = Track(3.6)
    s16 = 0.09
    for i, nn in enumerate(["C5", "E5", "G5", "C6"]):
        tr.add(i * s16, marimba(hz(m(nn))), 0.5)
        tr.add(i * s16, bell(hz(m(nn) + 12), bright=0.6), 0.12)
    t = 0.42
    for nn in ["C4", "E4", "G4"]:
        tr.add(t, epiano(hz(m(nn)), 0.8), 0.12)
    tr.add(t, pluck_bass(hz(m("C3")), 0.6), 0.4)
    mel = [("E6", .18), ("D6", .18), ("C6", .18), ("G5", .18), ("A5", .18), ("B5", .18), ("C6", 1.0)]
    for nn, d in mel:
        tr.add(t, marimba(hz(m(nn))), 0.42)
        t += d
    # the last chord: C major with a sparkle run on top
    t_end = 0.42 + sum(d for _, d in mel[:-1])
    for nn in ["C4", "E4", "G4", "C5"]:
        tr.add(t_end, pad(hz(m(nn)), 1.6), 0.12)
        tr.add(t_end, epiano(hz(m(nn)), 1.4), 0.10)
    tr.add(t_end, pluck_bass(hz(m("C3")), 1.4), 0.4)
    for i, nn in enumerate(["G6", "C7", "E7", "G7", "C8"]):
        tr.add(t_end + 0.12 + i * 0.06, bell(hz(m(nn))), 0.07)
    x = reverb(tr.buf, wet=0.2)
    return finish(x, rms_db=-16, fade_out=0.4)


def intro_cheer():
    tr = Track(2.6)
    trip = 0.11
    for i, nn in enumerate(["G4", "G4", "G4"]):
        tr.add(i * trip, brass(hz(m(nn)), 0.08), 0.35)
    tr.add(3 * trip, brass(hz(m("C5")), 0.22), 0.38)
    tr.add(3 * trip + 0.26, brass(hz(m("E5")), 0.14), 0.36)
    t = 3 * trip + 0.44
    for nn in ["C4", "E4", "G4", "C5"]:
        tr.add(t, brass(hz(m(nn)), 1.1), 0.26)
    tr.add(t, pluck_bass(hz(m("C3")), 1.2), 0.35)
    rng = np.random.default_rng(21)
    pent = ["C7", "D7", "E7", "G7", "A7", "C8"]
    for i in range(14):
        nn = pent[int(rng.integers(0, len(pent)))]
        tr.add(t + 0.05 + i * 0.075, bell(hz(m(nn)), bright=0.7), 0.05 * (1 - i / 18))
    shimmer = band(noise(1.2, 22), 7000, 14000) * np.exp(-t_axis(1.2) / 0.35)
    tr.add(t, shimmer, 0.01)
    x = reverb(tr.buf, wet=0.22)
    return finish(x, rms_db=-16, fade_out=0.35)


# ---------------------------------------------------------------- button sounds
def pop(f0=520, f1=260, dur=0.06):
    t = t_axis(dur)
    f = f1 + (f0 - f1) * np.exp(-t / (dur / 3))
    ph = TAU * np.cumsum(f) / SR
    return np.sin(ph) * np.exp(-t / (dur / 3.5)) * np.minimum(1, t / 0.0015)


def category_button():
    tr = Track(0.55)
    tr.add(0, pop(700, 300, 0.05), 0.6)
    tr.add(0.02, bell(hz(m("E6")), bright=0.5), 0.5)
    tr.add(0.02, bell(hz(m("B6")), bright=0.3), 0.18)
    return finish(reverb(tr.buf, wet=0.12), rms_db=-18, fade_out=0.08)


def classic_button():
    t = t_axis(0.07)
    click = band(noise(0.07, 31), 1200, 6000) * np.exp(-t / 0.004)
    tick = np.sin(TAU * 1800 * t) * np.exp(-t / 0.012)
    x = 0.6 * click / np.max(np.abs(click)) + 0.5 * tick
    return finish(x, rms_db=-20, fade_in=0.0005, fade_out=0.02)


def play_button():
    tr = Track(0.8)
    t = t_axis(0.32)
    f = 220 * (4.0 ** (t / 0.32)) * (1 + 0.03 * np.sin(TAU * 18 * t))
    boing = np.sin(TAU * np.cumsum(f) / SR) * np.exp(-t / 0.2) * np.minimum(1, t / 0.003)
    tr.add(0, boing, 0.4)
    for i, nn in enumerate(["C6", "E6", "G6", "C7"]):
        tr.add(0.14 + i * 0.055, bell(hz(m(nn)), bright=0.6), 0.22)
    return finish(reverb(tr.buf, wet=0.15), rms_db=-17, fade_out=0.12)


def shutter_button():
    tr = Track(0.3)
    for at, seed, lo, hi, g in ((0.0, 41, 1500, 7000, 0.8), (0.075, 42, 900, 5000, 1.0)):
        t = t_axis(0.05)
        c = band(noise(0.05, seed), lo, hi) * np.exp(-t / 0.008)
        tr.add(at, c / np.max(np.abs(c)), g)
    t = t_axis(0.08)
    tr.add(0.005, np.sin(TAU * 140 * t) * np.exp(-t / 0.02), 0.3)
    return finish(reverb(tr.buf, wet=0.06, seconds=0.4), rms_db=-17, fade_out=0.05)


def slide_button():
    dur = 0.42
    t = t_axis(dur)
    x = np.zeros_like(t)
    # bands that rise then fall one after another sound like a soft swipe of air
    for i, (lo, hi) in enumerate([(300, 900), (600, 1600), (1000, 2600), (1600, 4000)]):
        centre = 0.12 + i * 0.04
        e = np.exp(-((t - centre) / 0.09) ** 2)
        x += band(noise(dur, 50 + i), lo, hi) * e * (1.0 - 0.15 * i)
    return finish(x, rms_db=-22, fade_in=0.02, fade_out=0.08)


def blop():
    dur = 0.16
    t = t_axis(dur)
    f = 240 + 620 * (1 - np.exp(-t / 0.03))
    x = np.sin(TAU * np.cumsum(f) / SR) * np.exp(-t / 0.04) * np.minimum(1, t / 0.002)
    x += 0.15 * np.sin(TAU * np.cumsum(2 * f) / SR) * np.exp(-t / 0.02)
    return finish(x, rms_db=-17, fade_out=0.03)


def candy_crush():
    tr = Track(0.75)
    tr.add(0, pop(900, 350, 0.05), 0.55)
    t = t_axis(0.3)
    fizz = band(noise(0.3, 61), 4000, 12000) * np.exp(-t / 0.08)
    tr.add(0.005, fizz / np.max(np.abs(fizz)), 0.12)
    for i, nn in enumerate(["G6", "C7", "E7", "G7"]):
        tr.add(0.04 + i * 0.05, bell(hz(m(nn)), bright=0.8), 0.2)
    return finish(reverb(tr.buf, wet=0.15, seconds=0.8), rms_db=-17, fade_out=0.1)


SOUNDS = {
    "BacgroundMusic": (background_music, 3),
    "IntroMusic": (intro_music, 4),
    "IntroCheer": (intro_cheer, 4),
    "CategoryButton": (category_button, 4),
    "ClassicButton": (classic_button, 4),
    "PlayButton": (play_button, 4),
    "ShutterButton": (shutter_button, 4),
    "SlideButton": (slide_button, 4),
    "Blop": (blop, 4),
    "Candy_Crush": (candy_crush, 4),
}


def make(name, assets):
    fn, quality = SOUNDS[name]
    write_ogg(os.path.join(assets, "Audio", name + ".ogg"), fn(), SR, quality)
    return name
