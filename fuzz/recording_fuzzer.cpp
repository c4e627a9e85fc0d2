// libFuzzer target: the readers of work-file extensions on arbitrary bytes,
// each read as an extension block, a stored recording and a model-character
// section. Whatever a reader accepts is written again and must read back
// to the same bytes; an accepted recording also goes through the playback
// timeline and the conversion to courseware commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/documents/model_text_section.h"
#include "core/documents/recording_to_courseware.h"
#include "core/documents/work_extensions.h"
#include "core/recording/playback_timeline.h"
#include "core/recording/recording_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  const morvelo::WorkExtensionsRead block = morvelo::DecodeWorkExtensions(bytes);
  const std::vector<uint8_t> written = morvelo::EncodeWorkExtensions(block.Extensions);
  const morvelo::WorkExtensionsRead again = morvelo::DecodeWorkExtensions(written);
  if (!again.Warnings.empty() || morvelo::EncodeWorkExtensions(again.Extensions) != written)
    std::abort();

  auto recording = morvelo::DecodeRecording(bytes);
  if (recording.ok()) {
    auto stored = morvelo::EncodeRecording(*recording);
    if (!stored.ok()) std::abort();
    auto reread = morvelo::DecodeRecording(*stored);
    if (!reread.ok()) std::abort();
    auto restored = morvelo::EncodeRecording(*reread);
    if (!restored.ok() || *restored != *stored) std::abort();
    const morvelo::PlaybackTimeline timeline(*recording);
    if (!(timeline.DurationMs() >= 0)) std::abort();
    (void)morvelo::CoursewareCommandsFromRecording(*recording);
  }

  auto models = morvelo::DecodeModelText(bytes);
  if (models.ok()) {
    auto payload = morvelo::EncodeModelText(*models);
    if (!payload.ok() || *morvelo::DecodeModelText(*payload) != *models) std::abort();
  }
  return 0;
}
