// The recorder fed notifications as the key capture hook posts them
// (virtual-key code, flags: 0x01 extended, 0x80 released, the scan code in bits
// 16..23) and a clock.
#include "config/keys/key_capture.h"
#include "config/keys/macro_recorder.h"
#include "config/keys/tests/layout_scope.h"
#include "config/keys/tests/macro_test_support.h"
#include "settings/key_tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Key {
    uint32_t vk;
    uint32_t flags;
    uint32_t atMs;
};

constexpr uint32_t kUp = kKeyFlagReleased;
constexpr uint32_t kExt = kKeyFlagExtended;
constexpr uint32_t kA = 0x41, kB = 0x42, kC = 0x43;
constexpr uint8_t kUsageA = 0x04, kUsageB = 0x05, kUsageC = 0x06;

std::vector<MacroEvent> Events(const MacroEditBuffer& b) {
    return std::vector<MacroEvent>(b.events, b.events + b.count);
}

std::vector<RecordOutcome> Feed(CMacroRecorder& r, MacroEditBuffer& b, const std::vector<Key>& keys) {
    std::vector<RecordOutcome> out;
    for (const Key& k : keys) {
        out.push_back(r.RecordKeyEvent(b, k.vk, k.flags, k.atMs));
    }
    return out;
}

TEST(MacroRecorder, RecordsKeysWithTheirPauses) {
    struct Case {
        const char* what;
        bool delays;
        std::vector<Key> keys;
        std::vector<MacroEvent> events;
    } cases[] = {
        {"press and release, delays on",
         true,
         {{kA, 0, 1000}, {kA, kUp, 1130}},
         {{kUsageA, 1, 130}, {kUsageA, 2, 0}}},
        {"delays off",
         false,
         {{kA, 0, 1000}, {kA, kUp, 1130}, {kB, 0, 1500}},
         {{kUsageA, 1, 0}, {kUsageA, 2, 0}, {kUsageB, 1, 0}}},
        {"held key: its repeats are dropped",
         true,
         {{kA, 0, 0}, {kA, 0, 500}, {kA, 0, 533}, {kA, 0, 566}, {kA, kUp, 1000}},
         {{kUsageA, 1, 1000}, {kUsageA, 2, 0}}},
        {"pause longer than 65.535 s",
         true,
         {{kA, 0, 0}, {kB, 0, 70000}},
         {{kUsageA, 1, 65535}, {kUsageB, 1, 0}}},
        {"tick count wrapping",
         true,
         {{kA, 0, 0xFFFFFF00u}, {kB, 0, 0x100}},
         {{kUsageA, 1, 512}, {kUsageB, 1, 0}}},
        {"same tick", true, {{kA, 0, 7}, {kB, 0, 7}}, {{kUsageA, 1, 0}, {kUsageB, 1, 0}}},
        {"keypad Enter is told from Enter",
         false,
         {{13, 0, 0}, {13, kExt, 0}, {13, kExt | kUp, 0}},
         {{0x28, 1, 0}, {0x58, 1, 0}, {0x58, 2, 0}}},
        {"a key without usage is kept as usage 0",
         false,
         {{0x07, 0, 0}, {0xFE, 0, 0}},
         {{0, 1, 0}, {0, 1, 0}}},
        {"stray flag bits do not make a new notification",
         false,
         {{kA, 0, 0}, {kA, 0x10, 0}, {kA, kUp | 0x20, 0}},
         {{kUsageA, 1, 0}, {kUsageA, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMacroRecorder r;
        r.recordDelays = c.delays;
        MacroEditBuffer b;
        r.Start();
        Feed(r, b, c.keys);
        EXPECT_EQ(Events(b), c.events);
    }
}

// A key as the hook posts it on a layout: the code it reports and its scan code.
Key Physical(const KeyboardLayout& layout, uint32_t scan, uint32_t flags, uint32_t atMs) {
    const KeyCaptureNotice n = MapHookEvent(layout.ScanToVirtualKey(scan), scan, flags);
    return {n.vk, static_cast<uint32_t>(n.lParam), atMs};
}

// Every physical key pressed and released through the hook is recorded as that
// key's usage, the one key assignment captures for it, whatever the layout.
TEST(MacroRecorder, RecordsThePhysicalKeyOnEveryLayout) {
    YzSwappedKeyboardLayout swapped;
    GermanKeyboardLayout german;
    FrenchKeyboardLayout french;
    const struct {
        const KeyboardLayout& layout;
        const char* name;
    } layouts[] = {{UsLayout(), "US"}, {swapped, "Y/Z swapped"}, {german, "German"}, {french, "French"}};
    for (const auto& l : layouts) {
        LayoutScope scope(&l.layout);
        for (const KeyUsageEntry& e : KeyUsageTable) {
            if (e.scan == 0) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << l.name << " scan " << std::hex << e.scan);
            CMacroRecorder r;
            MacroEditBuffer b;
            r.Start();
            Feed(r, b, {Physical(l.layout, e.scan, 0, 0), Physical(l.layout, e.scan, kUp, 10)});
            const auto usage = static_cast<uint8_t>(e.usage);
            EXPECT_EQ(Events(b), (std::vector<MacroEvent>{{usage, 1, 0}, {usage, 2, 0}}));
        }
    }
}

TEST(MacroRecorder, PunctuationOnAGermanLayout) {
    GermanKeyboardLayout german;
    LayoutScope scope(&german);
    CMacroRecorder r;
    MacroEditBuffer b;
    r.Start();
    // "ö" (right of L, the US semicolon's place), then "ü" (right of P, the US "[").
    Feed(r, b, {Physical(german, 0x27, 0, 0), Physical(german, 0x1A, 0, 10)});
    EXPECT_EQ(Events(b), (std::vector<MacroEvent>{{0x33, 1, 0}, {0x2F, 1, 0}}));
}

// On French AZERTY the key at the US "M" place reports VK_OEM_COMMA by the layout,
// the US comma key the same code fixed by its scan code: two keys, two events.
TEST(MacroRecorder, TwoKeysWithOneCodeAreNotTakenForARepeat) {
    FrenchKeyboardLayout french;
    LayoutScope scope(&french);
    CMacroRecorder r;
    MacroEditBuffer b;
    r.Start();
    Feed(r, b, {Physical(french, 0x32, 0, 0), Physical(french, 0x33, 0, 10), Physical(french, 0x33, 0, 20)});
    EXPECT_EQ(Events(b), (std::vector<MacroEvent>{{0x10, 1, 0}, {0x36, 1, 0}}));
}

TEST(MacroRecorder, InsertsBeforeAnEventInTheOrderPressed) {
    struct Case {
        const char* what;
        int insertAt;
        std::vector<uint8_t> usages;
    } cases[] = {
        {"before event 3 of 5", 3, {1, 2, 3, kUsageA, kUsageB, 4, 5}},
        {"at the start", 0, {kUsageA, kUsageB, 1, 2, 3, 4, 5}},
        {"after the last", 5, {1, 2, 3, 4, 5, kUsageA, kUsageB}},
        {"appending", -1, {1, 2, 3, 4, 5, kUsageA, kUsageB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroEditBuffer b;
        for (uint8_t u = 1; u <= 5; ++u) {
            InsertEvent(b, {u, 1, 0});
        }
        b.insertionPosition = c.insertAt;
        CMacroRecorder r;
        r.recordDelays = true;
        r.Start();
        Feed(r, b, {{kA, 0, 100}, {kB, 0, 350}});
        std::vector<uint8_t> usages;
        for (int i = 0; i < b.count; ++i) {
            usages.push_back(b.events[i].Usage);
        }
        EXPECT_EQ(usages, c.usages);
        // The pause between the two recorded keys belongs to the first of them.
        int first = c.insertAt < 0 ? 5 : c.insertAt;
        EXPECT_EQ(b.events[first].DelayMs, 250);
        EXPECT_EQ(b.events[first + 1].DelayMs, 0);
        EXPECT_EQ(b.lastInserted, first + 1);
    }
}

TEST(MacroRecorder, StopsItselfAtTheFiftiethEvent) {
    MacroEditBuffer b;
    for (int i = 0; i < 48; ++i) {
        InsertEvent(b, {static_cast<uint8_t>(4 + i % 20), 1, 0});
    }
    CMacroRecorder r;
    r.recordDelays = true;
    r.Start();
    std::vector<RecordOutcome> outcomes =
        Feed(r, b, {{kA, 0, 1000}, {kB, 0, 1040}, {kB, kUp, 90000}, {kC, 0, 200000}});
    EXPECT_EQ(outcomes, (std::vector<RecordOutcome>{RecordOutcome::Recorded, RecordOutcome::Filled,
                                                    RecordOutcome::Ignored, RecordOutcome::Ignored}));
    EXPECT_FALSE(r.Recording());
    ASSERT_EQ(b.count, 50);
    EXPECT_EQ(b.events[48], (MacroEvent{kUsageA, 1, 40}));
    EXPECT_EQ(b.events[49], (MacroEvent{kUsageB, 1, 0})) << "a release still queued must not write a delay";
}

TEST(MacroRecorder, NewRecordingKeepsAFirstKeyEqualToThePreviousLastKey) {
    CMacroRecorder r;
    MacroEditBuffer b;
    r.Start();
    Feed(r, b, {{kA, 0, 0}, {kA, kUp, 10}});
    r.Stop();
    b.Reset();
    r.Start();
    Feed(r, b, {{kA, kUp, 20}, {kA, 0, 30}});
    EXPECT_EQ(Events(b), (std::vector<MacroEvent>{{kUsageA, 2, 0}, {kUsageA, 1, 0}}));
}

TEST(MacroRecorder, NothingIsRecordedWhenNotRecording) {
    CMacroRecorder r;
    MacroEditBuffer b;
    InsertEvent(b, {kUsageA, 1, 0});
    r.recordDelays = true;
    EXPECT_EQ(r.RecordKeyEvent(b, kB, 0, 5000), RecordOutcome::Ignored);
    r.Start();
    r.Stop();
    EXPECT_EQ(r.RecordKeyEvent(b, kB, 0, 5000), RecordOutcome::Ignored);
    EXPECT_EQ(Events(b), (std::vector<MacroEvent>{{kUsageA, 1, 0}}));
}

TEST(MacroEditBuffer, InsertAndRemove) {
    MacroEditBuffer b;
    for (uint8_t u = 1; u <= 50; ++u) {
        ASSERT_TRUE(InsertEvent(b, {u, 1, 0}));
    }
    EXPECT_FALSE(InsertEvent(b, {99, 1, 0}));
    EXPECT_EQ(b.count, 50);
    EXPECT_EQ(b.lastInserted, 49);
    ASSERT_TRUE(RemoveEvent(b, 0));
    EXPECT_EQ(b.count, 49);
    EXPECT_EQ(b.events[0].Usage, 2);
    EXPECT_FALSE(RemoveEvent(b, 49));
    EXPECT_FALSE(RemoveEvent(b, -1));
    b.insertionPosition = 70; // past the end: appended
    ASSERT_TRUE(InsertEvent(b, {77, 2, 0}));
    EXPECT_EQ(b.events[49], (MacroEvent{77, 2, 0}));
}

} // namespace
