// The two metronome sounds of the program: a crisp click for every beat and a bell for the first
// beat of a bar, synthesised as 48 kHz mono 16-bit WAV files.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace quorvel::demo {

constexpr int kSoundRate = 48000;

std::vector<int16_t> clickSound();  // about 30 ms
std::vector<int16_t> bellSound();   // about 300 ms

// A RIFF/WAVE file of 16-bit mono PCM samples.
QByteArray wavFile(const std::vector<int16_t>& samples, int sampleRate);

} // namespace quorvel::demo
