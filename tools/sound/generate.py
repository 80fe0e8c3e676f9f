#!/usr/bin/env python3
"""Makes the game's sounds: four calm music loops and the sound effects.

Music is written as MIDI and rendered with fluidsynth and the General MIDI
sound font of the fluid-soundfont-gm package; effects are synthesised here.
Everything is normalised (music well under the effects, nothing clipping) and
encoded as Ogg Vorbis with fixed stream serials, so a rerun gives the same files.

    python3 tools/sound/generate.py [output directory, default content/audio]

Needs: fluidsynth, fluid-soundfont-gm, vorbis-tools (oggenc).
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
MUSIC_PEAK = 0.35   # music sits well under the effects
EFFECT_PEAK = 0.85  # and nothing reaches full scale


# ---------------------------------------------------------------- MIDI ----

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def midi_file(tracks, ticks_per_beat, tempo_us):
    """tracks: lists of (tick, bytes) events, one list per channel."""
    chunks = []
    meta = [(0, b"\xff\x51\x03" + tempo_us.to_bytes(3, "big")), (0, b"\xff\x58\x04\x04\x02\x18\x08")]
    for events in [meta] + tracks:
        events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
        data = b""
        now = 0
        for tick, msg in events:
            data += vlq(tick - now) + msg
            now = tick
        data += vlq(0) + b"\xff\x2f\x00"
        chunks.append(b"MTrk" + struct.pack(">I", len(data)) + data)
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), ticks_per_beat)
    return header + b"".join(chunks)


class Track:
    def __init__(self, channel, program, volume):
        self.ch = channel
        self.events = [(0, bytes([0xC0 | channel, program])), (0, bytes([0xB0 | channel, 7, volume])),
                       (0, bytes([0xB0 | channel, 91, 50]))]

    def note(self, tick, length, pitch, velocity):
        self.events.append((tick, bytes([0x90 | self.ch, pitch, velocity])))
        self.events.append((tick + length, bytes([0x80 | self.ch, pitch, 0])))


# Chords as scale degrees of a major key (0 = tonic triad).
MAJOR = [0, 2, 4, 5, 7, 9, 11]


def triad(key, degree):
    return [key + MAJOR[(degree + i) % 7] + 12 * ((degree + i) // 7) for i in (0, 2, 4)]


def compose(seed, key, bpm, bars, progression, lead, pad, bass, arpeggio):
    """A calm piece in 4/4 whose last bar leads back to its first."""
    rnd = random.Random(seed)
    tpb = 480
    bar = 4 * tpb
    lead_t, pad_t, bass_t, arp_t = Track(0, lead, 80), Track(1, pad, 70), Track(2, bass, 85), Track(3, arpeggio, 70)
    melody_pitch = key + 12 + MAJOR[2]
    for b in range(bars):
        degree = progression[b % len(progression)]
        chord = triad(key, degree)
        start = b * bar
        for p in chord:
            pad_t.note(start, bar - 20, p, 42)
        bass_t.note(start, 2 * tpb - 20, chord[0] - 12, 60)
        bass_t.note(start + 2 * tpb, 2 * tpb - 20, chord[0] - 12 + (7 if rnd.random() < 0.5 else 0), 52)
        for i in range(8):
            p = chord[[0, 1, 2, 1][i % 4]] + 12
            arp_t.note(start + i * tpb // 2, tpb // 2, p, 38 + (6 if i % 2 == 0 else 0))
        # The melody walks the chord and its neighbours, resting now and then.
        if b % 8 not in (3, 7):
            beat = 0
            while beat < 4:
                length = rnd.choice([1, 1, 2] if beat < 3 else [1])
                tones = [q + 12 for q in chord] + [chord[0] + 24]
                target = min(tones, key=lambda q: abs(q - melody_pitch) + rnd.random() * 4)
                melody_pitch = target
                lead_t.note(start + beat * tpb, length * tpb - 30, target, 58 + rnd.randint(0, 10))
                beat += length
    tempo = int(60_000_000 / bpm)
    seconds = bars * 4 * 60 / bpm
    return midi_file([lead_t.events, pad_t.events, bass_t.events, arp_t.events], tpb, tempo), seconds


MUSIC = {
    # name: seed, key (MIDI note of the tonic), bpm, bars, progression, lead, pad, bass, arpeggio programs
    "music_menu": (11, 60, 76, 20, [0, 5, 3, 4], 0, 89, 32, 46),
    "music_home": (23, 65, 72, 18, [0, 3, 5, 4, 0, 3, 1, 4], 24, 48, 32, 0),
    "music_street": (37, 67, 84, 22, [0, 4, 5, 3], 4, 88, 33, 11),
    "music_school": (41, 62, 80, 20, [0, 3, 4, 0, 5, 1, 4, 4], 12, 49, 32, 8),
}


# --------------------------------------------------------------- audio ----

def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, width, frames = w.getnchannels(), w.getsampwidth(), w.getnframes()
        data = w.readframes(frames)
    if width == 2:
        samples = [s / 32768 for s in struct.unpack("<%dh" % (len(data) // 2), data)]
    elif width == 4:
        samples = list(struct.unpack("<%df" % (len(data) // 4), data))
    else:
        raise SystemExit(path + ": unexpected sample width %d" % width)
    return samples, channels


def write_wav(path, samples, channels):
    ints = [max(-32767, min(32767, int(round(s * 32767)))) for s in samples]
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def encode(samples, channels, out_path, serial):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, samples, channels)
        subprocess.run(["oggenc", "-Q", "-q", "5", "-s", str(serial), "--discard-comments", "-o", out_path, wav],
                       check=True)


def render_music(name, piece, out_dir, serial):
    midi, seconds = compose(*piece)
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, name + ".mid")
        wav = os.path.join(tmp, name + ".wav")
        with open(mid, "wb") as f:
            f.write(midi)
        subprocess.run(["fluidsynth", "-q", "-ni", "-g", "0.5", "-r", str(RATE), "-O", "s16", "-T", "wav",
                        "-F", wav, SOUND_FONT, mid], check=True, stdout=subprocess.DEVNULL)
        samples, channels = read_wav(wav)
    # Seamless loop: cut at the piece's musical length and lay what rings on
    # past it (release and reverb of the last bar) over the beginning.
    loop = int(round(seconds * RATE)) * channels
    samples += [0.0] * max(0, loop - len(samples))
    body, tail = samples[:loop], samples[loop:]
    for i, s in enumerate(tail[:loop]):
        body[i] += s
    encode(normalise(body, MUSIC_PEAK), channels, os.path.join(out_dir, name + ".ogg"), serial)


# ------------------------------------------------------------- effects ----

def envelope(t, attack, decay):
    return (t / attack if t < attack else 1.0) * math.exp(-max(0.0, t - attack) / decay)


def noise(rnd):
    return rnd.uniform(-1, 1)


def lowpass(samples, amount):
    out, y = [], 0.0
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def tone_seq(notes, wave_shape="sine", decay=0.12):
    """notes: (start s, frequency Hz, length s, level)."""
    end = max(s + l for s, _, l, _ in notes) + 0.05
    out = [0.0] * int(end * RATE)
    for start, freq, length, level in notes:
        phase = 0.0
        for i in range(int(length * RATE)):
            t = i / RATE
            phase += 2 * math.pi * freq / RATE
            if wave_shape == "sine":
                v = math.sin(phase) + 0.3 * math.sin(2 * phase)
            else:  # soft square: odd harmonics
                v = sum(math.sin(k * phase) / k for k in (1, 3, 5, 7))
            fade = min(1.0, (length - t) / 0.01)
            out[int(start * RATE) + i] += level * v * envelope(t, 0.004, decay) * fade
    return out


def footstep(seed, brightness, body_freq, body_level, length):
    rnd = random.Random(seed)
    n = int(length * RATE)
    hiss = lowpass([noise(rnd) for _ in range(n)], brightness)
    out = []
    for i in range(n):
        t = i / RATE
        knock = body_level * math.sin(2 * math.pi * body_freq * t) * envelope(t, 0.002, 0.025)
        out.append(hiss[i] * envelope(t, 0.003, length / 4) + knock)
    return out


def door():
    rnd = random.Random(5)
    n = int(0.9 * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 180 + 90 * math.sin(t * 7) + 30 * math.sin(t * 31)
        phase += 2 * math.pi * freq / RATE
        creak = 0.35 * (math.sin(phase) + 0.5 * math.sin(3 * phase)) * (0.6 + 0.4 * math.sin(t * 53)) * \
            min(1, t / 0.05) * (1 if t < 0.6 else max(0, 1 - (t - 0.6) / 0.05))
        thud_t = t - 0.62
        thud = 0.0
        if thud_t >= 0:
            thud = (0.9 * math.sin(2 * math.pi * 70 * thud_t) + 0.3 * noise(rnd)) * envelope(thud_t, 0.002, 0.06)
        out.append(creak + thud)
    return lowpass(out, 0.5)


def click():
    rnd = random.Random(3)
    n = int(0.05 * RATE)
    return [(0.6 * math.sin(2 * math.pi * 1800 * i / RATE) + 0.4 * noise(rnd)) * envelope(i / RATE, 0.0005, 0.006)
            for i in range(n)]


EFFECTS = {
    "step_grass": lambda: footstep(1, 0.15, 90, 0.1, 0.22),
    "step_wood": lambda: footstep(2, 0.35, 190, 0.8, 0.18),
    "step_stone": lambda: footstep(3, 0.7, 420, 0.35, 0.14),
    "door": door,
    "pickup": lambda: tone_seq([(0, 660, 0.09, 0.6), (0.07, 990, 0.16, 0.6)]),
    "coin": lambda: tone_seq([(0, 988, 0.08, 0.5), (0.08, 1319, 0.4, 0.5)], "square", 0.15),
    "fail": lambda: tone_seq([(0, 392, 0.25, 0.5), (0.22, 370, 0.25, 0.5), (0.44, 349, 0.25, 0.5),
                              (0.66, 330, 0.6, 0.5)], "square", 0.3),
    "win": lambda: tone_seq([(0, 523, 0.14, 0.5), (0.12, 659, 0.14, 0.5), (0.24, 784, 0.14, 0.5),
                             (0.36, 1047, 0.7, 0.6)], "sine", 0.35),
    "click": click,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "audio")
    os.makedirs(out_dir, exist_ok=True)
    serial = 1000
    for name, piece in MUSIC.items():
        serial += 1
        render_music(name, piece, out_dir, serial)
        print("wrote", name + ".ogg")
    for name, make in EFFECTS.items():
        serial += 1
        encode(normalise(make(), EFFECT_PEAK), 1, os.path.join(out_dir, name + ".ogg"), serial)
        print("wrote", name + ".ogg")


if __name__ == "__main__":
    main()
