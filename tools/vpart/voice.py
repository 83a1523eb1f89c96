"""The app's one voice: festival with the HTS voice cmu_us_slt_arctic_hts (a clear, friendly American
English female voice), resampled and cleaned up with sox and numpy. Every spoken clip of the app, built-in
and sample alike, goes through `say`."""
import os
import subprocess
import tempfile
import wave

import numpy as np

VOICE = "(voice_cmu_us_slt_arctic_hts)"
# Slightly slower than the voice's own pace, so a young child hears every sound of the word.
STRETCH = "(Parameter.set 'Duration_Stretch 1.12)"


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
        if w.getnchannels() > 1:
            data = data.reshape(-1, w.getnchannels()).mean(axis=1)
    return data, rate


def say(text, rate, stretch=1.12):
    """The spoken text as mono float samples at `rate`, band-limited and with a touch of room."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "say.txt")
        raw = os.path.join(tmp, "raw.wav")
        soft = os.path.join(tmp, "soft.wav")
        with open(src, "w", encoding="utf-8") as f:
            f.write(text + "\n")
        subprocess.run(["text2wave", "-eval", VOICE, "-eval", "(Parameter.set 'Duration_Stretch %.2f)" % stretch,
                        src, "-o", raw], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["sox", "-R", "-D", "-v", "0.8", raw, "-r", str(rate), "-b", "16", "-c", "1", soft,
                        "highpass", "70", "lowpass", "7600", "pad", "0", "0.2",
                        "reverb", "8", "50", "20", "0", "0", "-10", "rate", "-v", str(rate)], check=True)
        return read_wav(soft)[0]


def load_sound(path, rate):
    """Any sound sox reads (the stamps' Ogg Vorbis calls), as mono float samples at `rate`."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.wav")
        subprocess.run(["sox", "-R", "-D", "-v", "0.7", path, "-r", str(rate), "-b", "16", "-c", "1", out, "rate", "-v", str(rate)],
                       check=True)
        return read_wav(out)[0]


def trim(x, rate, floor_db=-38.0):
    env = np.abs(x)
    k = max(1, int(rate * 0.01))
    env = np.convolve(env, np.ones(k) / k, mode="same")
    if env.max() <= 0:
        return x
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
    if n_in:
        x[:n_in] *= np.linspace(0, 1, n_in)
    if n_out:
        x[len(x) - n_out:] *= np.linspace(1, 0, n_out) ** 2
    return x


def word(text, rate):
    """One clean spoken word or short line: trimmed, levelled, with soft edges."""
    return fade(normalise(trim(say(text, rate), rate)), rate)
