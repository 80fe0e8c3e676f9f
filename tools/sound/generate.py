#!/usr/bin/env python3
"""Makes the game's sounds: four calm music loops and the sound effects.

Music is written as MIDI and rendered with fluidsynth and the General MIDI
sound font of the fluid-soundfont-gm package; effects are synthesised here.
Everything is normalised (music well under the effects, nothing clipping) and
encoded as Ogg Vorbis with fixed stream serials, so a rerun gives the same files.

    python3 tools/sound/generate.py [output directory, default content/audio] [NAME...]

Names (music or effects, as in MUSIC and EFFECTS below) make only those files.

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


# ---------------------------------------------------- vehicles and world ----

def resonator(samples, freq, bandwidth, gain=1.0):
    """Two-pole band-pass around `freq` Hz, `bandwidth` Hz wide."""
    r = math.exp(-math.pi * bandwidth / RATE)
    a1, a2 = -2 * r * math.cos(2 * math.pi * freq / RATE), r * r
    b0 = (1 - r * r) * gain
    out, y1, y2 = [], 0.0, 0.0
    for x in samples:
        y = b0 * x - a1 * y1 - a2 * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def circular_lowpass(samples, amount):
    """A one-pole low-pass run twice around the buffer, so its end joins its start."""
    y = 0.0
    for s in samples:
        y += amount * (s - y)
    out = []
    for s in samples:
        y += amount * (s - y)
        out.append(y)
    return out


def engine_loop(seed, firing, seconds, harmonics, sharpness, rough, noise_level, brightness):
    """A seamless engine loop: `firing` exhaust pulses a second (a whole number per
    loop), each a decaying pulse made of the firing frequency's harmonics, with a
    half-order wobble between cylinders and breathy noise riding on the pulses.
    The runtime raises its pitch with the vehicle's speed."""
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    cycles = int(round(firing * seconds))
    f0 = cycles / seconds
    phases = [rnd.uniform(0, 2 * math.pi) for _ in range(harmonics + 1)]
    hiss = circular_lowpass([noise(rnd) for _ in range(n)], brightness)
    out = []
    for i in range(n):
        t = i / RATE
        cycle = (t * f0) % 1.0
        pulse = math.exp(-cycle * sharpness)
        # Every second pulse a little weaker: the cylinders are not all alike.
        pulse *= 1 - rough * (int(t * f0) % 2)
        tone = sum(math.sin(2 * math.pi * k * f0 * t + phases[k]) / k ** 0.9 for k in range(1, harmonics + 1))
        out.append(tone * (0.35 + 0.65 * pulse) + noise_level * hiss[i] * pulse * 6)
    return out


def school_bell():
    """An electric bell: the clapper strikes twenty times a second for two seconds,
    each strike ringing the bell's inharmonic partials, then it rings out."""
    n = int(2.8 * RATE)
    partials = [(1, 1.0, 0.9), (2.32, 0.55, 0.5), (4.25, 0.35, 0.3), (6.63, 0.2, 0.2)]
    base = 1180.0
    strikes = [k / 19.0 for k in range(int(2.0 * 19))]
    out = [0.0] * n
    ring = [0.0] * len(partials)
    last = -1.0
    si = 0
    for i in range(n):
        t = i / RATE
        if si < len(strikes) and t >= strikes[si]:
            ring = [min(1.0, r * 0.6 + a) for r, (_, a, _) in zip(ring, partials)]
            last = t
            si += 1
        v = 0.0
        for j, (ratio, _, decay) in enumerate(partials):
            v += ring[j] * math.sin(2 * math.pi * base * ratio * t)
            ring[j] *= math.exp(-1 / (decay * RATE))
        if 0 <= t - last < 0.004:  # the clapper's tick
            v += 0.3 * math.sin(2 * math.pi * 3500 * t) * (1 - (t - last) / 0.004)
        out[i] = v
    return out


def lamp_switch():
    """A wall switch: a plastic snap, then the rocker settling."""
    rnd = random.Random(8)
    n = int(0.09 * RATE)
    snap = resonator([noise(rnd) for _ in range(n)], 2600, 900, 4)
    out = []
    for i in range(n):
        t = i / RATE
        v = snap[i] * envelope(t, 0.0003, 0.004)
        v += 0.5 * math.sin(2 * math.pi * 720 * t) * envelope(t, 0.0005, 0.006)
        t2 = t - 0.018
        if t2 >= 0:
            v += 0.35 * snap[i] * envelope(t2, 0.0003, 0.003)
        out.append(v)
    return out


def balloon_pump():
    """One stroke of a hand pump into a balloon: air rushing through the nozzle, the
    rubber's squeak rising as it stretches, the plunger knocking at the bottom."""
    rnd = random.Random(9)
    n = int(0.6 * RATE)
    air = resonator([noise(rnd) for _ in range(n)], 1800, 1400, 3)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        stroke = math.sin(math.pi * min(1.0, t / 0.45)) ** 1.5 if t < 0.45 else 0.0
        phase += 2 * math.pi * (520 + 500 * (t / 0.45)) / RATE
        squeak = 0.12 * math.sin(phase) * stroke * (0.5 + 0.5 * math.sin(2 * math.pi * 31 * t))
        knock_t = t - 0.45
        knock = 0.0
        if knock_t >= 0:
            knock = 0.8 * math.sin(2 * math.pi * 140 * knock_t) * envelope(knock_t, 0.001, 0.03)
        out.append(air[i] * stroke + squeak + knock)
    return out


def air_brake():
    """A bus's air brakes letting go as it stops: a sharp hiss that dies away, with
    a short squeal of the brake shoes first."""
    rnd = random.Random(10)
    n = int(0.9 * RATE)
    hiss = resonator([noise(rnd) for _ in range(n)], 3800, 3000, 3)
    out = []
    for i in range(n):
        t = i / RATE
        squeal = 0.15 * math.sin(2 * math.pi * (1650 - 200 * t) * t) * envelope(t, 0.02, 0.12) if t < 0.3 else 0.0
        t2 = t - 0.12
        blast = hiss[i] * envelope(t2, 0.004, 0.25) if t2 >= 0 else 0.0
        out.append(squeal + blast)
    return out


def splash():
    """A water balloon bursting: a wet slap, then water spattering and running off."""
    rnd = random.Random(11)
    n = int(0.7 * RATE)
    raw = [noise(rnd) for _ in range(n)]
    slap = resonator(raw, 900, 1200, 3)
    spatter = resonator(raw, 3000, 2500, 2)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(slap[i] * envelope(t, 0.002, 0.04) + 0.6 * spatter[i] * envelope(t, 0.01, 0.18))
    # Droplets: short bright blips scattered over the tail.
    drops = random.Random(12)
    for _ in range(14):
        start = drops.uniform(0.05, 0.55)
        freq = drops.uniform(900, 2200)
        for k in range(int(0.03 * RATE)):
            t = k / RATE
            j = int(start * RATE) + k
            if j < n:
                out[j] += 0.25 * math.sin(2 * math.pi * freq * (1 + 2 * t) * t) * envelope(t, 0.001, 0.008)
    return out


def throw():
    """An arm swinging a balloon: a short swish rising and falling."""
    rnd = random.Random(13)
    n = int(0.3 * RATE)
    raw = [noise(rnd) for _ in range(n)]
    out, y1, y2 = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        x = t / 0.3
        freq = 500 + 1800 * math.sin(math.pi * x)
        r = math.exp(-math.pi * 900 / RATE)
        a1, a2 = -2 * r * math.cos(2 * math.pi * freq / RATE), r * r
        y = (1 - r * r) * 3 * raw[i] - a1 * y1 - a2 * y2
        y2, y1 = y1, y
        out.append(y * math.sin(math.pi * x) ** 2)
    return out


# ------------------------------------------------------------- animals ----

def voiced(f0_at, length, formants_at, breath, seed):
    """A voice: a glottal pulse train at f0_at(t) through formant resonators whose
    centres follow formants_at(t) (a list of (Hz, width Hz, level)), shaped by an
    envelope rising and falling over `length` seconds."""
    rnd = random.Random(seed)
    n = int(length * RATE)
    source, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += f0_at(t) / RATE
        glottal = (phase % 1.0) * 2 - 1  # a sawtooth: rich in harmonics
        source.append(glottal + breath * noise(rnd))
    out = [0.0] * n
    # Formants move slowly: filter in short blocks, each with its own centres.
    block = 256
    states = None
    for start in range(0, n, block):
        t = start / RATE
        formants = formants_at(t)
        if states is None:
            states = [[0.0, 0.0] for _ in formants]
        for j, (freq, width, level) in enumerate(formants):
            r = math.exp(-math.pi * width / RATE)
            a1, a2 = -2 * r * math.cos(2 * math.pi * freq / RATE), r * r
            b0 = (1 - r * r) * level
            y1, y2 = states[j]
            for i in range(start, min(n, start + block)):
                y = b0 * source[i] - a1 * y1 - a2 * y2
                y2, y1 = y1, y
                out[i] += y
            states[j] = [y1, y2]
    return [v * envelope(i / RATE, 0.015, length / 3) * min(1.0, (length - i / RATE) / 0.03)
            for i, v in enumerate(out)]


def lerp(a, b, x):
    return a + (b - a) * max(0.0, min(1.0, x))


def dog_bark():
    """Two barks of a medium dog: a rough, falling voice opening to an 'a'."""
    def bark(seed, top):
        return voiced(lambda t: lerp(top, top * 0.6, t / 0.17), 0.17,
                      lambda t: [(lerp(500, 900, t / 0.05), 160, 6), (1500, 250, 4), (2600, 400, 2)], 0.6, seed)
    first, second = bark(21, 430), bark(22, 390)
    gap = [0.0] * int(0.11 * RATE)
    return first + gap + second + [0.0] * int(0.05 * RATE)


def cat_meow():
    """A cat's 'mee-ow': the pitch rises and falls, the mouth opens from 'i' to 'a' to 'u'."""
    def f0(t):
        return 520 + 260 * math.sin(math.pi * min(1.0, t / 0.75)) + 12 * math.sin(2 * math.pi * 6 * t)

    def formants(t):
        x = t / 0.75
        if x < 0.35:
            f1, f2 = lerp(350, 850, x / 0.35), lerp(2300, 1400, x / 0.35)
        else:
            f1, f2 = lerp(850, 450, (x - 0.35) / 0.65), lerp(1400, 900, (x - 0.35) / 0.65)
        return [(f1, 140, 5), (f2, 220, 3), (3200, 500, 1)]
    return voiced(f0, 0.75, formants, 0.08, 23)


def rabbit():
    """A rabbit: three quick sniffs and a thump of its hind foot."""
    rnd = random.Random(24)
    n = int(0.55 * RATE)
    hiss = resonator([noise(rnd) for _ in range(n)], 4200, 2500, 3)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for s in (0.0, 0.09, 0.18):
            if t >= s:
                v += 0.5 * hiss[i] * envelope(t - s, 0.006, 0.025)
        thump_t = t - 0.34
        if thump_t >= 0:
            v += (0.9 * math.sin(2 * math.pi * 75 * thump_t) + 0.2 * noise(rnd)) * envelope(thump_t, 0.002, 0.04)
        out.append(v)
    return lowpass(out, 0.8)


# -------------------------------------------------------------- player ----

def jump(seed, lift):
    """Pushing off: a quick breath and cloth moving, rising in pitch."""
    rnd = random.Random(seed)
    n = int(0.26 * RATE)
    raw = [noise(rnd) for _ in range(n)]
    out = []
    low = resonator(raw, 700 * lift, 600)
    high = resonator(raw, 2200 * lift, 1500)
    for i in range(n):
        t = i / RATE
        x = t / 0.26
        v = lerp(1.0, 0.3, x) * low[i] + lerp(0.2, 0.9, x) * high[i]
        v += 0.25 * math.sin(2 * math.pi * (160 + 90 * x) * lift * t) * envelope(t, 0.01, 0.05)
        out.append(v * envelope(t, 0.02, 0.07))
    return out


def landing():
    """Both feet landing: a low thud of the body and a short scuff of the soles."""
    rnd = random.Random(27)
    n = int(0.3 * RATE)
    scuff = resonator([noise(rnd) for _ in range(n)], 1200, 1800, 2)
    out = []
    for i in range(n):
        t = i / RATE
        thud = math.sin(2 * math.pi * (95 - 35 * min(1.0, t / 0.08)) * t) * envelope(t, 0.002, 0.05)
        t2 = t - 0.012
        second = 0.6 * math.sin(2 * math.pi * 80 * t2) * envelope(t2, 0.002, 0.04) if t2 >= 0 else 0.0
        out.append(thud + second + 0.5 * scuff[i] * envelope(t, 0.003, 0.04))
    return lowpass(out, 0.6)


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
    # Loops the runtime pitches with speed: firing rate, seconds, harmonics, pulse
    # sharpness, roughness, noise, noise brightness.
    "engine_car": lambda: engine_loop(31, 36, 1.0, 14, 5, 0.15, 0.25, 0.12),
    "engine_bike": lambda: engine_loop(32, 26, 1.0, 22, 11, 0.35, 0.35, 0.3),
    "engine_bus": lambda: engine_loop(33, 21, 1.0, 18, 7, 0.25, 0.45, 0.08),
    "school_bell": school_bell,
    "lamp_switch": lamp_switch,
    "balloon_pump": balloon_pump,
    "dog_bark": dog_bark,
    "cat_meow": cat_meow,
    "rabbit_sniff": rabbit,
    "jump_1": lambda: jump(25, 1.0),
    "jump_2": lambda: jump(26, 1.15),
    "land": landing,
    "bus_brake": air_brake,
    "splash": splash,
    "throw": throw,
    # Game cues: a flag passed, a runaway caught, an answer right or wrong.
    "flag": lambda: tone_seq([(0, 784, 0.1, 0.5), (0.08, 1175, 0.1, 0.5), (0.16, 1568, 0.3, 0.5)], "sine", 0.12),
    "caught": lambda: tone_seq([(0, 440, 0.08, 0.6), (0.07, 660, 0.22, 0.6)], "square", 0.08),
    "correct": lambda: tone_seq([(0, 880, 0.12, 0.5), (0.1, 1319, 0.4, 0.5)], "sine", 0.2),
    "wrong": lambda: tone_seq([(0, 311, 0.18, 0.5), (0.16, 233, 0.4, 0.5)], "square", 0.2),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = sys.argv[1:]
    out_dir = args.pop(0) if args and not args[0] in MUSIC and not args[0] in EFFECTS else \
        os.path.join(root, "content", "audio")
    # Names after the directory make only those sounds (each keeps its stream serial).
    wanted = set(args) or set(MUSIC) | set(EFFECTS)
    unknown = wanted - set(MUSIC) - set(EFFECTS)
    if unknown:
        raise SystemExit("unknown sound: " + ", ".join(sorted(unknown)))
    os.makedirs(out_dir, exist_ok=True)
    serial = 1000
    for name, piece in MUSIC.items():
        serial += 1
        if name in wanted:
            render_music(name, piece, out_dir, serial)
            print("wrote", name + ".ogg")
    for name, make in EFFECTS.items():
        serial += 1
        if name in wanted:
            encode(normalise(make(), EFFECT_PEAK), 1, os.path.join(out_dir, name + ".ogg"), serial)
            print("wrote", name + ".ogg")


if __name__ == "__main__":
    main()
