#!/bin/sh
# Synthesises the game's sound clips into OUT_DIR as <name>.mp3 (sox, then lame). The content
# build runs this before packing (it is named in .generate beside it), with OUT_DIR its staging
# copy of content/Audio, and packs the clips as "Audio/<name>.mp3"; they are never committed. Each recipe is short on purpose: small files, easy to retune.
#
#   usage: make-sounds.sh OUT_DIR
set -eu

out=${1:?usage: make-sounds.sh OUT_DIR}
for tool in sox lame; do
    command -v "$tool" >/dev/null ||
        { echo "make-sounds: $tool is missing; the sounds are made with sox and lame (scripts/setup-deps installs both)" >&2; exit 1; }
done
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# clip NAME SOX-ARGS...: sox -n (no input) renders the effects chain; mono 44.1 kHz. -R keeps
# sox repeatable (no random dither or noise seed), so unchanged recipes give byte-identical clips
# and their packages keep their hash from build to build.
clip() {
    name=$1
    shift
    sox -R -n -r 44100 -c 1 -b 16 "$tmp/$name.wav" "$@"
    lame --quiet -b 96 "$tmp/$name.wav" "$out/$name.mp3"
}

clip 11   synth 0.12 sine 600-900 fade 0 0.12 0.06 gain -6                   # swap
clip 12   synth 0.15 sine 900-300 fade 0 0.15 0.1 gain -4                    # shot fired
clip 13_1 synth 0.10 pluck C4 fade 0 0.1 0.08 gain -3                        # shot lands
clip 13_2 synth 0.10 pluck D4 fade 0 0.1 0.08 gain -3
clip 13_3 synth 0.10 pluck E4 fade 0 0.1 0.08 gain -3
clip 14_1 synth 0.09 sine 1200 fade 0 0.09 0.07 gain -5                      # bubble bursts
clip 14_2 synth 0.09 sine 1350 fade 0 0.09 0.07 gain -5
clip 14_3 synth 0.09 sine 1500 fade 0 0.09 0.07 gain -5
clip 14_4 synth 0.09 sine 1700 fade 0 0.09 0.07 gain -5
clip 15   synth 0.35 sine 700-200 fade 0 0.35 0.2 gain -6                    # bubbles fall
clip 16   synth 0.45 brownnoise fade 0 0.45 0.4 lowpass 900 gain -2          # bomb
clip 19   synth 0.30 square 220-330 fade 0 0.3 0.1 gain -12                  # new line
clip 20_1 synth 0.40 sine 523 sine 659 fade 0 0.4 0.2 gain -8 remix -        # many fall
clip 20_2 synth 0.50 sine 659 sine 784 fade 0 0.5 0.25 gain -8 remix -
clip 02   synth 0.60 square 440-220 fade 0 0.6 0.3 gain -12                  # time over
clip 03   synth 0.25 sine 523 : synth 0.25 sine 659 : synth 0.4 sine 784 fade 0 0.4 0.2 gain -6  # board complete
clip 04   synth 0.50 sawtooth 180 fade 0 0.5 0.3 gain -14                    # out of space

# The lobby's music loop: a soft four-chord arpeggio, eight seconds, seamless when looped.
music="$tmp/music"
mkdir -p "$music"
i=0
for chord in "C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4"; do
    for note in $chord $chord; do
        i=$((i + 1))
        sox -R -n -r 44100 -c 1 -b 16 "$music/$(printf %03d $i).wav" synth 0.333 pluck "$note" gain -10
    done
done
sox -R "$music"/*.wav "$tmp/01.wav"
lame --quiet -b 96 "$tmp/01.wav" "$out/01.mp3"
