#!/usr/bin/env python3
"""Kavo's sound table: every named sound effect and the background loop, synthesised with sox.

Usage: sounds.py list             -> the sound file names
       sounds.py make NAME OUTPUT -> synthesises NAME into OUTPUT (.wav directly, .mp3 through lame)
Each effect is a short list of notes: (start s, length s, synth voice, frequency Hz, gain dB).
"""
import os
import subprocess
import sys
import tempfile

RATE = 44100

# Note frequencies used below (equal temperament, A4 = 440 Hz).
N = {"C4": 261.63, "E4": 329.63, "G4": 392.0, "A4": 440.0, "B4": 493.88, "C5": 523.25, "D5": 587.33,
     "E5": 659.25, "F5": 698.46, "G5": 783.99, "A5": 880.0, "C6": 1046.5, "E6": 1318.5, "G6": 1568.0,
     "F3": 174.61, "G3": 196.0, "A3": 220.0, "C3": 130.81, "D4": 293.66, "F4": 349.23}

EFFECTS = {
    # A rising sparkle for stars.
    "se_star.mp3": [(0.00, 0.5, "sine", N["E6"], -8), (0.06, 0.5, "sine", N["G6"], -10),
                    (0.12, 0.6, "sine", N["C6"] * 2, -12), (0.0, 0.35, "pluck", N["C6"], -6)],
    # A soft wooden tap.
    "se_vantu_button.mp3": [(0.0, 0.12, "pluck", N["G5"], -4), (0.0, 0.08, "sine", N["G4"], -10)],
    # A bright little fanfare for a solved puzzle.
    "se_vantu_clear.mp3": [(0.00, 0.25, "pluck", N["C5"], -4), (0.12, 0.25, "pluck", N["E5"], -4),
                           (0.24, 0.25, "pluck", N["G5"], -4), (0.36, 0.9, "pluck", N["C6"], -3),
                           (0.36, 0.9, "sine", N["E5"], -12), (0.36, 0.9, "sine", N["G5"], -12)],
    # A short tick for undo and redo.
    "se_vantu_click.mp3": [(0.0, 0.06, "square", N["A5"], -18), (0.0, 0.08, "pluck", N["E6"], -8)],
    # Picking up a number: an upward blip.
    "se_vantu_touch_begin.wav": [(0.0, 0.12, "pluck", N["E5"], -5), (0.04, 0.12, "pluck", N["A5"], -7)],
    # Dropping it on a cell: a settled two-note chime.
    "se_vantu_touch_done.wav": [(0.0, 0.18, "pluck", N["C6"], -5), (0.05, 0.25, "pluck", N["G5"], -7)],
    # Letting it go back: a low, soft drop.
    "se_vantu_touch_end.wav": [(0.0, 0.16, "pluck", N["A4"], -5), (0.05, 0.2, "pluck", N["E4"], -7)],
}

# The background loop: four bars of soft pad chords with a gentle arpeggio, 24 s, looping cleanly
# because every chord swells in and out and the last one resolves back towards the first.
BGM_CHORDS = [("C4", "E4", "G4", "C3"), ("A3", "C4", "E4", "A3"), ("F3", "A3", "C4", "F3"), ("G3", "B4", "D4", "G3")]
BAR = 6.0


def bgm_notes():
    notes = []
    for bar, chord in enumerate(BGM_CHORDS):
        t0 = bar * BAR
        for name in chord[:3]:
            notes.append((t0, BAR, "pad", N[name], -20))
        notes.append((t0, BAR, "pad", N[chord[3]] / 2 if N[chord[3]] > 200 else N[chord[3]], -18))
        for step in range(8):
            name = chord[(step % 3)]
            notes.append((t0 + step * 0.75, 1.4, "pluck", N[name] * 2, -24))
    return notes


def note_wav(path, length, voice, freq, gain):
    """One note as a mono wav; pads swell in and out, the rest decay quickly."""
    if voice == "pad":
        synth = ["synth", f"{length}", "sine", f"{freq}", "synth", f"{length}", "sine", "mix", f"{freq * 1.003}"]
        shape = ["fade", "h", f"{length * 0.35}", f"{length}", f"{length * 0.45}"]
    else:
        synth = ["synth", f"{length}", voice, f"{freq}"]
        shape = ["fade", "q", "0.004", f"{length}", f"{length * 0.8}"]
    subprocess.run(["sox", "-q", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path, *synth, *shape,
                    "gain", f"{gain}"], check=True)


def render(notes, out_wav, total, reverb):
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for i, (start, length, voice, freq, gain) in enumerate(notes):
            raw = os.path.join(tmp, f"n{i}.wav")
            note_wav(raw, length, voice, freq, gain)
            placed = os.path.join(tmp, f"p{i}.wav")
            subprocess.run(["sox", "-q", raw, placed, "pad", f"{start}", "0"], check=True)
            parts.append(placed)
        mixed = os.path.join(tmp, "mix.wav")
        if len(parts) == 1:
            os.replace(parts[0], mixed)
        else:
            subprocess.run(["sox", "-q", "-m", *parts, mixed], check=True)
        # The loop is cut at its exact length so that the reverb tail does not break the loop.
        tail = ["reverb", "30", "50", "60", "trim", "0", f"{total}"] if reverb else ["pad", "0", "0.05"]
        end = total if reverb else total + 0.05
        subprocess.run(["sox", "-q", mixed, "-c", "1", out_wav, *tail, "fade", "t", "0", f"{end}", "0.02",
                        "norm", "-3"], check=True)


def make(name, out):
    if name == "bgm_back_00.mp3":
        notes, total, reverb = bgm_notes(), len(BGM_CHORDS) * BAR, True
    else:
        notes = EFFECTS[name]
        total, reverb = max(s + l for s, l, *_ in notes), False
    wav = out if out.endswith(".wav") else out + ".tmp.wav"
    render(notes, wav, total, reverb)
    if out.endswith(".mp3"):
        bitrate = "128" if name.startswith("bgm") else "96"
        subprocess.run(["lame", "--quiet", "-b", bitrate, wav, out], check=True)
        os.remove(wav)


def main(argv):
    if len(argv) == 2 and argv[1] == "list":
        print("\n".join(sorted(list(EFFECTS) + ["bgm_back_00.mp3"])))
    elif len(argv) == 4 and argv[1] == "make":
        make(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
