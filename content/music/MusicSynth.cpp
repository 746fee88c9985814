#include "content/music/MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <system_error>

#include "content/ContentError.h"
#include "content/sounds/WavWriter.h"

namespace content {
namespace {

constexpr double SR = WAV_SAMPLE_RATE;
constexpr double TWO_PI = 6.28318530717958647692;
constexpr double TAIL_SECONDS = 3.0;  // every note has died away this long after it starts

// How a loop plays the shared chords and melody.
struct Style {
  std::string_view name;
  double bpm;
  bool drums;
  int melodyStep;  // every how many eighths a melody note may sound (1: all, 2: quarters only)
  double padAmp, bassAmp, bellAmp;
};

constexpr std::array<Style, 2> STYLES{{
    {"Theme", 112.0, true, 1, 0.045, 0.34, 0.10},
    {"Menu", 84.0, false, 2, 0.06, 0.22, 0.08},
}};

constexpr std::array<std::string_view, STYLES.size()> NAMES{STYLES[0].name, STYLES[1].name};

const Style& StyleOf(std::string_view name) {
  for (const Style& s : STYLES)
    if (s.name == name) return s;
  throw ContentError("music synthesis: unknown loop name \"" + std::string(name) + "\"");
}

// The piece is rendered into a buffer one tail longer than the loop, then folded (see the header).
using Buffer = std::vector<float>;

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double Ramp(double t, double len) {
  if (t <= 0.0) return 0.0;
  if (t >= len) return 1.0;
  const double s = std::sin(0.25 * TWO_PI * t / len);
  return s * s;
}

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
  }

 private:
  std::uint32_t state_;
};

// Adds a voice from start for len seconds (plus its release); sample(t) gives the voice at t.
template <class F>
void AddVoice(Buffer& buf, double start, double len, F sample) {
  const auto first = static_cast<std::size_t>(start * SR);
  const auto count = static_cast<std::size_t>(len * SR);
  for (std::size_t i = 0; i < count && first + i < buf.size(); ++i)
    buf[first + i] += static_cast<float>(sample(i / SR));
}

// A soft pad chord: detuned sines with their octave, slow in and out over a bar or two.
void AddPad(Buffer& buf, double start, double len, const std::array<double, 3>& notes, double amp) {
  AddVoice(buf, start, len + 0.6, [&](double t) {
    double sum = 0;
    for (double n : notes) {
      const double f = Midi(n);
      sum += std::sin(TWO_PI * f * t) + 0.5 * std::sin(TWO_PI * f * 1.003 * t) + 0.18 * std::sin(TWO_PI * 2 * f * t);
    }
    return amp * sum * Ramp(t, 0.35) * Ramp(len + 0.6 - t, 0.6);
  });
}

// A plucked bass note: a sine with a little second harmonic, decaying.
void AddBass(Buffer& buf, double start, double note, double amp) {
  const double f = Midi(note);
  AddVoice(buf, start, 0.9, [&](double t) {
    const double env = Ramp(t, 0.006) * std::exp(-t / 0.28) * Ramp(0.9 - t, 0.05);
    return amp * env * (std::sin(TWO_PI * f * t) + 0.3 * std::sin(TWO_PI * 2 * f * t));
  });
}

// A bell note of the melody: a few partials with their own decays.
void AddBell(Buffer& buf, double start, double note, double amp) {
  const double f = Midi(note);
  AddVoice(buf, start, 1.6, [&](double t) {
    const double env = Ramp(t, 0.003) * Ramp(1.6 - t, 0.1);
    return amp * env *
           (std::exp(-t / 0.45) * std::sin(TWO_PI * f * t) + 0.35 * std::exp(-t / 0.2) * std::sin(TWO_PI * 2 * f * t) +
            0.12 * std::exp(-t / 0.08) * std::sin(TWO_PI * 3.01 * f * t));
  });
}

// A soft kick: a falling sine thump.
void AddKick(Buffer& buf, double start, double amp) {
  AddVoice(buf, start, 0.35, [&](double t) {
    const double phase = TWO_PI * (50.0 * t + 90.0 * 0.03 * (1.0 - std::exp(-t / 0.03)));
    return amp * Ramp(t, 0.002) * std::exp(-t / 0.09) * std::sin(phase) * Ramp(0.35 - t, 0.03);
  });
}

// A closed hi-hat: a very short burst of high noise (first-difference filtered).
void AddHat(Buffer& buf, double start, double amp, std::uint32_t seed) {
  Noise noise(seed);
  float prev = 0;
  AddVoice(buf, start, 0.06, [&](double t) {
    const float n = noise.Next();
    const float high = n - prev;
    prev = n;
    return amp * Ramp(t, 0.001) * std::exp(-t / 0.018) * high * Ramp(0.06 - t, 0.005);
  });
}

}  // namespace

std::span<const std::string_view> MusicLoopNames() { return NAMES; }

double MusicBpm(std::string_view name) { return StyleOf(name).bpm; }

std::size_t MusicLoopFrames(std::string_view name) {
  return static_cast<std::size_t>(std::lround(MUSIC_BARS * 4 * 60.0 / MusicBpm(name) * SR));
}

std::vector<std::int16_t> SynthesizeMusicLoop(std::string_view name) {
  const Style& style = StyleOf(name);
  const std::size_t loop = MusicLoopFrames(name);
  Buffer buf(loop + static_cast<std::size_t>(TAIL_SECONDS * SR), 0.0f);
  const double beat = 60.0 / style.bpm, bar = 4 * beat;
  // C, A minor, F, G; twice. Pad chords and bass roots as MIDI notes.
  const std::array<std::array<double, 3>, 4> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
  const std::array<double, 4> roots{36, 33, 29, 31};
  // Two bars of melody per chord, eighth notes, 0 = rest; the second half varies the first.
  const std::array<std::array<int, 16>, 4> melody{{
      {76, 0, 79, 0, 84, 0, 79, 76, 74, 0, 76, 0, 72, 0, 0, 0},
      {76, 0, 72, 0, 69, 0, 72, 76, 79, 0, 76, 0, 74, 0, 0, 0},
      {77, 0, 81, 0, 84, 0, 81, 77, 76, 0, 77, 0, 74, 0, 72, 0},
      {74, 0, 79, 0, 83, 0, 79, 74, 79, 0, 81, 0, 83, 0, 86, 0},
  }};
  // The four chords take two bars each: MUSIC_BARS is 8.
  for (int c = 0; c < 4; ++c) {
    const auto ci = static_cast<std::size_t>(c);
    const double t0 = c * 2 * bar;
    AddPad(buf, t0, 2 * bar - 0.3, chords[ci], style.padAmp);
    for (int b = 0; b < 8; ++b) {
      const double at = t0 + b * beat;
      const double root = roots[ci] + (b % 4 == 3 ? 7 : 0);  // a fifth on the fourth beat
      if (style.drums || b % 2 == 0) AddBass(buf, at, root, b % 2 == 0 ? style.bassAmp : 0.65 * style.bassAmp);
      if (!style.drums) continue;
      if (b % 2 == 0) AddKick(buf, at, 0.42);
      AddHat(buf, at + beat / 2, 0.07, 0x4841u + static_cast<std::uint32_t>(c * 8 + b));
    }
    for (int e = 0; e < 16; e += style.melodyStep) {
      const int note = melody[ci][static_cast<std::size_t>(e)];
      if (note != 0) AddBell(buf, t0 + e * beat / 2, note, style.bellAmp);
    }
  }
  // Fold what rings past the end onto the start: the clip is one period of the repeated piece.
  for (std::size_t i = loop; i < buf.size(); ++i) buf[i - loop] += buf[i];
  buf.resize(loop);
  // No offset (the mean of a period), the peak at MUSIC_PEAK_DBFS; no fades, which would be seams.
  double mean = 0;
  for (float s : buf) mean += s;
  mean /= static_cast<double>(buf.size());
  double peak = 0;
  for (float& s : buf) {
    s = static_cast<float>(s - mean);
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  const double gain = peak > 0 ? std::pow(10.0, MUSIC_PEAK_DBFS / 20.0) / peak : 0.0;
  std::vector<std::int16_t> pcm(buf.size());
  std::transform(buf.begin(), buf.end(), pcm.begin(),
                 [gain](float s) { return ToPcm16(static_cast<float>(s * gain)); });
  return pcm;
}

std::vector<std::filesystem::path> WriteMusic(const std::filesystem::path& outDir) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) throw ContentError(outDir.string() + ": cannot create folder: " + ec.message());
  std::vector<std::filesystem::path> written;
  for (std::string_view name : MusicLoopNames()) {
    const std::filesystem::path file = outDir / (std::string(name) + ".wav");
    WriteWav(file, SynthesizeMusicLoop(name), WAV_SAMPLE_RATE);
    written.push_back(file);
  }
  return written;
}

}  // namespace content
