#!/bin/sh
# Records the classroom voices once: the teacher calling each student's name
# and the students' answers. Speech comes from espeak-ng with fixed voices and
# rates, and oggenc writes each clip with a fixed stream serial, so a rerun
# gives the same files. The clips are committed; playing needs no speech engine.
set -eu
out="$(cd "$(dirname "$0")/../.." && pwd)/content/audio/voices"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# say FILE VOICE PITCH TEXT
say() {
    espeak-ng -v "$2" -p "$3" -s 135 -w "$tmp/$1.wav" "$4"
    oggenc -Q -q 3 --serial 7 -o "$out/$1.ogg" "$tmp/$1.wav"
}

# The teacher's register, in calling order.
for name in Adam Bella Chris Dana Elliot Fiona; do
    lower=$(echo "$name" | tr 'A-Z' 'a-z')
    say "name_$lower" en-us 45 "$name?"
done
# The students' answers, one voice each.
say answer_adam en-us+m3 60 "Present!"
say answer_bella en-us+f2 70 "Yes, miss!"
say answer_chris en-us+m1 55 "Here!"
say answer_dana en-us+f4 75 "Present!"
say answer_elliot en-us+m4 50 "Here, miss!"
say answer_fiona en-us+f1 65 "Yes!"
# The end of the register: the teacher's greeting and the whole class answering.
say name_end en-us 45 "That's everyone. Good morning, class!"
say answer_class en-us+f2 80 "Good morning, miss!"
