#include "service/shell/service_shell.h"

#include "service/input_report.h"
#include "service/report_protocol.h"
#include "settings/diag.h"
#include "settings/text_utf16.h"

namespace {
constexpr uint8_t kStartCommand[8] = {0x02, 0xFF, 0x10, 0x01, 0, 0, 0, 0};
constexpr int kStartSearches = 10;
constexpr unsigned kStartSearchPauseMs = 100;
} // namespace

ConfigRequest DecodeConfigRequest(uintptr_t wParam, intptr_t lParam) {
    if ((wParam == 0 || wParam == 1) && lParam == 0)
        return {ConfigRequest::kApply, 0, wParam == 1};
    // A profile outside 0..3 would be stored as CurrentProfile and sent to the keyboard.
    if (wParam == 2 && lParam >= 0 && lParam < kProfileCount)
        return {ConfigRequest::kSelectProfile, static_cast<int>(lParam), false};
    return {ConfigRequest::kIgnore, 0, false};
}

ServiceShell::ServiceShell(const Ports& ports)
    : ports_(ports), tracker_(ports.foreground), block_(std::make_unique<SettingsBlock>()) {}

ServiceShell::~ServiceShell() { StopApplies(); }

SettingsBlock ServiceShell::BlockSnapshot() {
    std::lock_guard<std::mutex> guard(lock_);
    return *block_;
}

void ServiceShell::SaveLocked(int effectProfile) {
    const int current = block_->CurrentProfile;
    const int plugIn = block_->tail.KeyboardPlugIn;
    const bool effectChanged = effectProfile >= 0 && effectProfile < kProfileCount;
    const int effect = effectChanged ? block_->profiles[effectProfile].LtEffectType : 0;
    ports_.store.Update(*block_, [&](SettingsBlock& files) {
        files.CurrentProfile = current;
        files.tail.KeyboardPlugIn = plugIn;
        if (effectChanged)
            files.profiles[effectProfile].LtEffectType = effect;
    });
}

bool ServiceShell::Search() {
    std::lock_guard<std::mutex> guard(lock_);
    bool found = ports_.device.Search();
    if (found)
        devicePresent_ = 1;
    return found;
}

void ServiceShell::SendOrDefer(const Command& command) {
    // Held through the write: the reader sends too, and an apply the window thread starts
    // meanwhile must not find its first group interleaved with this command.
    std::lock_guard<std::mutex> hold(applyLock_);
    if (applyBusy_) {
        deferred_.push_back(command);
        return;
    }
    ports_.device.SendCommand(command.data());
}

void ServiceShell::SendProfileCommand(int profile) {
    cache_.ForgetPerformance();
    SendOrDefer(Command{0x01, static_cast<uint8_t>(profile), 0, 0, 0, 0, 0, 0});
    SendPerformance(profile);
}

void ServiceShell::SendPerformance(int profile) {
    // The keyboard holds one polling rate and response time, written only for the active
    // profile at an apply: every switch, the service's or the keyboard's own, sends the
    // new profile's own, or the old ones would stay.
    Command performance{};
    {
        std::lock_guard<std::mutex> guard(lock_);
        const ProfileRecord& record = block_->profiles[ActiveProfileIndex(profile)];
        performance = Command{kCmdPerformance,
                              0,
                              static_cast<uint8_t>(record.PollingRate),
                              static_cast<uint8_t>(record.iResponTime),
                              0,
                              0,
                              0,
                              0};
    }
    SendOrDefer(performance);
}

void ServiceShell::ReadProfileInto() {
    int current = 0;
    // A keyboard that does not answer must not make profile 0 the user's active profile.
    if (!ports_.device.ReadCurrentProfile(current) || current < 0 || current >= kProfileCount)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    block_->CurrentProfile = current;
}

void ServiceShell::DetermineSettingsFolder() {
    folder_ = ports_.store.Folder();
    DiagWrite(folder_);
    DiagWrite(L"\n");
}

void ServiceShell::SearchAtStart() {
    for (int i = 0; i < kStartSearches; ++i) {
        if (Search()) {
            ports_.device.QueryFirmwareVersion();
            return;
        }
        devicePresent_ = 0;
        ports_.device.QueryFirmwareVersion();
        ports_.pauses.SleepMs(kStartSearchPauseMs);
    }
}

bool ServiceShell::StartReader() {
    if (!ports_.reader.Start()) {
        DiagWrite(L"The reader thread could not start\n");
        return false;
    }
    if (DevicePresent())
        ports_.reader.Release();
    return true;
}

void ServiceShell::FinishStart() {
    bool found = DevicePresent();
    {
        std::lock_guard<std::mutex> guard(lock_);
        ports_.store.Init(*block_);
        applyOwed_ = ports_.store.ApplyOwed();
    }
    ports_.device.QueryFirmwareVersion();
    ReadProfileInto();
    ShowTrayIcon(found);
    {
        std::lock_guard<std::mutex> guard(lock_);
        block_->tail.KeyboardPlugIn = found ? 1 : 0;
        SaveLocked();
    }
    ports_.device.SendCommand(kStartCommand);
    // An apply that had not reached the keyboard when the service last ended is still owed.
    if (found && applyOwed_)
        RequestApply(true, false);
}

void ServiceShell::ShowTrayIcon(bool show) {
    if (show) {
        ports_.tray.Add();
        return;
    }
    DiagWrite(L"Hide icon and write device NULL\n");
    ports_.tray.Remove();
    ports_.config.PostQuit();
}

void ServiceShell::RefreshDevicePresence(bool found, bool releaseReader) {
    // Whatever happened around a search, the keyboard may not be the one the service
    // last wrote to: the next apply sends everything.
    cache_.ForgetAll();
    if (!found) {
        devicePresent_ = 0;
        // After the flag: an apply about to start sees the keyboard absent, one running is cancelled.
        ports_.device.CancelApply();
        // A cancelled apply ends at once; its end (failure notice and done) must reach the
        // configuration program before the quit that hiding the icon posts to it.
        WaitApplyIdle(std::chrono::milliseconds(2000));
        ShowTrayIcon(false);
        std::lock_guard<std::mutex> guard(lock_);
        block_->tail.KeyboardPlugIn = 0;
        SaveLocked();
        return;
    }
    devicePresent_ = 1;
    if (releaseReader)
        ports_.reader.Release();
    ShowTrayIcon(true);
    // A running apply ends by naming the block's profile; reading the keyboard's now
    // would put a command inside its transfers.
    if (!ApplyBusy())
        ReadProfileInto();
    {
        std::lock_guard<std::mutex> guard(lock_);
        block_->tail.KeyboardPlugIn = 1;
        SaveLocked();
    }
    SendOrDefer(Command{0x02, 0xFF, 0x10, 0x01, 0, 0, 0, 0});
    if (applyOwed_)
        RequestApply(true, false);
}

void ServiceShell::OnDeviceArrival(const std::wstring& interfaceName) {
    DiagPrintf(L"DBT_DEVICEARRIVAL%ls\n", interfaceName.c_str());
    DiagWrite(L"DBT_DEVICEARRIVAL-1 != strDevPathName.Find(strDevPidVid,0)\n");
    bool found = Search();
    DiagWrite(found ? L"DBT_DEVICEARRIVAL EnumHidMouse()\n" : L"DBT_DEVICEARRIVAL !EnumHidMouse()\n");
    RefreshDevicePresence(found, true);
}

void ServiceShell::OnDeviceRemoval(const std::wstring& interfaceName) {
    DiagPrintf(L"DBT_DEVICEREMOVECOMPLETE%ls\n", interfaceName.c_str());
    // Releasing here as well keeps "keyboard present" and "reader running" together even
    // when the arrival notice of the keyboard was missed.
    RefreshDevicePresence(Search(), true);
}

void ServiceShell::OnConsoleConnect() {
    DiagWrite(L"OnWtsSessionChange WTS_CONSOLE_CONNECT\n");
    RefreshDevicePresence(Search(), true);
}

void ServiceShell::OnConsoleDisconnect() { DiagWrite(L"OnWtsSessionChange WTS_CONSOLE_DISCONNECT\n"); }

void ServiceShell::OnResume() {
    DiagWrite(L"System resumed automatically PBT_APMRESUMEAUTOMATIC.\n");
    RefreshDevicePresence(Search(), true);
}

void ServiceShell::OnConfigMessage(uintptr_t wParam, intptr_t lParam) {
    ConfigRequest request = DecodeConfigRequest(wParam, lParam);
    switch (request.kind) {
    case ConfigRequest::kApply:
        DiagWrite(L"apply setting to keyboard!\n");
        RequestApply(request.reset, true);
        break;
    case ConfigRequest::kSelectProfile: {
        SendProfileCommand(request.profile);
        std::lock_guard<std::mutex> guard(lock_);
        block_->CurrentProfile = request.profile;
        break;
    }
    case ConfigRequest::kIgnore:
        break;
    }
}

void ServiceShell::CheckForegroundProfiles() {
    if (!DevicePresent())
        return;
    std::wstring gameFiles[kProfileCount];
    int current = 0;
    bool anotherLinked = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        current = block_->CurrentProfile;
        for (int i = 0; i < kProfileCount; ++i) {
            gameFiles[i] = FieldText(block_->profiles[i].GameFile);
            anotherLinked = anotherLinked || (i != current && !gameFiles[i].empty());
        }
    }
    if (!anotherLinked)
        return;
    // Several profiles may link the same program (through import). The active one keeps
    // it; otherwise the first that links it wins and the check stops there, so the
    // keyboard does not flip between them.
    if (current >= 0 && current < kProfileCount && !gameFiles[current].empty() &&
        tracker_.IsForegroundProgram(gameFiles[current]))
        return;
    for (int i = 0; i < kProfileCount; ++i) {
        if (i == current || gameFiles[i].empty() || !tracker_.IsForegroundProgram(gameFiles[i]))
            continue;
        SendProfileCommand(i);
        {
            std::lock_guard<std::mutex> guard(lock_);
            block_->CurrentProfile = i;
            SaveLocked();
        }
        ports_.config.Post(static_cast<uintptr_t>(i), kConfigProfileChanged);
        return;
    }
}

bool ServiceShell::ForegroundSwitchingPossible() {
    if (!DevicePresent())
        return false;
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < kProfileCount; ++i) {
        if (i != block_->CurrentProfile && block_->profiles[i].GameFile[0] != 0)
            return true;
    }
    return false;
}

void ServiceShell::OpenConfigurationProgram() {
    if (!ports_.config.Exists())
        ports_.config.Launch();
}

void ServiceShell::OnExitCommand() {
    ports_.tray.Remove();
    ports_.config.PostQuit();
}

void ServiceShell::OnInputReport(const uint8_t* report, size_t transferred) {
    WriteReadDiagnostic(report, 4);
    InputEvent event = DecodeInputReport(report, transferred);
    // The keyboard changed itself, whether or not the configuration program is there to
    // hear of it: what the service last wrote for that part is no longer what it holds.
    if (event.kind == InputEventKind::ProfileChanged) {
        cache_.ForgetPerformance();
        if (event.value < kProfileCount)
            SendPerformance(event.value);
    } else if (event.kind == InputEventKind::EffectChanged) {
        cache_.ForgetLighting();
    }
    if (event.kind == InputEventKind::None || !ports_.config.Exists())
        return;
    InputEventNotice notice{};
    {
        std::lock_guard<std::mutex> guard(lock_);
        const int effectProfile =
            event.kind == InputEventKind::EffectChanged ? ActiveProfileIndex(block_->CurrentProfile) : -1;
        if (!ApplyInputEvent(*block_, event, notice))
            return;
        SaveLocked(effectProfile);
    }
    ports_.config.Post(notice.wParam, notice.lParam);
}

// ---- the apply thread ----------------------------------------------------------

bool ServiceShell::ApplyBusy() {
    std::lock_guard<std::mutex> hold(applyLock_);
    return applyBusy_;
}

void ServiceShell::RequestApply(bool full, bool notify) {
    std::lock_guard<std::mutex> hold(applyLock_);
    if (quitting_)
        return;
    // Requests that arrive while an apply runs become one follow-up apply of the files
    // as they are then.
    applyRequested_ = true;
    requestFull_ = requestFull_ || full;
    requestNotify_ = requestNotify_ || notify;
    applyBusy_ = true;
    if (!applyThread_.joinable())
        applyThread_ = std::thread([this] { ApplyThread(); });
    applyChanged_.notify_all();
}

void ServiceShell::ApplyThread() {
    std::unique_lock<std::mutex> hold(applyLock_);
    for (;;) {
        applyChanged_.wait(hold, [this] { return quitting_ || applyRequested_; });
        if (quitting_)
            break;
        const bool full = requestFull_;
        const bool notify = requestNotify_;
        applyRequested_ = requestFull_ = requestNotify_ = false;
        hold.unlock();
        RunApply(full, notify);
        hold.lock();
        while (!deferred_.empty() && !quitting_) {
            hold.unlock();
            SendDeferred();
            hold.lock();
        }
        if (!applyRequested_) {
            applyBusy_ = false;
            applyChanged_.notify_all();
        }
    }
    deferred_.clear();
    applyBusy_ = false;
    applyChanged_.notify_all();
}

void ServiceShell::SendDeferred() {
    for (;;) {
        Command command;
        {
            std::lock_guard<std::mutex> hold(applyLock_);
            if (deferred_.empty() || quitting_)
                return;
            command = deferred_.front();
            deferred_.pop_front();
        }
        ports_.device.SendCommand(command.data());
    }
}

void ServiceShell::RunApply(bool full, bool notify) {
    ports_.device.ResetCancel();
    // The writes take seconds; the reader may save meanwhile, so they work on a copy.
    auto snapshot = std::make_unique<SettingsBlock>();
    {
        std::lock_guard<std::mutex> guard(lock_);
        ports_.store.Load(*block_);
        *snapshot = *block_;
    }
    ApplyOutcome outcome;
    // Checked after the cancel was reset: an unplug from now on cancels this apply.
    if (DevicePresent()) {
        ApplyJob job;
        job.full = full;
        job.cache = &cache_;
        job.finalProfile = [this] {
            std::lock_guard<std::mutex> guard(lock_);
            return block_->CurrentProfile;
        };
        job.stop = &stopApply_;
        job.betweenGroups = [this] { SendDeferred(); };
        outcome = ports_.device.Apply(*snapshot, job);
    } else {
        DiagWrite(L"apply: no keyboard\n");
        outcome.allWritten = false;
    }
    const bool reached = outcome.allWritten && !outcome.stopped;
    if (!reached) {
        cache_.ForgetAll();
        DiagWrite(L"apply: the settings did not reach the keyboard\n");
    }
    const bool owed = !reached;
    if (applyOwed_.exchange(owed) != owed) {
        std::lock_guard<std::mutex> guard(lock_);
        ports_.store.RecordApplyOwed(owed);
    }
    // Stopped at the end of the service: the configuration program is being closed.
    if (notify && !outcome.stopped) {
        if (!reached)
            ports_.config.Post(0, kConfigApplyFailed);
        ports_.config.Post(0, kConfigApplyDone);
    }
}

void ServiceShell::StopApplies() {
    {
        std::lock_guard<std::mutex> hold(applyLock_);
        quitting_ = true;
        stopApply_ = true;
        applyChanged_.notify_all();
    }
    if (applyThread_.joinable())
        applyThread_.join();
}

bool ServiceShell::WaitApplyIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(applyLock_);
    return applyChanged_.wait_for(hold, limit, [this] { return !applyBusy_; });
}
