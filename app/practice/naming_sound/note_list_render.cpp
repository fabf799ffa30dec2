/*
 * Renders a note list into one sample buffer. The instrument is loaded once, then each note is
 * turned into a short script, rendered into a shared play buffer and copied to its start. The
 * first refusal by the renderer ends the work and discards the samples made so far.
 */
#include "practice/naming_sound/note_list_render.h"

#include <algorithm>

#include "playback/audio_output.h"
#include "playback/note_scripts.h"

namespace nadavex::naming {

namespace {

std::string FaultText(const RenderStatus& status) {
  switch (status.fault) {
    case RenderFault::kNone:
      return {};
    case RenderFault::kTableMissing:
      return "The wave tables " + status.table + " cannot be opened: " + status.reason + ".";
    case RenderFault::kNotBound:
      return status.reason;
    default:
      break;
  }
  return "The notes could not be rendered (code " + std::to_string(status.code) + ").";
}

}  // namespace

std::size_t SampleOfMs(std::int64_t ms) {
  // Multiplies before dividing to keep the fraction: at a rate of 44100, say, 700 ms is 30870
  // samples, where dividing first would give 30800. Negative times count as 0.
  return static_cast<std::size_t>(std::max<std::int64_t>(ms, 0) * kDefaultSampleRate / 1000);
}

music::Outcome<std::vector<int16_t>> RenderNoteList(NoteRenderer& renderer,
                                                    const std::vector<PlayNote>& notes,
                                                    const NoteVoice& voice) {
  using Result = music::Outcome<std::vector<int16_t>>;
  std::vector<uint8_t> droneBuffer(kDroneBufferBytes);
  // No drone recording is asked for: the living drone is mixed in later.
  RenderStatus status = renderer.Load(
      {voice.instrument, voice.tableFile, std::string(kSilenceFile), MissingDrone::kPlaySilence},
      droneBuffer.data());
  if (!status.Ok()) return Result::Refused(FaultText(status));
  // Starts as zeros, so the gap after Sa stays silent without being rendered.
  std::vector<int16_t> samples(SampleOfMs(EndMs(notes)));
  std::vector<int16_t> play(kPlayBufferBytes / 2);
  for (const PlayNote& note : notes) {
    const auto freq = static_cast<float>(voice.saHz * note.ratio.Value());
    // Chosen for each note, because the veena's table set depends on the frequency.
    const int32_t set =
        voice.instrument == kInstrumentVeenaNumber ? VeenaTableSet(freq) : kOtherInstrumentSet;
    // The script takes the length in steps of 10 ms: 700 ms becomes 70, and a remainder below 10
    // ms is dropped.
    const auto cs = static_cast<int32_t>(note.durationMs / 10);
    const int32_t script[] = {kNoteOnePoint, set, PitchWord(freq), cs, kPhraseEnd, kScriptEnd};
    std::span<int16_t> rendered;
    status = renderer.Render(script, voice.instrument, 0, droneBuffer.data(), kDefaultSampleRate,
                             play, &rendered);
    if (!status.Ok()) return Result::Refused(FaultText(status));
    const std::size_t start = SampleOfMs(note.startMs);
    // A rendered note that runs past the end of the buffer is cut there. Copying replaces samples
    // rather than adding them, so where notes overlap the later one in the list is heard.
    const std::size_t room = samples.size() > start ? samples.size() - start : 0;
    std::copy_n(rendered.begin(), std::min(room, rendered.size()),
                samples.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return Result::Of(std::move(samples));
}

}  // namespace nadavex::naming
