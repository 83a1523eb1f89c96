"""Writing sound: 16-bit PCM WAV through the wave module, Ogg Vorbis through sox in repeatable mode."""
import os
import subprocess
import tempfile
import wave

import numpy as np


def to_pcm16(x):
    return (np.clip(x, -1.0, 1.0) * 32767.0).round().astype("<i2").tobytes()


def write_wav(path, x, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(to_pcm16(x))


def write_ogg(path, x, rate=44100, quality=4):
    """Vorbis via sox; -R fixes the stream serial number so the bytes repeat run to run."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        write_wav(src, x, rate)
        subprocess.run(["sox", "-R", "-D", src, "--comment", "", "-C", str(quality), path], check=True)
