#!/usr/bin/env python3
"""Writes the game's sound clips into assets/audio/ as *.clip.json files.

Each clip is a small synth description (notes of sine, square, saw, triangle
or noise with a glide, a fade-in and a fade-out) that the engine turns into
samples when the clip loads. The output depends on nothing but this file, so
running it again gives the same bytes.

    python3 tools/make_sounds.py            # (re)write assets/audio/
    python3 tools/make_sounds.py --check    # exit 1 when a file is missing or differs
    python3 tools/make_sounds.py --out DIR  # write somewhere else
"""

import argparse
import json
import os
import sys

SAMPLE_RATE = 22050


def midi(m):
    """Frequency of a MIDI note number (69 = A4 = 440 Hz)."""
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


NOTE_INDEX = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def n(name):
    """MIDI number of a note name such as "C5" or "F#3"."""
    return NOTE_INDEX[name[:-1]] + 12 * (int(name[-1]) + 1)


def hz(name):
    return midi(n(name))


def note(wave, freq, start, duration, volume, attack=0.005, release=0.05, freq_end=None):
    d = {"wave": wave}
    if wave != "noise":
        d["freq"] = freq
        if freq_end is not None and freq_end != freq:
            d["freqEnd"] = freq_end
    d.update({"volume": volume, "start": start, "duration": duration, "attack": attack, "release": release})
    return d


def pluck(wave, freq, start, duration, volume, attack=0.005):
    """A note that fades out over its whole length."""
    return note(wave, freq, start, duration, volume, attack=attack, release=duration)


# --------------------------------------------------------------------- music

class Track:
    """A loop of bars at a tempo; every note ends inside the loop, so it repeats without a seam."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.bar = self.beat * beats_per_bar
        self.length = self.bar * bars
        self.notes = []

    def at(self, bar, beat):
        return bar * self.bar + beat * self.beat

    def add(self, wave, name_or_freq, bar, beat, beats, volume, attack=0.01, release=None, freq_end=None):
        freq = hz(name_or_freq) if isinstance(name_or_freq, str) else name_or_freq
        start = self.at(bar, beat)
        duration = min(beats * self.beat, self.length - start)
        rel = duration * 0.6 if release is None else min(release, duration)
        self.notes.append(note(wave, freq, start, duration, volume, attack=attack, release=rel, freq_end=freq_end))

    def melody(self, wave, bars, volume, octave_sine=0.0):
        """bars: one list per bar of (beat, beats, note name); octave_sine adds a soft sine an octave up."""
        for b, bar_notes in enumerate(bars):
            for beat, beats, name in bar_notes:
                self.add(wave, name, b, beat, beats * 0.95, volume)
                if octave_sine:
                    self.add("sine", midi(n(name) + 12), b, beat, beats * 0.9, octave_sine)

    def bass(self, wave, roots, pattern, volume):
        """pattern: (beat, beats, semitones above the root) repeated every bar."""
        for b, root in enumerate(roots):
            for beat, beats, up in pattern:
                self.add(wave, midi(n(root) + up), b, beat, beats, volume, attack=0.005, release=beats * self.beat * 0.5)

    def arpeggio(self, wave, chords, step_beats, volume):
        """chords: one list of note names per bar, walked up and down in steps."""
        for b, chord in enumerate(chords):
            order = chord + chord[-2:0:-1]
            steps = int(round(4 / step_beats))
            for i in range(steps):
                name = order[i % len(order)]
                self.add(wave, name, b, i * step_beats, step_beats * 0.9, volume, attack=0.005)

    def pad(self, chords, volume):
        for b, chord in enumerate(chords):
            for name in chord:
                self.add("sine", name, b, 0, 4, volume, attack=0.25, release=0.6)

    def kick(self, bar, beat, volume):
        start = self.at(bar, beat)
        self.notes.append(note("sine", 150, start, 0.16, volume, attack=0.001, release=0.15, freq_end=45))

    def snare(self, bar, beat, volume):
        start = self.at(bar, beat)
        self.notes.append(pluck("noise", 0, start, 0.12, volume, attack=0.001))
        self.notes.append(pluck("triangle", 220, start, 0.07, volume * 0.6, attack=0.001) | {"freqEnd": 160})

    def hat(self, bar, beat, volume):
        self.notes.append(pluck("noise", 0, self.at(bar, beat), 0.03, volume, attack=0.001))

    def drums(self, bars, kicks, snares, hats, volume):
        for b in range(bars):
            for beat in kicks:
                self.kick(b, beat, volume)
            for beat in snares:
                self.snare(b, beat, volume * 0.4)
            for beat in hats:
                self.hat(b, beat, volume * 0.12)


def music_lobby():
    """Menus and lobby: a light, bouncy loop in C major."""
    t = Track(bpm=120, bars=8)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]] * 2
    t.arpeggio("sine", chords, 0.5, 0.07)
    t.bass("triangle", ["C3", "A2", "F2", "G2"] * 2, [(0, 1, 0), (1, 1, 12), (2, 1, 7), (3, 1, 12)], 0.22)
    t.melody("triangle", [
        [(0, 1, "E5"), (1, 1, "G5"), (2, 0.5, "E5"), (2.5, 0.5, "D5"), (3, 1, "C5")],
        [(0, 1, "A4"), (1, 1, "C5"), (2, 1.5, "E5"), (3.5, 0.5, "D5")],
        [(0, 1, "C5"), (1, 1, "F5"), (2, 1, "A5"), (3, 1, "G5")],
        [(0, 1.5, "G5"), (1.5, 0.5, "F5"), (2, 1, "E5"), (3, 1, "D5")],
        [(0, 1, "E5"), (1, 1, "G5"), (2, 1, "C6"), (3, 0.5, "B5"), (3.5, 0.5, "A5")],
        [(0, 1, "A5"), (1, 1, "G5"), (2, 1, "E5"), (3, 1, "C5")],
        [(0, 1, "F5"), (1, 1, "A5"), (2, 1, "G5"), (3, 1, "F5")],
        [(0, 1, "D5"), (1, 0.5, "E5"), (1.5, 0.5, "D5"), (2, 1.5, "B4")],
    ], 0.15, octave_sine=0.04)
    for b in range(8):
        for beat in (0.5, 1.5, 2.5, 3.5):
            t.hat(b, beat, 0.04)
    return t


def music_play():
    """In play: a driving loop in A minor with drums."""
    t = Track(bpm=128, bars=8)
    chords = [["A3", "C4", "E4"], ["F3", "A3", "C4"], ["C4", "E4", "G4"], ["G3", "B3", "D4"]] * 2
    t.pad(chords, 0.035)
    t.bass("square", ["A2", "F2", "C3", "G2"] * 2, [(i * 0.5, 0.45, 12 if i % 4 == 3 else 0) for i in range(8)], 0.07)
    t.drums(8, kicks=(0, 1, 2, 3), snares=(1, 3), hats=(0.5, 1.5, 2.5, 3.5), volume=0.4)
    t.melody("triangle", [
        [(0, 0.5, "A4"), (0.5, 0.5, "C5"), (1, 0.5, "E5"), (1.5, 1, "A5"), (2.5, 0.5, "G5"), (3, 1, "E5")],
        [(0, 0.5, "F5"), (0.5, 0.5, "E5"), (1, 1, "C5"), (2, 0.5, "A4"), (2.5, 0.5, "C5"), (3, 1, "F5")],
        [(0, 0.5, "E5"), (0.5, 0.5, "G5"), (1, 1, "C6"), (2, 0.5, "B5"), (2.5, 0.5, "G5"), (3, 1, "E5")],
        [(0, 1, "D5"), (1, 0.5, "G5"), (1.5, 0.5, "F5"), (2, 1, "D5"), (3, 1, "B4")],
        [(0, 0.5, "A5"), (0.5, 0.5, "G5"), (1, 0.5, "E5"), (1.5, 0.5, "G5"), (2, 1, "A5"), (3, 1, "C6")],
        [(0, 1, "A5"), (1, 0.5, "F5"), (1.5, 0.5, "A5"), (2, 1, "C6"), (3, 1, "A5")],
        [(0, 0.5, "G5"), (0.5, 0.5, "E5"), (1, 1, "C5"), (2, 0.5, "E5"), (2.5, 0.5, "G5"), (3, 1, "C6")],
        [(0, 1, "B5"), (1, 1, "G5"), (2, 1, "D5"), (3, 1, "B4")],
    ], 0.13)
    return t


def music_end():
    """End-of-area screen: a warm, relaxed loop in C major."""
    t = Track(bpm=100, bars=8)
    chords = [["F3", "A3", "C4"], ["G3", "B3", "D4"], ["E3", "G3", "B3"], ["A3", "C4", "E4"],
              ["F3", "A3", "C4"], ["G3", "B3", "D4"], ["C4", "E4", "G4"], ["C4", "E4", "G4"]]
    t.pad(chords, 0.04)
    t.arpeggio("triangle", chords, 0.5, 0.05)
    t.bass("sine", ["F2", "G2", "E2", "A2", "F2", "G2", "C3", "C3"], [(0, 2, 0), (2, 2, 7)], 0.3)
    t.melody("sine", [
        [(0, 1.5, "A5"), (1.5, 0.5, "G5"), (2, 1, "F5"), (3, 1, "C5")],
        [(0, 1, "D5"), (1, 1, "G5"), (2, 1.5, "B5"), (3.5, 0.5, "A5")],
        [(0, 1.5, "G5"), (1.5, 0.5, "E5"), (2, 1, "B4"), (3, 1, "E5")],
        [(0, 1, "C6"), (1, 1, "B5"), (2, 2, "A5")],
        [(0, 1, "A5"), (1, 1, "C6"), (2, 1, "F5"), (3, 1, "A5")],
        [(0, 1.5, "B5"), (1.5, 0.5, "A5"), (2, 1, "G5"), (3, 1, "D5")],
        [(0, 1, "E5"), (1, 1, "G5"), (2, 2, "C6")],
        [(0, 1, "G5"), (1, 1, "E5"), (2, 1.8, "C5")],
    ], 0.16, octave_sine=0.05)
    for b in range(8):
        for beat in (1, 3):
            t.hat(b, beat, 0.035)
    return t


def music_spare():
    """A spare, calm loop in D major (no drums)."""
    t = Track(bpm=80, bars=4)
    chords = [["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "E4"]]
    t.pad(chords, 0.05)
    t.arpeggio("triangle", [[c[0], c[1], c[2], midi(n(c[0]) + 12)] for c in chords], 0.5, 0.07)
    t.bass("sine", ["D3", "B2", "G2", "A2"], [(0, 3.8, 0)], 0.25)
    t.melody("sine", [
        [(0, 2, "F#5"), (2, 1, "E5"), (3, 1, "D5")],
        [(0, 2, "D5"), (2, 2, "B4")],
        [(0, 1, "B4"), (1, 1, "D5"), (2, 2, "G5")],
        [(0, 2, "E5"), (2, 1.8, "A4")],
    ], 0.12)
    return t


# ------------------------------------------------------------------- engine

def engine_start(base):
    """Starter crank, then the engine catches and settles; base scales the pitch."""
    notes = []
    for i in range(5):  # five starter turns
        s = i * 0.09
        notes.append(pluck("noise", 0, s, 0.07, 0.22, attack=0.004))
        notes.append(pluck("square", 38 * base, s, 0.07, 0.12, attack=0.004) | {"freqEnd": 30 * base})
    catch = 0.47
    notes.append(note("saw", 45 * base, catch, 0.7, 0.3, attack=0.02, release=0.5, freq_end=95 * base))
    notes.append(note("saw", 48 * base, catch, 0.7, 0.2, attack=0.02, release=0.5, freq_end=100 * base))
    notes.append(note("sine", 90 * base, catch, 0.6, 0.25, attack=0.02, release=0.45, freq_end=190 * base))
    notes.append(note("saw", 95 * base, catch + 0.45, 0.45, 0.18, attack=0.05, release=0.4, freq_end=60 * base))
    notes.append(pluck("noise", 0, catch, 0.3, 0.08, attack=0.01))
    return notes


def engine_loop(low, volume, noise):
    """One second of engine hum. Whole cycles only, so the loop has no seam; the
    two close saws beat against each other like a running engine."""
    return [
        note("saw", low, 0, 1.0, volume, attack=0, release=0),
        note("saw", low + 4, 0, 1.0, volume * 0.8, attack=0, release=0),
        note("sine", low * 2, 0, 1.0, volume * 0.9, attack=0, release=0),
        note("noise", 0, 0, 1.0, noise, attack=0, release=0),
    ]


# ------------------------------------------------------------------ effects

def chime(names, gap, each, volume, wave="sine"):
    out = []
    for i, name in enumerate(names):
        out.append(pluck(wave, hz(name), i * gap, each, volume))
        out.append(pluck("sine", hz(name) * 2, i * gap, each * 0.6, volume * 0.3))
    return out


def sfx_button():
    return [note("sine", 880, 0, 0.07, 0.4, attack=0.002, release=0.06, freq_end=1320),
            pluck("triangle", 1760, 0, 0.04, 0.15, attack=0.001)]


def sfx_money_click():
    return [pluck("square", hz("B5"), 0, 0.07, 0.14, attack=0.002),
            pluck("square", hz("E6"), 0.07, 0.35, 0.14, attack=0.002),
            pluck("sine", hz("E7"), 0.07, 0.25, 0.1, attack=0.002)]


def sfx_car_select():
    return [note("sine", 180, 0, 0.14, 0.5, attack=0.002, release=0.12, freq_end=80),
            pluck("triangle", hz("C5"), 0.02, 0.12, 0.25),
            pluck("triangle", hz("G5"), 0.1, 0.22, 0.25)]


def sfx_start():
    return [note("sine", 400, 0, 0.28, 0.35, attack=0.01, release=0.12, freq_end=800),
            pluck("triangle", 1200, 0.22, 0.15, 0.15)]


def sfx_crash():
    return [pluck("noise", 0, 0, 0.6, 0.3, attack=0.002),
            note("sine", 130, 0, 0.45, 0.45, attack=0.002, release=0.4, freq_end=35),
            note("square", 90, 0, 0.2, 0.08, attack=0.002, release=0.18, freq_end=40),
            pluck("noise", 0, 0.12, 0.3, 0.1, attack=0.01)]


def sfx_time_pickup():
    return chime(["C6", "E6", "G6", "C7"], 0.06, 0.3, 0.25)


def sfx_success():
    out = []
    for i, name in enumerate(["C5", "E5", "G5"]):
        out.append(pluck("triangle", hz(name), i * 0.14, 0.18, 0.3))
        out.append(pluck("sine", hz(name) * 2, i * 0.14, 0.15, 0.1))
    for name in ("C5", "E5", "G5", "C6"):
        out.append(note("triangle", hz(name), 0.42, 0.8, 0.16, attack=0.01, release=0.6))
    out.append(note("sine", hz("C7"), 0.42, 0.6, 0.06, attack=0.01, release=0.5))
    return out


def sfx_booster():
    return [note("noise", 0, 0, 1.0, 0.3, attack=0.3, release=0.6),
            note("saw", 180, 0, 1.0, 0.07, attack=0.2, release=0.5, freq_end=700),
            note("sine", 300, 0, 1.0, 0.18, attack=0.15, release=0.5, freq_end=1200)]


def sfx_next():
    return [pluck("triangle", hz("E5"), 0, 0.1, 0.3), pluck("triangle", hz("A5"), 0.08, 0.18, 0.3)]


def sfx_accel():
    return [note("saw", 70, 0, 0.95, 0.22, attack=0.04, release=0.35, freq_end=190),
            note("saw", 74, 0, 0.95, 0.16, attack=0.04, release=0.35, freq_end=196),
            note("sine", 140, 0, 0.95, 0.2, attack=0.04, release=0.35, freq_end=380),
            note("noise", 0, 0, 0.9, 0.05, attack=0.1, release=0.4)]


def sfx_brake():
    return [note("triangle", 2300, 0, 0.7, 0.18, attack=0.03, release=0.3, freq_end=1800),
            note("sine", 2950, 0, 0.7, 0.1, attack=0.03, release=0.3, freq_end=2500),
            note("noise", 0, 0, 0.7, 0.12, attack=0.03, release=0.4)]


def sfx_upgrade():
    out = [pluck("triangle", hz(name), i * 0.07, 0.15, 0.28) for i, name in enumerate(["G5", "A5", "B5", "D6"])]
    out.append(note("sine", hz("G6"), 0.28, 0.35, 0.15, attack=0.005, release=0.3))
    return out


def sfx_alert():
    out = []
    for s in (0, 0.22):
        out.append(note("square", 220, s, 0.16, 0.15, attack=0.005, release=0.03))
        out.append(note("square", 233, s, 0.16, 0.1, attack=0.005, release=0.03))
    return out


def sfx_zombie_hit():
    return [pluck("noise", 0, 0, 0.25, 0.3, attack=0.002),
            note("sine", 320, 0, 0.15, 0.28, attack=0.002, release=0.13, freq_end=70),
            note("sine", 95, 0.02, 0.22, 0.35, attack=0.002, release=0.2, freq_end=40)]


def sfx_money_count():
    """Half a second of register ticks, played as a loop while money counts up."""
    out = []
    for i in range(4):
        s = i * 0.125
        out.append(pluck("triangle", 2637, s, 0.02, 0.12, attack=0.001))
        out.append(pluck("sine", 1760, s, 0.04, 0.22, attack=0.001))
    return out


def sfx_count():
    return [note("sine", 880, 0, 0.2, 0.3, attack=0.003, release=0.08),
            note("square", 880, 0, 0.2, 0.05, attack=0.003, release=0.06)]


def sfx_go():
    return [note("sine", 1320, 0, 0.6, 0.28, attack=0.005, release=0.2),
            note("triangle", 660, 0, 0.6, 0.18, attack=0.005, release=0.2),
            note("square", 1320, 0, 0.6, 0.04, attack=0.005, release=0.15)]


def sfx_fail():
    out = []
    for i, (a, b) in enumerate([(392, 370), (370, 349), (349, 311)]):
        out.append(note("triangle", a, i * 0.3, 0.28, 0.3, attack=0.01, release=0.1, freq_end=b))
    out.append(note("triangle", 311, 0.9, 0.5, 0.3, attack=0.01, release=0.4, freq_end=262))
    return out


def sfx_oil_refill():
    out = [note("sine", 260 + 60 * i, i * 0.11, 0.09, 0.35, attack=0.005, release=0.05, freq_end=520 + 80 * i)
           for i in range(5)]
    out += chime(["E6", "B6"], 0.08, 0.3, 0.18)
    for d in out[5:]:
        d["start"] = round(d["start"] + 0.58, 4)
    return out


def sfx_coin_bag():
    times = [0.0, 0.05, 0.11, 0.14, 0.2, 0.27, 0.31, 0.38]
    pitches = [1480, 1976, 1661, 2217, 1760, 2093, 1568, 2349]
    out = [pluck("sine", f, t, 0.12, 0.22, attack=0.001) for t, f in zip(times, pitches)]
    out += [pluck("square", f * 1.5, t, 0.03, 0.04, attack=0.001) for t, f in zip(times, pitches)]
    out.append(pluck("noise", 0, 0, 0.45, 0.08, attack=0.01))
    out.append(pluck("sine", hz("E7"), 0.42, 0.35, 0.12, attack=0.002))
    return out


def sfx_sparkle():
    return [note("sine", 1568, 0, 0.15, 0.25, attack=0.003, release=0.12, freq_end=2093),
            pluck("sine", 2637, 0.1, 0.3, 0.18, attack=0.002),
            pluck("sine", 3136, 0.18, 0.3, 0.1, attack=0.002)]


# --------------------------------------------------------------------- files

def clips():
    """(file name, length or None, notes). A length of None ends the clip with its last note."""
    out = []
    for name, make in (("music_spare", music_spare), ("music_lobby", music_lobby),
                       ("music_play", music_play), ("music_end", music_end)):
        t = make()
        out.append((name, t.length, t.notes))
    for car, base in enumerate([1.0, 1.12, 0.9, 1.25, 0.8]):
        out.append((f"engine_start_car{car}", None, engine_start(base)))
    out += [
        ("sfx_engine_ignition", None, engine_start(1.05)),
        ("sfx_engine_idle", 1.0, engine_loop(50, 0.12, 0.03)),
        ("sfx_engine_drive", 1.0, engine_loop(90, 0.11, 0.05)),
        ("sfx_accel", None, sfx_accel()),
        ("sfx_brake", None, sfx_brake()),
        ("sfx_booster", None, sfx_booster()),
        ("sfx_crash", None, sfx_crash()),
        ("sfx_zombie_hit", None, sfx_zombie_hit()),
        ("sfx_time_pickup", None, sfx_time_pickup()),
        ("sfx_button", None, sfx_button()),
        ("sfx_car_select", None, sfx_car_select()),
        ("sfx_money_click", None, sfx_money_click()),
        ("sfx_money_count", 0.5, sfx_money_count()),
        ("sfx_coin_bag", None, sfx_coin_bag()),
        ("sfx_success", None, sfx_success()),
        ("sfx_upgrade", None, sfx_upgrade()),
        ("sfx_alert", None, sfx_alert()),
        ("sfx_count", None, sfx_count()),
        ("sfx_go", None, sfx_go()),
        ("sfx_oil_refill", None, sfx_oil_refill()),
        ("sfx_start", None, sfx_start()),
        ("sfx_next", None, sfx_next()),
        ("sfx_fail", None, sfx_fail()),
        ("sfx_sparkle", None, sfx_sparkle()),
    ]
    return out


def num(x):
    """A number as short, stable JSON text."""
    if isinstance(x, int):
        return str(x)
    r = round(x, 4)
    if r == int(r):
        return str(int(r))
    return repr(r)


def note_text(d):
    return "{" + ", ".join(f'"{k}": ' + (json.dumps(v) if isinstance(v, str) else num(v)) for k, v in d.items()) + "}"


def clip_text(name, length, notes):
    head = f'{{"name": "{name}", '
    if length is not None:
        head += f'"length": {num(length)}, '
    head += f'"sampleRate": {SAMPLE_RATE},\n "synth": [\n  '
    return head + ",\n  ".join(note_text(d) for d in notes) + "\n ]}\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"))
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    if not args.check:
        os.makedirs(out, exist_ok=True)
    stale = []
    for name, length, notes in clips():
        path = os.path.join(out, name + ".clip.json")
        text = clip_text(name, length, notes)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    if args.check:
        for p in stale:
            print("out of date:", p)
        return 1 if stale else 0
    print(f"wrote {len(clips())} clips to {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
