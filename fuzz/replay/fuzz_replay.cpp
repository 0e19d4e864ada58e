// Submitted rounds are outside input. The first byte picks the form: a whole file (setup and
// record) or a record alone against a fixed round whose landings can really resolve; what
// parses is then verified with a small search budget, so every run stays short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/replay/replay_record.h"
#include "src/replay/replay_verifier.h"

namespace {

zintra::ReplayVerifier& Verifier() {
    static zintra::ReplayVerifier verifier;
    return verifier;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool wholeFile = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    zintra::ReplayRecord record;
    std::string error;
    if (wholeFile) {
        if (!zintra::ParseReplayFile(text, record, error)) return 0;
        // Keep the round small enough for a fuzzing run: a short stage and round.
        if (record.setup.stage.size() > 11 * 20 || record.setup.settings.timeCountdownMaxNum > 600.0f) return 0;
    } else {
        record.setup.stage = "1234512345123451234512345123451234512345123451234512345";
        record.setup.prepare = "3412534125";
        record.setup.bullet = "21435214352";
        record.setup.colors = 5;
        if (!zintra::ParseGameVideoText(text, record, error)) return 0;
    }
    if (record.actions.size() > 400) return 0;
    zintra::VerifyOptions options;
    options.maxTracesPerAction = 64;
    options.maxTracesPerRecord = 2000;
    zintra::VerifyResult result = Verifier().Verify(record, options);
    (void)result.ToJson();
    return 0;
}
