// The named mutex both programs take around the settings files, across two processes:
// the other program is settings_lock_child.exe beside this test.
#include "settings/factory_defaults.h"
#include "settings/file_system.h"
#include "settings/settings_files.h"
#include "settings/settings_lock.h"
#include "settings/testing/diag_capture.h"
#include "settings/testing/temp_settings_folder.h"
#include "settings/win32/settings_lock_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every wait on the child, whether for an event or for its exit, gives up after one minute, so a
// stuck child cannot stall the test run.
constexpr DWORD kWaitMs = 60000;

// Starts settings_lock_child.exe from this test's own folder. Its thread handle is closed at once
// and the process handle is kept for Wait and the destructor; Started reports whether
// CreateProcessW succeeded.
class Child {
public:
    explicit Child(const std::wstring& arguments) {
        wchar_t self[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring path(self, n);
        path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"settings_lock_child.exe";
        // The path is quoted as the first argument in case the folder contains spaces;
        // CreateProcessW needs a writable command line, hence &line[0].
        std::wstring line = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process_)) {
            CloseHandle(process_.hThread);
            started_ = true;
        }
    }
    // Gives the child the usual limit to end, then terminates it, so that no child outlives its
    // test.
    ~Child() {
        if (started_) {
            if (WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0)
                TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
        }
    }
    bool Started() const { return started_; }
    // The exit code once it ended within the limit; -1 otherwise.
    long Wait() {
        DWORD code = 0;
        if (WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0 ||
            !GetExitCodeProcess(process_.hProcess, &code))
            return -1;
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

std::wstring EventName(const wchar_t* what) {
    // The current process id is appended so that concurrent runs of this test use separate lock
    // and event names.
    return std::wstring(L"Local\\TremoSettingsLockTest") + what + std::to_wstring(GetCurrentProcessId());
}

struct SettingsLockAcrossProcesses : ::testing::Test {
    TempSettingsFolder folder;
    std::wstring lockName = EventName(L"Lock");
    std::unique_ptr<SettingsLock> lock = MakeNamedSettingsLock(lockName);
    std::wstring heldName = EventName(L"Held");
    std::wstring goName = EventName(L"Go");
    // Manual-reset events that start unset; the child opens them by these names.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, heldName.c_str());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, goName.c_str());
    void SetUp() override {
        // The lock is installed before the first save, so the baseline of CurrentProfile 0 is
        // written under it.
        SetSettingsLock(lock.get());
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder()));
        ASSERT_TRUE(folder.Files().CreateFolder(SettingsFolder() + L"config"));
        auto block = std::make_unique<SettingsBlock>();
        ResetAllProfiles(*block);
        block->CurrentProfile = 0;
        ASSERT_EQ(SaveSettings(*block), 1);
    }
    void TearDown() override {
        SetSettingsLock(nullptr);
        CloseHandle(held);
        CloseHandle(go);
    }
    // The child's first arguments: the application-data folder and the lock's name.
    std::wstring Folders() const { return L"\"" + folder.AppData() + L"\" \"" + lockName + L"\""; }
};

} // namespace

// Both programs read, change and write back the same files at the same time, this one
// as the service saves (UpdateSettings): with the lock around each round, no update of
// either is lost.
TEST_F(SettingsLockAcrossProcesses, NeitherProgramLosesTheOthersUpdate) {
    constexpr int kRounds = 15;
    Child child(Folders() + L" " + std::to_wstring(kRounds) + L" " + goName);
    ASSERT_TRUE(child.Started());
    // Signalled only after the child has started, so both loops of read, add and write overlap.
    SetEvent(go);
    auto block = std::make_unique<SettingsBlock>();
    for (int i = 0; i < kRounds; ++i)
        UpdateSettings(*block, [](SettingsBlock& files) { ++files.CurrentProfile; });
    ASSERT_EQ(child.Wait(), 0);
    LoadSettings(*block);
    // Each program adds one per round, so the total reaches 30 only if no update was lost.
    EXPECT_EQ(block->CurrentProfile, 2 * kRounds);
}

TEST_F(SettingsLockAcrossProcesses, AWaitForTheOtherProgramEndsAtItsLimit) {
    Child child(Folders() + L" hold " + heldName + L" " + goName);
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(WaitForSingleObject(held, kWaitMs), WAIT_OBJECT_0);
    {
        DiagCapture diag;
        // A zero timeout makes a single attempt, which must fail while the child holds the lock;
        // DiagCapture catches whatever it reports.
        SettingsLockHold attempt(0);
        EXPECT_FALSE(attempt.Held());
    }
    SetEvent(go);
    SettingsLockHold hold;
    EXPECT_TRUE(hold.Held()) << "free once the other program let go";
    ASSERT_EQ(child.Wait(), 0);
}

TEST_F(SettingsLockAcrossProcesses, ALockLeftByAProgramThatEndedIsTaken) {
    Child child(Folders() + L" abandon " + heldName);
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(WaitForSingleObject(held, kWaitMs), WAIT_OBJECT_0);
    ASSERT_EQ(child.Wait(), 0);
    DiagCapture diag;
    // A mutex whose owner has exited is still acquired, and the diagnostic below records that it
    // was abandoned.
    SettingsLockHold hold(kWaitMs);
    EXPECT_TRUE(hold.Held());
    EXPECT_TRUE(diag.Contains(L"Settings lock abandoned by another program\n"));
}
