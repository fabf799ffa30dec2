#include "aubio_pitch_detector.h"

#include <aubio/aubio.h>

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

namespace nadavex::pitch {

struct AubioPitchDetector::Aubio {
  aubio_pitch_t* pitch = nullptr;
  fvec_t* in = nullptr;
  fvec_t* out = nullptr;
  ~Aubio() {
    if (pitch) del_aubio_pitch(pitch);
    if (in) del_fvec(in);
    if (out) del_fvec(out);
  }
};

AubioPitchDetector::AubioPitchDetector(const char* method) : aubio_(std::make_unique<Aubio>()) {
  aubio_->pitch = new_aubio_pitch(method, kWindow, kHop, kRate);
  if (!aubio_->pitch) {
    throw std::runtime_error(std::string("aubio refuses the pitch method \"") + method + "\"");
  }
  aubio_->in = new_fvec(kHop);
  aubio_->out = new_fvec(1);
  if (!aubio_->in || !aubio_->out) throw std::bad_alloc();
  aubio_pitch_set_unit(aubio_->pitch, "Hz");
  // A looser dip threshold than aubio's 0.15: over a drone the voice's own
  // period is then taken before a common period an octave or more below.
  aubio_pitch_set_tolerance(aubio_->pitch, 0.3f);
  // The level gate of the pitch track decides about silence, not aubio.
  aubio_pitch_set_silence(aubio_->pitch, -90.0f);
}

AubioPitchDetector::~AubioPitchDetector() = default;

sing::PitchFrame AubioPitchDetector::Analyse(const float* hop) {
  double energy = 0.0;
  for (std::size_t i = 0; i < kHop; ++i) {
    aubio_->in->data[i] = hop[i];
    energy += static_cast<double>(hop[i]) * hop[i];
  }
  aubio_pitch_do(aubio_->pitch, aubio_->in, aubio_->out);
  sing::PitchFrame frame;
  frame.hz = aubio_->out->data[0];
  frame.confidence = aubio_pitch_get_confidence(aubio_->pitch);
  const double rms = std::sqrt(energy / kHop);
  frame.levelDb = rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0;
  return frame;
}

std::unique_ptr<sing::PitchDetector> MakeAubioPitchDetector() {
  return std::make_unique<AubioPitchDetector>();
}

}  // namespace nadavex::pitch
