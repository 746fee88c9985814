#include "content/sounds/SoundSynth.h"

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
constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

// xorshift32: a tiny generator whose sequence is the same on every platform and compiler,
// unlike the distributions of <random>.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 1u) {}

  // Uniform in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
  }

  float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

 private:
  std::uint32_t state_;
};

// Second-order filter after the audio EQ cookbook; coefficients may be changed every sample for sweeps.
class Biquad {
 public:
  void SetLowPass(double freq, double q) { Set(freq, q, Kind::LowPass); }
  void SetHighPass(double freq, double q) { Set(freq, q, Kind::HighPass); }
  // Constant 0 dB peak gain at `freq`.
  void SetBandPass(double freq, double q) { Set(freq, q, Kind::BandPass); }

  float Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  enum class Kind { LowPass, HighPass, BandPass };

  void Set(double freq, double q, Kind kind) {
    const double w0 = TWO_PI * std::clamp(freq, 10.0, 0.45 * SR) / SR;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
    const double a0 = 1.0 + alpha;
    switch (kind) {
      case Kind::LowPass:
        b0_ = (1.0 - c) / 2.0;
        b1_ = 1.0 - c;
        b2_ = b0_;
        break;
      case Kind::HighPass:
        b0_ = (1.0 + c) / 2.0;
        b1_ = -(1.0 + c);
        b2_ = b0_;
        break;
      case Kind::BandPass:
        b0_ = alpha;
        b1_ = 0.0;
        b2_ = -alpha;
        break;
    }
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0 * c / a0;
    a2_ = (1.0 - alpha) / a0;
  }

  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A clip under construction: float samples, voices add into it.
using Buffer = std::vector<float>;

Buffer MakeBuffer(double seconds) { return Buffer(SampleCount(seconds, WAV_SAMPLE_RATE), 0.0f); }

double TimeOf(std::size_t i) { return static_cast<double>(i) / SR; }

std::size_t IndexOf(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * SR); }

// Smooth 0 → 1 ramp over `len` seconds (sine squared), 1 after it. Used for attacks and, with the
// time left, for releases, so no voice starts or stops with a step.
double Ramp(double t, double len) {
  if (t <= 0.0) return 0.0;
  if (t >= len) return 1.0;
  const double s = std::sin(0.5 * PI * t / len);
  return s * s;
}

// A water-drop 'bloop': a sine whose pitch rises fast from f0 towards f1 while it decays.
void AddBubble(Buffer& buf, double start, double f0, double f1, double dur, double amp) {
  double phase = 0.0;
  const std::size_t first = IndexOf(start);
  for (std::size_t i = 0; first + i < buf.size() && TimeOf(i) < dur; ++i) {
    const double t = TimeOf(i);
    const double f = f0 + (f1 - f0) * (1.0 - std::exp(-t / 0.035));
    phase += TWO_PI * f / SR;
    const double env = Ramp(t, 0.004) * std::exp(-t / (dur * 0.3)) * Ramp(dur - t, 0.02);
    const double tone = std::sin(phase) + 0.2 * std::sin(2.0 * phase) * std::exp(-t / 0.03);
    buf[first + i] += static_cast<float>(amp * env * tone);
  }
}

// A struck bell-like note: a few partials (ratios to `freq`), each with its own decay in seconds.
template <std::size_t N>
void AddStruck(Buffer& buf, double start, double freq, double amp, const std::array<double, N>& ratios,
               const std::array<double, N>& gains, const std::array<double, N>& decays) {
  for (std::size_t i = IndexOf(start); i < buf.size(); ++i) {
    const double t = TimeOf(i) - start;
    double sum = 0.0;
    for (std::size_t k = 0; k < N; ++k) {
      if (freq * ratios[k] >= 0.45 * SR) continue;
      sum += gains[k] * std::exp(-t / decays[k]) * std::sin(TWO_PI * freq * ratios[k] * t);
    }
    buf[i] += static_cast<float>(amp * Ramp(t, 0.002) * sum);
  }
}

// A band-limited sawtooth-like tone: harmonics 1/n below the Nyquist limit, with `brightness`
// (0..1) fading the upper harmonics out.
double SawTone(double phase, double freq, int harmonics, double brightness) {
  double sum = 0.0;
  for (int n = 1; n <= harmonics && freq * n < 0.45 * SR; ++n) {
    sum += std::sin(phase * n) / n * std::exp(-(n - 1) * (1.0 - brightness) * 0.8);
  }
  return sum;
}

// "DM-CGS-32": a blob piece comes back — two soft rising bubbles.
Buffer MakePickupBloop() {
  Buffer buf = MakeBuffer(0.27);
  AddBubble(buf, 0.0, 280.0, 720.0, 0.18, 1.0);
  AddBubble(buf, 0.07, 430.0, 1020.0, 0.17, 0.6);
  return buf;
}

// "hit-01": a dull thud — a falling low sine and a short muffled noise knock, gently saturated.
Buffer MakeHitThud() {
  Buffer buf = MakeBuffer(0.32);
  Noise noise(0x48495431u);
  Biquad muffle;
  muffle.SetLowPass(700.0, 0.7);
  double phase = 0.0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    phase += TWO_PI * (48.0 + 120.0 * std::exp(-t / 0.04)) / SR;
    const double body = std::sin(phase) * Ramp(t, 0.0015) * std::exp(-t / 0.085);
    const double knock = muffle.Process(noise.Next()) * Ramp(t, 0.001) * std::exp(-t / 0.012) * 0.9;
    buf[i] = static_cast<float>(std::tanh(1.6 * (body + knock)));
  }
  return buf;
}

// "punch": a punchy impact — a fast kick sweep, a bright noise snap and a mid noise body, driven hard.
Buffer MakePunch() {
  Buffer buf = MakeBuffer(0.3);
  Noise noise(0x50554e43u);
  Biquad snap;
  snap.SetBandPass(1800.0, 0.9);
  Biquad thump;
  thump.SetLowPass(1200.0, 0.7);
  double phase = 0.0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    phase += TWO_PI * (55.0 + 200.0 * std::exp(-t / 0.022)) / SR;
    const double kick = std::sin(phase) * Ramp(t, 0.001) * std::exp(-t / 0.075);
    const float n = noise.Next();
    const double crack = snap.Process(n) * Ramp(t, 0.0008) * std::exp(-t / 0.01) * 1.6;
    const double body = thump.Process(n) * Ramp(t, 0.001) * std::exp(-t / 0.045) * 0.6;
    buf[i] = static_cast<float>(std::tanh(2.2 * (kick + crack + body)));
  }
  return buf;
}

// "gem": a bright two-note chime, E6 then B6.
Buffer MakeGemChime() {
  Buffer buf = MakeBuffer(0.8);
  const std::array<double, 4> ratios{1.0, 2.0, 3.0, 4.16};
  const std::array<double, 4> gains{1.0, 0.3, 0.12, 0.06};
  const std::array<double, 4> decays{0.24, 0.12, 0.07, 0.04};
  AddStruck(buf, 0.0, 1318.51, 0.8, ratios, gains, decays);
  AddStruck(buf, 0.085, 1975.53, 1.0, ratios, gains, decays);
  return buf;
}

// "DM-CGS-45": keys jingling — a handful of short metallic tinks with inharmonic partials at
// seeded random times and pitches, over a faint high shimmer.
Buffer MakeKeyJingle() {
  Buffer buf = MakeBuffer(0.55);
  Noise rng(0x4b455973u);
  const std::array<double, 5> ratios{1.0, 1.47, 2.09, 2.76, 3.62};
  const std::array<double, 5> gains{1.0, 0.7, 0.5, 0.35, 0.2};
  const std::array<double, 5> decays{0.11, 0.07, 0.05, 0.035, 0.025};
  for (int k = 0; k < 7; ++k) {
    const double start = k * 0.045 + rng.Range(0.0f, 0.02f);
    const double freq = rng.Range(2400.0f, 4300.0f);
    const double amp = rng.Range(0.45f, 1.0f) * (1.0 - 0.08 * k);
    AddStruck(buf, start, freq, amp, ratios, gains, decays);
  }
  Noise hiss(0x53484d52u);
  Biquad air;
  air.SetHighPass(7000.0, 0.7);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    buf[i] += static_cast<float>(air.Process(hiss.Next()) * Ramp(t, 0.01) * std::exp(-t / 0.15) * 0.12);
  }
  return buf;
}

// "DM-CGS-47": a springy jump — an upward pitch sweep with a fading spring wobble.
Buffer MakeJumpBoing() {
  Buffer buf = MakeBuffer(0.42);
  double phase = 0.0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    const double rise = std::pow(std::min(t / 0.28, 1.0), 0.8);
    const double wobble = 1.0 + 0.07 * std::sin(TWO_PI * 16.0 * t) * std::exp(-t / 0.2);
    phase += TWO_PI * 170.0 * std::pow(640.0 / 170.0, rise) * wobble / SR;
    const double tone = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
    const double env = Ramp(t, 0.006) * (t < 0.1 ? 1.0 : std::exp(-(t - 0.1) / 0.12));
    buf[i] = static_cast<float>(tone * env);
  }
  return buf;
}

// "DM-CGS-15": a speed-up fanfare — a quick brassy C major arpeggio held as a chord over a noise
// riser whose band sweeps upwards.
Buffer MakeRiserFanfare() {
  constexpr double dur = 1.0;
  Buffer buf = MakeBuffer(dur);
  const std::array<double, 4> notes{523.25, 659.26, 783.99, 1046.50};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const double start = 0.08 * static_cast<double>(k);
    double phase = 0.0;
    for (std::size_t i = IndexOf(start); i < buf.size(); ++i) {
      const double t = TimeOf(i) - start;
      const double vibrato = 1.0 + 0.006 * std::sin(TWO_PI * 5.5 * t) * std::min(t / 0.2, 1.0);
      phase += TWO_PI * notes[k] * vibrato / SR;
      const double bright = 0.45 + 0.4 * std::min(t / 0.06, 1.0);
      const double env = Ramp(t, 0.012) * (0.55 + 0.45 * std::exp(-t / 0.08)) * Ramp(0.95 - TimeOf(i), 0.18);
      buf[i] += static_cast<float>(0.25 * env * SawTone(phase, notes[k], 8, bright));
    }
  }
  Noise noise(0x52495345u);
  Biquad band;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    const double u = std::min(t / 0.75, 1.0);
    band.SetBandPass(400.0 * std::pow(11.0, u), 1.5);
    buf[i] += static_cast<float>(band.Process(noise.Next()) * u * u * Ramp(dur - t, 0.25) * 0.9);
  }
  return buf;
}

// "DM-CGS-46": wind rushing past at take-off — noise through band filters whose centre swells up
// and down with the loudness, with a slow gusting wobble.
Buffer MakeWindWhoosh() {
  constexpr double dur = 1.0;
  Buffer buf = MakeBuffer(dur);
  Noise noise(0x57494e44u);
  Biquad low;
  Biquad high;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    const double s = std::sin(PI * std::pow(t / dur, 0.7));
    const double swell = s * s;
    const double centre = 250.0 + 1100.0 * swell;
    low.SetBandPass(centre, 1.1);
    high.SetBandPass(centre * 2.0, 2.0);
    const double gust = 1.0 + 0.2 * std::sin(TWO_PI * 2.7 * t + 1.0) + 0.1 * std::sin(TWO_PI * 6.3 * t);
    const float n = noise.Next();
    buf[i] = static_cast<float>((low.Process(n) + 0.3 * high.Process(n)) * swell * gust);
  }
  return buf;
}

// "DM-CGS-44": the run is lost — four descending muted-brass notes, the last one long, drooping and
// wavering, each with a 'wah' filter opening and closing.
Buffer MakeLossTune() {
  struct Note {
    double freq, start, len;
  };
  const std::array<Note, 4> notes{
      {{392.00, 0.0, 0.22}, {369.99, 0.24, 0.22}, {349.23, 0.48, 0.22}, {329.63, 0.72, 0.46}}};
  Buffer buf = MakeBuffer(1.18);
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const Note& note = notes[k];
    const bool last = k + 1 == notes.size();
    Biquad wah;
    double phase = 0.0;
    for (std::size_t i = IndexOf(note.start); i < buf.size() && TimeOf(i) - note.start < note.len; ++i) {
      const double t = TimeOf(i) - note.start;
      const double u = t / note.len;
      double freq = note.freq;
      double open = std::sin(PI * u);
      if (last) {
        freq *= (1.0 - 0.03 * u) * (1.0 + 0.02 * std::min(t / 0.15, 1.0) * std::sin(TWO_PI * 5.0 * t));
        open = 0.5 + 0.5 * std::sin(TWO_PI * 4.5 * t - 0.5 * PI) * (1.0 - 0.6 * u);
      }
      wah.SetLowPass(350.0 + 1400.0 * open, 2.0);
      phase += TWO_PI * freq / SR;
      const double env = Ramp(t, 0.025) * Ramp(note.len - t, 0.05);
      buf[i] += static_cast<float>(wah.Process(static_cast<float>(SawTone(phase, freq, 10, 1.0))) * env);
    }
  }
  return buf;
}

struct ClipRecipe {
  std::string_view name;
  Buffer (*make)();
};

constexpr std::array<ClipRecipe, 9> RECIPES{{
    {"DM-CGS-32", MakePickupBloop},
    {"hit-01", MakeHitThud},
    {"punch", MakePunch},
    {"gem", MakeGemChime},
    {"DM-CGS-45", MakeKeyJingle},
    {"DM-CGS-47", MakeJumpBoing},
    {"DM-CGS-15", MakeRiserFanfare},
    {"DM-CGS-46", MakeWindWhoosh},
    {"DM-CGS-44", MakeLossTune},
}};

constexpr std::array<std::string_view, RECIPES.size()> NAMES = [] {
  std::array<std::string_view, RECIPES.size()> names{};
  for (std::size_t i = 0; i < RECIPES.size(); ++i) names[i] = RECIPES[i].name;
  return names;
}();

// Removes sub-audible offset (a 25 Hz one-pole high-pass), fades both ends so the clip starts and stops
// exactly at zero, then scales the peak to CLIP_PEAK_DBFS.
std::vector<std::int16_t> Master(Buffer buf) {
  if (buf.empty()) return {};
  const double r = 1.0 - TWO_PI * 25.0 / SR;
  double prevIn = 0.0;
  double prevOut = 0.0;
  for (float& s : buf) {
    const double out = s - prevIn + r * prevOut;
    prevIn = s;
    prevOut = out;
    s = static_cast<float>(out);
  }
  const double dur = TimeOf(buf.size() - 1);
  double peak = 0.0;
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = TimeOf(i);
    buf[i] = static_cast<float>(buf[i] * Ramp(t, 0.002) * Ramp(dur - t, 0.012));
    peak = std::max(peak, static_cast<double>(std::fabs(buf[i])));
  }
  const double gain = peak > 0.0 ? std::pow(10.0, CLIP_PEAK_DBFS / 20.0) / peak : 0.0;
  std::vector<std::int16_t> pcm(buf.size());
  std::transform(buf.begin(), buf.end(), pcm.begin(),
                 [gain](float s) { return ToPcm16(static_cast<float>(s * gain)); });
  return pcm;
}

}  // namespace

std::span<const std::string_view> SoundClipNames() { return NAMES; }

std::vector<std::int16_t> SynthesizeClip(std::string_view name) {
  for (const ClipRecipe& recipe : RECIPES) {
    if (recipe.name == name) return Master(recipe.make());
  }
  throw ContentError("sound synthesis: unknown clip name \"" + std::string(name) + "\"");
}

std::vector<std::filesystem::path> WriteAllClips(const std::filesystem::path& outDir) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) throw ContentError(outDir.string() + ": cannot create folder: " + ec.message());
  std::vector<std::filesystem::path> written;
  for (std::string_view name : SoundClipNames()) {
    const std::filesystem::path file = outDir / (std::string(name) + ".wav");
    WriteWav(file, SynthesizeClip(name), WAV_SAMPLE_RATE);
    written.push_back(file);
  }
  return written;
}

}  // namespace content
