// The keyboard's input reports as the reader thread gets them: any bytes and any
// transferred length decode to an event or to nothing, and an event stores only
// what the settings can hold.
//
// Input: one byte of transferred length, four bytes of the CurrentProfile the
// block held before (little-endian), then the reader's buffer.
#include "service/input_report.h"
#include "settings/factory_defaults.h"
#include "settings/fuzz/fuzz_support.h"
#include "settings/testing/sample_block.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    if (size < 5) {
        return 0;
    }
    const std::vector<uint8_t> buffer(data + 5, data + size);
    const size_t transferred = data[0] < buffer.size() ? data[0] : buffer.size();
    const InputEvent event = DecodeInputReport(buffer.data(), transferred);
    const bool wellFormed = transferred >= 4 && buffer[0] == 0x04 && buffer[2] == 0x03 &&
                            (buffer[1] == 0x05 || buffer[1] == 0x06);
    FuzzCheck((event.kind != InputEventKind::None) == wellFormed, "a report decoded wrongly");

    auto block = MakeZeroBlock();
    ResetAllProfiles(*block);
    const int32_t before =
        static_cast<int32_t>(data[1] | data[2] << 8 | data[3] << 16 | uint32_t{data[4]} << 24);
    block->CurrentProfile = before;
    InputEventNotice notice{0, 0};
    const bool stored = ApplyInputEvent(*block, event, notice);
    if (event.kind == InputEventKind::ProfileChanged) {
        FuzzCheck(stored == (event.value < kProfileCount), "a profile index was stored or refused wrongly");
        FuzzCheck(block->CurrentProfile == (stored ? event.value : before), "CurrentProfile changed wrongly");
    }
    if (event.kind == InputEventKind::EffectChanged) {
        const int32_t mode = block->profiles[ActiveProfileIndex(before)].LtEffectType;
        FuzzCheck(stored && mode >= 1 && mode <= 5, "an effect code stored a mode the panel does not know");
    }
    if (stored) {
        FuzzCheck(notice.wParam == event.value, "the message carries another value");
    }
    WriteReadDiagnostic(buffer.data(), transferred);
    return 0;
}
