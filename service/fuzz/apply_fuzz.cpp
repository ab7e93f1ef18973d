// The whole apply over arbitrary settings blocks (profile files edited by hand or
// by another program): every report still frames and checksums correctly for the
// simulated keyboard, and no encoder reads or writes past a buffer (the sanitizers
// watch every macro body, event stream, key matrix and table).
//
// Input: patches on the factory block, each four bytes of offset (little-endian,
// modulo the block's size), one byte of length and the bytes.
#include "service/apply.h"
#include "service/macro_body.h"
#include "service/testing/sim_transport.h"
#include "settings/factory_defaults.h"
#include "settings/fuzz/fuzz_support.h"
#include "settings/testing/sample_block.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<SettingsBlock> g_factory;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_factory = MakeZeroBlock();
    ResetAllProfiles(*g_factory);
    g_factory->CurrentProfile = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TallyInput(data, size);
    auto block = std::make_unique<SettingsBlock>(*g_factory);
    auto* bytes = reinterpret_cast<uint8_t*>(block.get());
    size_t pos = 0;
    while (pos + 5 <= size) {
        const uint32_t offset = static_cast<uint32_t>(data[pos] | data[pos + 1] << 8 | data[pos + 2] << 16 |
                                                      uint32_t{data[pos + 3]} << 24) %
                                sizeof(SettingsBlock);
        size_t length = data[pos + 4];
        pos += 5;
        length = std::min({length, size - pos, sizeof(SettingsBlock) - offset});
        std::memcpy(bytes + offset, data + pos, length);
        pos += length;
    }

    // Every slot's event stream, not only the six that are sent.
    for (const ProfileRecord& profile : block->profiles) {
        for (const MacroKeyInfo& slot : profile.MacroKeyInfo) {
            uint8_t stream[kEventStreamBytes];
            FuzzCheck(EncodeEventStream(slot, stream) <= kEventStreamBytes,
                      "an event stream overran its buffer");
        }
    }
    VirtualClock clock;
    SimKeyboard keyboard;
    SimTransport device(keyboard);
    WriteAllSettings(device, clock, *block);
    for (const std::string& error : keyboard.ProtocolErrors()) {
        std::fprintf(stderr, "protocol error: %s\n", error.c_str());
    }
    FuzzCheck(keyboard.ProtocolErrors().empty(), "the keyboard got a malformed report");
    return 0;
}
