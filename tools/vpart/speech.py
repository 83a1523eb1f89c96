"""Spoken words and tutorial lines, synthesised with espeak-ng and cleaned up with sox and numpy."""
import os
import subprocess
import tempfile
import wave

import numpy as np

from .audio import write_ogg, write_wav

VOICE = "en-us+f4"     # a female variant of espeak-ng's American English voice
PITCH = 62
SPEEDS = (125, 140, 155, 170)  # words per minute; faster ones are tried only if a word runs too long
CLIP_SECONDS = 1.5
CLIP_RATE = 22050

# (folder, file id, spoken text). The mascot's name is spelled for the synthesiser.
ITEMS = [
    ("Sounds", "Brother_EN", "Brother"), ("Sounds", "Mother_EN", "Mother"), ("Sounds", "Carl_EN", "Carl"),
    ("Sounds", "Lisa_EN", "Lisa"), ("Sounds", "Bird_EN", "Bird"), ("Sounds", "Cat_EN", "Cat"),
    ("Sounds", "Blocks_EN", "Blocks"), ("Sounds", "Baloon_EN", "Balloon"), ("Sounds", "Ball_EN", "Ball"),
    ("Sounds", "Apple_EN", "Apple"), ("Sounds", "Strawberry_EN", "Strawberry"), ("Sounds", "Grapes_EN", "Grapes"),
    ("Audio", "Tut_Mother", "This is mother!"), ("Audio", "Tut_Brother", "This is my brother!"),
    ("Audio", "Tut_Berry", "A yummy strawberry!"), ("Audio", "Tut_Nupi", "Hi, I'm Noopy! Tap the shining spots!"),
]


def _read_wav(path):
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
        if w.getnchannels() > 1:
            data = data.reshape(-1, w.getnchannels()).mean(axis=1)
    return data, rate


def synth(text, rate, speed):
    """espeak-ng, then a gentle band limit and a touch of room so the voice sounds softer."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        soft = os.path.join(tmp, "soft.wav")
        subprocess.run(["espeak-ng", "-v", VOICE, "-s", str(speed), "-p", str(PITCH), "-w", raw, text],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["sox", "-R", "-D", raw, "-r", str(rate), "-b", "16", "-c", "1", soft,
                        "highpass", "110", "lowpass", "6800", "pad", "0", "0.3",
                        "reverb", "12", "60", "25", "0", "0", "-8",
                        "rate", "-v", str(rate)], check=True)
        return _read_wav(soft)[0]


def trim(x, rate, floor_db=-38.0):
    env = np.abs(x)
    k = max(1, int(rate * 0.01))
    env = np.convolve(env, np.ones(k) / k, mode="same")
    on = np.nonzero(env > env.max() * 10 ** (floor_db / 20))[0]
    if len(on) == 0:
        return x
    a = max(0, on[0] - int(0.015 * rate))
    b = min(len(x), on[-1] + int(0.06 * rate))
    return x[a:b]


def normalise(x, target_rms_db=-17.0, peak_db=-1.0):
    rms = np.sqrt(np.mean(x ** 2)) or 1e-9
    gain = 10 ** (target_rms_db / 20) / rms
    peak = np.max(np.abs(x)) * gain
    limit = 10 ** (peak_db / 20)
    if peak > limit:
        gain *= limit / peak
    return x * gain


def fade(x, rate, fade_in=0.008, fade_out=0.06):
    x = x.copy()
    n_in, n_out = min(len(x), int(rate * fade_in)), min(len(x), int(rate * fade_out))
    x[:n_in] *= np.linspace(0, 1, n_in)
    x[len(x) - n_out:] *= np.linspace(1, 0, n_out) ** 2
    return x


def make(item, assets):
    folder, name, text = item
    if folder == "Sounds":
        lead = int(0.03 * CLIP_RATE)
        total = int(round(CLIP_SECONDS * CLIP_RATE))
        for speed in SPEEDS:
            x = trim(synth(text, CLIP_RATE, speed), CLIP_RATE)
            if lead + len(x) <= total - int(0.08 * CLIP_RATE):
                break
        x = fade(normalise(x), CLIP_RATE)[: total - lead]
        out = np.zeros(total)
        out[lead:lead + len(x)] = x
        write_wav(os.path.join(assets, folder, name + ".wav"), out, CLIP_RATE)
    else:
        rate = 44100
        x = fade(normalise(trim(synth(text, rate, SPEEDS[0] + 8), rate)), rate)
        x = np.concatenate([np.zeros(int(0.05 * rate)), x, np.zeros(int(0.1 * rate))])
        write_ogg(os.path.join(assets, folder, name + ".ogg"), x, rate)
    return name
