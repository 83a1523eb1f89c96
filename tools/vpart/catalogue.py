"""The library text: compact JSON with the keys in the app's order and every number a float where the
app stores a float (128.0, 1.5)."""
import json

from .photos import PHOTOS

CLIP_SECONDS = 1.5


def photo_record(photo_id, clips, category=0, made_by_user=False, age=0, length=CLIP_SECONDS):
    return {
        "PhotoID": photo_id,
        "PhotoCategory": int(category),
        "MadebyUser": bool(made_by_user),
        "PhotoAge": int(age),
        "AudioInfos": [
            {"AudioID": aid, "AudioLenght": float(length), "AudioPosition": {"x": float(x), "y": float(y)}}
            for aid, x, y in clips
        ],
    }


def builtin_library():
    return {"PhotoIDs": [photo_record(pid, clips) for pid, clips in PHOTOS]}


def to_text(library):
    return json.dumps(library, separators=(",", ":"), ensure_ascii=False)
