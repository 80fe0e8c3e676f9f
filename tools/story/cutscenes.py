#!/usr/bin/env python3
"""Writes the story's cutscenes: one timeline per cutscene in content/timelines/,
their set pieces (cast, props, cameras, the point everyone looks at) under the
gameplay scene's /Cutscenes object, the timeline player's bindings under
/Timelines, and the spoken lines in content/audio/voices/ (espeak-ng and oggenc,
fixed voices and stream serial, so a rerun gives the same files).

Each cutscene is written as beats in order: a line spoken by one of the cast,
a walk, a clip, a camera. Times follow from the recorded lines' lengths, so a
changed line moves what comes after it. Run from anywhere:

    python3 tools/story/cutscenes.py           # timelines, set pieces and voices
    python3 tools/story/cutscenes.py --no-voices   # keep the recorded voices
"""

import json
import math
import os
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
SCENE = os.path.join(CONTENT, "scenes", "GamePlay.scene.json")
VOICES = os.path.join(CONTENT, "audio", "voices")

# Who speaks how: display name, model, espeak voice and pitch, head height.
CAST = {
    "mother": ("Mom", "mother", "en-us+f3", 50, 1.55),
    "son": ("Sam", "son", "en-us+m3", 75, 1.25),
    "daughter": ("Lily", "daughter", "en-us+f4", 90, 1.15),
    "dealer": ("Mr. Keys", "property_dealer", "en-us+m1", 40, 1.65),
    "ex": ("Dad", "ex_husband", "en-us+m2", 35, 1.7),
    "teacher": ("Mrs. Green", "teacher", "en-gb+f2", 55, 1.55),
    "principal": ("Mr. Hill", "principal", "en-gb+m1", 30, 1.65),
    "waiter": ("Leo", "waiter", "en-us+m4", 60, 1.65),
    "girl": ("Maya", "student_girl_tall", "en-us+f1", 80, 1.35),
    "dog": ("Biscuit", "dog", None, 0, 0.5),
}
WALK = {"adult": 1.35, "child": 1.1, "dog": 1.2}
RUN = {"adult": 3.2, "child": 2.8, "dog": 3.5}
CHILDREN = {"son", "daughter", "girl"}


def yaw(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 1)


def r(v):
    return [round(x, 2) for x in v]


class Actor:
    def __init__(self, cs, key, role, pos, facing, name=None):
        self.cs, self.key, self.role = cs, key, role
        self.name = name or role.capitalize()
        self.pos = list(pos)
        self.rot = facing
        self.start = (list(pos), facing)
        self.moves = []
        self.clips = [(0.0, "Sit" if role == "dog" else "Idle")]

    @property
    def kind(self):
        return "dog" if self.role == "dog" else ("child" if self.role in CHILDREN else "adult")

    def head(self):
        return [self.pos[0], self.pos[1] + CAST[self.role][4], self.pos[2]]


class Cutscene:
    """A cutscene under construction: set pieces and a clock that beats move on."""

    def __init__(self, name, skip=True, lead=0.4):
        self.name = name
        self.skip = skip
        self.t = lead
        self.actors = {}
        self.props = []
        self.cameras = []  # (name, position, look-at actor key or point, cut, fov)
        self.shots = []  # (time, camera index)
        self.lines = []  # (start, duration, speaker, text, voice file)
        self.sounds = []  # (time, clip)
        self.attention = []  # (time, position)
        self.on_end = []  # event calls that hand the level on when the cutscene ends
        self.on_start = []
        self.player_after = True  # the player is shown again at the end (a dialogue may show her later)

    # ---- set pieces ----
    def actor(self, key, role, pos, facing, name=None):
        a = Actor(self, key, role, pos, facing, name)
        self.actors[key] = a
        return a

    def prop(self, name, model, pos, rot=0, follow=None, offset=(0, 0, 0)):
        p = {"name": name, "model": model, "pos": list(pos), "rot": rot, "moves": [], "follow": follow,
             "offset": offset}
        self.props.append(p)
        return p

    def camera(self, name, pos, look, cut=True, fov=None):
        self.cameras.append((name, pos, look, cut, fov))

    # ---- beats ----
    def shot(self, name, at=None):
        index = [c[0] for c in self.cameras].index(name)
        self.shots.append((self.t if at is None else at, index))

    def wait(self, seconds):
        self.t += seconds

    def play(self, key, clip, at=None):
        self.actors[key].clips.append((self.t if at is None else at, clip))

    def face(self, key, target, at=None, seconds=0.5):
        a = self.actors[key]
        other = self.actors[target].pos if isinstance(target, str) else target
        self._move(a, a.pos, yaw(a.pos, other), self.t if at is None else at, seconds)

    def _move(self, a, to, rot, start, seconds):
        a.moves.append((start, seconds, (list(a.pos), a.rot), (list(to), rot)))
        a.pos, a.rot = list(to), rot
        for p in self.props:
            if p["follow"] == a.key:
                p["moves"].append((start, seconds, to, rot))

    def walk(self, key, to, run=False, at=None, wait=False, then="Idle"):
        a = self.actors[key]
        start = self.t if at is None else at
        dist = math.dist((a.pos[0], a.pos[2]), (to[0], to[2]))
        seconds = round(max(0.6, dist / (RUN if run else WALK)[a.kind]), 2)
        heading = yaw(a.pos, to)
        a.clips.append((start, "Run" if run else "Walk"))
        self._move(a, to, heading, start, seconds)
        if then:
            a.clips.append((start + seconds, then))
        if wait:
            self.t = start + seconds
        return seconds

    def say(self, key, text, clip="Talk", after="Idle", gap=0.35):
        a = self.actors[key]
        speaker = CAST[a.role][0]
        slug = f"{self.name}_{len(self.lines) + 1:02d}"
        seconds = voice_length(slug, a.role, text)
        duration = round(max(2.0, seconds + 0.5), 2)
        listeners = [o for o in self.actors.values() if o is not a and o.role != "dog"]
        centre = a.pos
        if listeners:
            centre = [sum(o.pos[i] for o in listeners) / len(listeners) for i in range(3)]
        d = [centre[0] - a.pos[0], 0, centre[2] - a.pos[2]]
        n = math.hypot(d[0], d[2]) or 1
        head = a.head()
        self.attention.append((self.t, [head[0] + d[0] / n * 0.4, head[1], head[2] + d[2] / n * 0.4]))
        self.lines.append((round(self.t, 2), duration, f"{speaker}: {text}", slug))
        if clip:
            a.clips.append((self.t, clip))
            if after:
                a.clips.append((self.t + duration - 0.3, after))
        self.t = round(self.t + duration + gap, 2)

    def sound(self, clip, at=None):
        self.sounds.append((self.t if at is None else at, clip))


# ---------------------------------------------------------------------------
# Voices

RECORD = "--no-voices" not in sys.argv


def voice_length(slug, role, text):
    path = os.path.join(VOICES, f"line_{slug.lower()}.ogg")
    wav_path = os.path.join(TMP, slug + ".wav")
    _, _, voice, pitch, _ = CAST[role]
    subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", "150", "-w", wav_path, text], check=True)
    with wave.open(wav_path) as w:
        seconds = w.getnframes() / w.getframerate()
    if RECORD:
        subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", "7", "-o", path, wav_path], check=True)
    return seconds


def voice_path(slug):
    return f"audio/voices/line_{slug.lower()}.ogg"


# ---------------------------------------------------------------------------
# Output: the timeline and the set piece of one cutscene

def clip_list(segments, end, ease=0.3):
    """Clips that hand over to each other with a short cross-fade."""
    segments = sorted(segments, key=lambda s: s[0])
    merged = []
    for s in segments:
        if merged and abs(merged[-1][0] - s[0]) < 1e-3:
            merged[-1] = s
        elif merged and merged[-1][1] == s[1]:
            continue
        else:
            merged.append(s)
    out = []
    for i, (start, clip) in enumerate(merged):
        stop = merged[i + 1][0] + ease if i + 1 < len(merged) else end
        stop = min(stop, end)
        c = {"start": round(start, 2), "duration": round(stop - start, 2)}
        if i > 0:
            c["easeIn"] = ease
        if i + 1 < len(merged):
            c["easeOut"] = ease
        if c["duration"] < ease * 2 + 0.05:
            c["duration"] = round(ease * 2 + 0.05, 2)
        c["clip"] = clip
        out.append(c)
    return out


def build(cs, bindings):
    base = f"/Cutscenes/{cs.name}"

    def bind(path):
        bindings.append(path)
        return len(bindings) - 1

    end = round(cs.t + 0.6, 2)
    tracks = []
    root = bind(base)
    tracks.append({"type": "Activation", "name": "Set pieces", "binding": root,
                   "clips": [{"start": 0, "duration": end}]})
    cams = [bind(f"{base}/{c[0]} Camera") for c in cs.cameras]
    shots = sorted(cs.shots)
    tracks.append({"type": "CameraCut", "name": "Shots", "clips": [
        {"start": round(t, 2), "duration": round((shots[i + 1][0] if i + 1 < len(shots) else end) - t, 2),
         "camera": cams[c]} for i, (t, c) in enumerate(shots)]})
    for a in cs.actors.values():
        index = bind(f"{base}/{a.name}")
        if a.moves:
            tracks.append({"type": "Transform", "name": f"{a.name} moves", "binding": index, "clips": [
                {"start": round(s, 2), "duration": d,
                 "from": {"position": r(f[0]), "rotation": [0, f[1], 0]},
                 "to": {"position": r(t[0]), "rotation": [0, t[1], 0]}} for s, d, f, t in a.moves]})
        tracks.append({"type": "Animation", "name": a.name, "binding": index, "clips": clip_list(a.clips, end)})
    for p in cs.props:
        if not p["moves"]:
            continue
        index = bind(f"{base}/{p['name']}")
        clips = []
        last = (p["pos"], p["rot"])
        for s, d, to, rot in p["moves"]:
            o = p["offset"]
            target = [to[0] + o[0], to[1] + o[1], to[2] + o[2]]
            clips.append({"start": round(s, 2), "duration": d,
                          "from": {"position": r(last[0]), "rotation": [0, last[1], 0]},
                          "to": {"position": r(target), "rotation": [0, rot, 0]}})
            last = (target, rot)
        tracks.append({"type": "Transform", "name": f"{p['name']} moves", "binding": index, "clips": clips})
    if cs.attention:
        index = bind(f"{base}/Attention")
        clips, last = [], cs.attention[0][1]
        for t, pos in cs.attention:
            clips.append({"start": round(t, 2), "duration": 0.4, "from": {"position": r(last)},
                          "to": {"position": r(pos)}})
            last = pos
        tracks.append({"type": "Transform", "name": "Everyone looks at the speaker", "binding": index,
                       "clips": clips})
    tracks.append({"type": "SubtitleTrack", "name": "Subtitles", "binding": 1, "clips": [
        {"start": s, "duration": d, "easeIn": 0.2, "easeOut": 0.2, "subtitleText": text}
        for s, d, text, _ in cs.lines]})
    voices = bind(f"{base}/Voices")
    audio = [{"start": s, "duration": d, "clip": voice_path(slug)} for s, d, _, slug in cs.lines]
    audio += [{"start": round(t, 2), "duration": 0.5, "clip": clip} for t, clip in cs.sounds]
    tracks.append({"type": "Audio", "name": "Voices and sounds", "binding": voices,
                   "clips": sorted(audio, key=lambda c: c["start"])})
    timeline = {"duration": end, "wrap": "None", "tracks": tracks}

    # The set piece.
    children = []
    for name, pos, look, cut, fov in cs.cameras:
        if isinstance(look, str):
            target = f"{base}/{cs.actors[look].name}/Look Point"
        else:
            target = f"{base}/{look}"
        cam = {"type": "VirtualCamera", "priority": 50, "cutIn": cut, "lookAt": target}
        if fov:
            cam["fieldOfView"] = fov
        children.append({"name": f"{name} Camera", "transform": {"position": pos}, "components": [cam]})
    if cs.attention:
        children.append({"name": "Attention", "transform": {"position": r(cs.attention[0][1])}})
    for a in cs.actors.values():
        path = f"{base}/{a.name}"
        model = CAST[a.role][1]
        comps = [{"type": "ModelInstance", "model": f"models/cast/{model}.glb"},
                 {"type": "Animator", "controller": f"animators/cutscene_{model}.controller.json",
                  "applyRootMotion": False}]
        if a.role != "dog":
            comps[1]["avatar"] = "avatars/humanoid.avatar.json"
            comps.append({"type": "FullBodyIK"})
            if cs.attention:
                comps.append({"type": "LookAtIK", "target": f"{base}/Attention", "bodyWeight": 0.2,
                              "headWeight": 1, "clampAngle": 60, "weight": 0.85})
        comps.append({"type": "TimelineHandler"})
        comps.append({"type": "EventTriggers",
                      "OnEnableEvent": [{"target": path, "call": "TimelineHandler.IsTimeLine", "arg": True}]})
        children.append({"name": a.name, "transform": {"position": r(a.start[0]), "rotation": [0, a.start[1], 0]},
                         "components": comps,
                         "children": [{"name": "Look Point",
                                       "transform": {"position": [0, round(CAST[a.role][4] - 0.1, 2), 0]}}]})
    for p in cs.props:
        children.append({"name": p["name"], "transform": {"position": r(p["pos"]), "rotation": [0, p["rot"], 0]},
                         "components": [{"type": "ModelInstance", "model": p["model"]}]})
    children.append({"name": "Voices", "components": [{"type": "AudioSource", "volume": 1, "speech": True}]})
    piece = {
        "name": cs.name,
        "active": False,
        "components": [{
            "type": "TimelineEvents",
            "SkipAble": cs.skip,
            "OnTimelineStart": [
                {"target": "/HUD/Cinematic Bars", "call": "LetterboxBars.Play", "arg": "CinematicBarsIn"},
                {"target": "/Player", "call": "ModelInstance.SetVisible", "arg": False},
                # the hidden player stands still while the cast acts
                {"target": "/Managers", "call": "GameManager.SetControlls", "arg": False},
            ] + cs.on_start,
            "OnTimelineEnd": [
                {"target": "/HUD/Cinematic Bars", "call": "LetterboxBars.Play", "arg": "CinematicBarsOut"},
                {"target": "/Managers", "call": "GameManager.SetControlls", "arg": True},
            ] + ([{"target": "/Player", "call": "ModelInstance.SetVisible", "arg": True}] if cs.player_after else [])
            + cs.on_end,
        }],
        "children": children,
    }
    return timeline, piece


# ---------------------------------------------------------------------------
# JSON written the way the content is: short things on one line.

def dump(value, indent=0, width=118):
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [f'{pad}{json.dumps(k)}: {dump(v, indent + 2, width)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + dump(v, indent + 2, width) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dump_timeline(t):
    lines = ["{", f'  "duration": {json.dumps(t["duration"])},', f'  "wrap": "{t["wrap"]}",', '  "tracks": [']
    tracks = []
    for track in t["tracks"]:
        head = {k: v for k, v in track.items() if k != "clips"}
        text = json.dumps(head)[:-1] + ', "clips": [\n'
        text += ",\n".join("      " + json.dumps(c) for c in track["clips"]) + "\n    ]}"
        tracks.append("    " + text)
    lines.append(",\n".join(tracks))
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def controller(model):
    path = os.path.join(CONTENT, "animators", f"cutscene_{model}.controller.json")
    state = "Sit" if model == "dog" else "Idle"
    text = ('{\n  "clips": ["models/cast/%s.glb"],\n  "layers": [\n    {"name": "Base", "defaultState": "%s", '
            '"states": [{"name": "%s", "clip": "%s"}]}\n  ]\n}\n') % (model, state, state, state)
    with open(path, "w") as f:
        f.write(text)


CREDITS = [
    ("Our New Home", 72),
    ("The end. Thank you for playing!", 44),
    ("", 20),
    ("Made with our own generators: the cast, places and props built in Blender by tools/art,", 30),
    ("the music and sounds written by tools/sound and played through FluidSynth,", 30),
    ("the voices spoken by espeak-ng, the cutscenes written by tools/story.", 30),
    ("Sound font: FluidR3 GM by Frank Wen (MIT licence), from Debian's fluid-soundfont-gm.", 30),
    ("Libraries: SDL2 (with SDL_ttf, SDL_mixer, SDL_image), Bullet Physics, OpenGL, SQLite,", 30),
    ("nlohmann/json, simdjson, TinyGLTF, libpng, libvorbis, libcurl.", 30),
]


def text(name, line, size, y):
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, y], "sizeDelta": [1700, size + 16]},
        {"type": "Text", "text": line, "fontSize": size, "color": "#FFFFFFFF", "horizontalAlign": "Center",
         "verticalAlign": "Middle"}]}


def credits_piece():
    """The credits after the closing cutscene: what made the game, then the menu
    by the button or by itself after a while."""
    children, y = [], -360  # screen y grows downwards
    for i, (line, size) in enumerate(CREDITS):
        if line:
            children.append(text(f"Line {i + 1}", line, size, y))
        y += size + 34
    menu = [{"target": "/HUD", "call": "UIManager.PressButton"},
            {"target": "/HUD", "call": "UIManager.LoadScene", "arg": "MainMenu"}]
    children.append({"name": "Menu Button", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 400], "sizeDelta": [360, 100]},
        {"type": "Image", "color": "#F2B33DFF", "raycastTarget": True},
        {"type": "Button", "onClick": menu}],
        "children": [text("Label", "Main Menu", 44, 0)]})
    children[-1]["children"][0]["components"][0].update({"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                         "sizeDelta": [0, 0]})
    return {"name": "Credits", "active": False, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 900},
        {"type": "Image", "color": "#101820FF", "raycastTarget": True},
        {"type": "EventTriggersDelay", "EnableDelay": 20, "OnEnableEvent": menu[1:]}],
        "children": children}


def write_scene(pieces, bindings):
    with open(SCENE) as f:
        text = f.read()
    scene = json.loads(text)
    objects = scene["objects"]
    names = [o["name"] for o in objects]
    cut = objects[names.index("Cutscenes")]
    keep = [c for c in cut["children"] if c["name"] == "Prologue"]
    cut["children"] = keep + pieces + [credits_piece()]
    timelines = objects[names.index("Timelines")]
    director = next(c for c in timelines["components"] if c["type"] == "PlayableDirector")
    director["bindings"] = bindings
    manager = next(c for c in timelines["components"] if c["type"] == "TimelineManager")
    manager["Custscens"] = ["timelines/Prologue.timeline.json"] + [
        f"timelines/{p['name']}.timeline.json" for p in pieces if p["name"] in ORDER]
    start = text.index('    {\n      "name": "Cutscenes",')
    tail = ",\n".join("    " + dump(o, 4) for o in (cut, timelines))
    assert names[-2:] == ["Cutscenes", "Timelines"], "the cutscene objects close the scene"
    with open(SCENE, "w") as f:
        f.write(text[:start] + tail + "\n  ]\n}\n")


ORDER = ["PropertyDealerScene", "KidsOutsideMansion", "KidsScaredByDog", "KidsNotScaredByDog", "KidsLunchCafe",
         "ThrowWaterOnGirl", "ExHusbandDinner", "TeacherCaughtStealingBasketball",
         "TeacherEscapedWIthBasketball"]

TMP = tempfile.mkdtemp()


def main():
    import story_cutscenes  # the cutscenes themselves, beat by beat

    os.makedirs(VOICES, exist_ok=True)
    for role in CAST.values():
        controller(role[1])
    # The prologue's bindings come first, as its timeline indexes them.
    with open(SCENE) as f:
        scene = json.load(f)
    director = next(c for o in scene["objects"] if o["name"] == "Timelines" for c in o["components"]
                    if c["type"] == "PlayableDirector")
    bindings = director["bindings"][:9]
    pieces = []
    for make in story_cutscenes.ALL:
        cs = make(Cutscene)
        timeline, piece = build(cs, bindings)
        with open(os.path.join(CONTENT, "timelines", f"{cs.name}.timeline.json"), "w") as f:
            f.write(dump_timeline(timeline))
        pieces.append(piece)
        print(f"{cs.name}: {timeline['duration']} s, {len(cs.lines)} lines")
    names = [p["name"] for p in pieces]
    assert names[:len(ORDER)] == ORDER, "the library's order is the Cutscene numbering"
    write_scene(pieces, bindings)


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(__file__))
    main()
