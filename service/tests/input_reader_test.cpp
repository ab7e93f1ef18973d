// The reader thread against the fake HID platform: reports reach the host, a new search
// moves it to the new handle, an unplugged keyboard does not make it spin, and its stop
// is safe in every case.
#include "service/input_reader.h"

#include "service/shell/platform_device.h"
#include "service/testing/fake_hid_platform.h"
#include "service/testing/test_apply_pauses.h"
#include "settings/diag.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

void Quiet(const std::wstring&) {}

class Host : public InputReaderHost {
public:
    explicit Host(PlatformDevice& device) : device_(device) {}
    HidHandle TakeReadHandle(size_t& length) override {
        HidHandle handle = device_.DuplicateReadHandle(length);
        std::lock_guard<std::mutex> hold(lock_);
        ++takes_;
        changed_.notify_all();
        return handle;
    }
    int Takes() {
        std::lock_guard<std::mutex> hold(lock_);
        return takes_;
    }
    // True once the reader asked for its handle n times, within ten seconds.
    bool WaitTakes(int n) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return takes_ >= n; });
    }
    bool DevicePresent() override { return present; }
    void OnInputReport(const uint8_t* report, size_t transferred) override {
        std::unique_lock<std::mutex> hold(lock_);
        reports_.push_back(std::vector<uint8_t>(report, report + (transferred ? 4 : 0)));
        changed_.notify_all();
        changed_.wait(hold, [this] { return !blocked_; });
    }
    // True once n reports arrived, within ten seconds.
    bool WaitReports(size_t n) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return reports_.size() >= n; });
    }
    std::vector<std::vector<uint8_t>> Reports() {
        std::lock_guard<std::mutex> hold(lock_);
        return reports_;
    }
    void Block(bool blocked) {
        std::lock_guard<std::mutex> hold(lock_);
        blocked_ = blocked;
        changed_.notify_all();
    }
    std::atomic<bool> present{true};

private:
    PlatformDevice& device_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::vector<uint8_t>> reports_;
    bool blocked_ = false;
    int takes_ = 0;
};

struct ReaderTest : ::testing::Test {
    DiagSinkFn previous = SetDiagSink(Quiet);
    SimKeyboard keyboard;
    FakeHidPlatform platform;
    DeviceState state;
    TestApplyPauses pauses;
    PlatformDevice device{platform, state, pauses};
    Host host{device};
    std::unique_ptr<InputReader> reader;

    void SetUp() override {
        platform.keyboard = &keyboard;
        platform.AddWineDevices();
        platform.AddSimKeyboard();
        state.ReadEvent = platform.CreateReadEvent();
        ASSERT_TRUE(device.Search());
        reader = std::make_unique<InputReader>(platform, state.ReadEvent, host);
        ASSERT_TRUE(reader->Start());
    }
    void TearDown() override {
        EXPECT_TRUE(reader->Stop(InputReader::kNoLimit));
        reader.reset();
        device.Close();
        EXPECT_EQ(platform.OpenHandleCount(), 0u) << "the reader closed every handle it took";
        platform.Close(state.ReadEvent);
        SetDiagSink(previous);
    }
};

using Report = std::vector<uint8_t>;

} // namespace

TEST_F(ReaderTest, KeysReachTheHostOnlyOnceReleased) {
    platform.PressProfileKey(2);
    EXPECT_EQ(platform.InputReadsBegun(), 0) << "created suspended";
    reader->Release();
    ASSERT_TRUE(host.WaitReports(1));
    platform.PressEffectKey(3);
    ASSERT_TRUE(host.WaitReports(2));
    EXPECT_EQ(host.Reports(), (std::vector<Report>{{0x04, 0x05, 0x03, 0x02}, {0x04, 0x06, 0x03, 0x03}}));
}

TEST_F(ReaderTest, ANewSearchMovesTheReaderToTheNewHandle) {
    reader->Release();
    platform.PressProfileKey(1);
    ASSERT_TRUE(host.WaitReports(1));
    for (uint8_t p = 0; p < 3; ++p) {
        ASSERT_TRUE(device.Search()); // reopens both handles and wakes the reader
        platform.PressProfileKey(p);
        ASSERT_TRUE(host.WaitReports(2u + p));
    }
    EXPECT_EQ(host.Reports().back(), (Report{0x04, 0x05, 0x03, 0x02}));
}

// The pending read fails when the keyboard goes: reported once as an empty read, then
// the reader waits for the next search instead of reading again and again.
TEST_F(ReaderTest, AnUnpluggedKeyboardDoesNotMakeTheReaderSpin) {
    reader->Release();
    platform.PressProfileKey(1);
    ASSERT_TRUE(host.WaitReports(1));
    platform.Unplug();
    ASSERT_TRUE(host.WaitReports(2));
    EXPECT_EQ(host.Reports().back(), Report{});
    const int reads = platform.InputReadsBegun();
    EXPECT_FALSE(device.Search()); // the removal notice; finds nothing, wakes nobody
    EXPECT_EQ(platform.InputReadsBegun(), reads);
    platform.Plug();
    ASSERT_TRUE(device.Search());
    platform.PressProfileKey(3);
    ASSERT_TRUE(host.WaitReports(3));
    EXPECT_EQ(host.Reports().back(), (Report{0x04, 0x05, 0x03, 0x03}));
}

TEST_F(ReaderTest, StoppingWhileAReadIsPendingOrBeforeRelease) {
    EXPECT_TRUE(reader->Stop(InputReader::kNoLimit)) << "never released";
    reader = std::make_unique<InputReader>(platform, state.ReadEvent, host);
    ASSERT_TRUE(reader->Start());
    reader->Release();
    platform.PressProfileKey(1);
    ASSERT_TRUE(host.WaitReports(1)); // the next read is pending now or soon
    EXPECT_TRUE(reader->Stop(InputReader::kNoLimit));
}

// A host that does not return keeps the reader running: the stop says so and frees
// nothing; once the host returns the stop completes.
TEST_F(ReaderTest, AStopThatCannotCompleteSaysSoAndFreesNothing) {
    host.Block(true);
    reader->Release();
    platform.PressProfileKey(1);
    ASSERT_TRUE(host.WaitReports(1));
    EXPECT_FALSE(reader->Stop(0));
    host.Block(false);
    EXPECT_TRUE(reader->Stop(InputReader::kNoLimit));
}
