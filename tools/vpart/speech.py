"""Spoken words and tutorial lines of the built-in assets, in the app's one voice (vpart.voice).

ITEMS is the list of every line the app speaks from its built-in assets: another line (a new tutorial
step) is voiced the same way by adding it here."""
import os

import numpy as np

from . import voice
from .audio import write_ogg, write_wav

SPEEDS = (0, 1, 2, 3)  # tried in order: a slower pace first, faster ones only if a word runs too long
STRETCHES = (1.12, 1.0, 0.9, 0.8)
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


def synth(text, rate, speed):
    """The app's one voice (festival, HTS); `speed` steps up the pace when a word runs too long."""
    return voice.say(text, rate, stretch=STRETCHES[SPEEDS.index(speed)])


trim, normalise, fade = voice.trim, voice.normalise, voice.fade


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
        x = fade(normalise(trim(synth(text, rate, SPEEDS[1]), rate)), rate)
        x = np.concatenate([np.zeros(int(0.05 * rate)), x, np.zeros(int(0.1 * rate))])
        write_ogg(os.path.join(assets, folder, name + ".ogg"), x, rate)
    return name
