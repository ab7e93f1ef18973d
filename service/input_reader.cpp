/*
 * Runs the reader thread. Start creates the stop and completion events and the thread, Release
 * lets the loop take read handles from the host, and Stop signals stop and waits for Run to mark
 * the end before joining. Loop takes a fresh handle each round and reads one report into a buffer
 * kept across reads. It drops that read and starts over whenever the wake event fires.
 */
#include "service/input_reader.h"

#include "settings/diag.h"

#include <chrono>

InputReader::InputReader(HidPlatform& platform, HidHandle wakeEvent, InputReaderHost& host)
    : platform_(platform), wake_(wakeEvent), host_(host) {}

InputReader::~InputReader() {
    Stop(kNoLimit);
    // The events are closed only after an unlimited Stop has seen the thread end, so no wait can
    // still be using them.
    for (HidHandle event : {stop_, completion_})
        if (event != kInvalidHidHandle)
            platform_.Close(event);
}

bool InputReader::Start() {
    if (thread_.joinable() || wake_ == kInvalidHidHandle)
        return false;
    stop_ = platform_.CreateReadEvent();
    completion_ = platform_.CreateReadEvent();
    if (stop_ == kInvalidHidHandle || completion_ == kInvalidHidHandle)
        return false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void InputReader::Release() {
    // exchange makes only the first call signal wake, which rouses a loop parked before release.
    if (!released_.exchange(true))
        platform_.SetReadEvent(wake_);
}

bool InputReader::Stop(uint32_t limitMs) {
    if (!thread_.joinable())
        return true;
    platform_.SetReadEvent(stop_);
    {
        std::unique_lock<std::mutex> hold(endLock_);
        auto ended = [this] { return ended_; };
        // On a timeout the thread stays joinable, so the destructor's unlimited Stop waits for it
        // again.
        if (limitMs == kNoLimit)
            endChanged_.wait(hold, ended);
        else if (!endChanged_.wait_for(hold, std::chrono::milliseconds(limitMs), ended))
            return false;
    }
    thread_.join();
    return true;
}

void InputReader::Run() {
    Loop();
    std::lock_guard<std::mutex> hold(endLock_);
    ended_ = true;
    endChanged_.notify_all();
}

bool InputReader::WaitForWakeOrStop() {
    const HidHandle waits[2] = {stop_, wake_};
    // Index 0 is stop. Any result other than the wake index 1 counts as stop, a failed wait
    // included.
    return platform_.WaitAnyEvent(waits, 2) != 1;
}

void InputReader::Loop() {
    // Cleared once: a short read leaves the bytes of the previous report behind.
    buffer_.assign(64, 0);
    for (;;) {
        // Wake is reset before the handle is taken, so a search that signals after this point
        // still wakes the next wait.
        platform_.ResetReadEvent(wake_);
        size_t length = 0;
        HidHandle read = released_ ? host_.TakeReadHandle(length) : kInvalidHidHandle;
        if (read == kInvalidHidHandle || length == 0) {
            if (read != kInvalidHidHandle)
                platform_.Close(read);
            if (WaitForWakeOrStop())
                return;
            continue;
        }
        if (buffer_.size() < length)
            buffer_.resize(length, 0);

        platform_.ResetReadEvent(completion_);
        if (!platform_.BeginInputRead(read, completion_, buffer_.data(), length)) {
            platform_.Close(read);
            host_.OnInputReport(buffer_.data(), 0);
            // The handle is dead (device gone): wait for the next search instead of spinning.
            if (WaitForWakeOrStop())
                return;
            continue;
        }
        const HidHandle waits[3] = {stop_, completion_, wake_};
        const size_t woken = platform_.WaitAnyEvent(waits, 3);
        // A read is cancelled unless it completed by itself. EndInputRead still waits for the
        // cancelled read, so buffer_ stays valid until it returns.
        if (woken != 1)
            platform_.CancelInputRead(read);
        const size_t transferred = platform_.EndInputRead(read);
        platform_.Close(read);
        if (woken == 0)
            return;
        if (woken > 2) {
            DiagWrite(L"ReadThreadFun: the wait failed\n");
            return;
        }
        if (!host_.DevicePresent())
            continue;
        // A wake (index 2) that read nothing is silent. A read that completed by itself with 0
        // bytes is passed on, so the host sees the zero length.
        if (transferred > 0 || woken == 1)
            host_.OnInputReport(buffer_.data(), transferred);
        // A read that failed by itself means the device went away: wait for the next search.
        if (transferred == 0 && woken == 1 && WaitForWakeOrStop())
            return;
    }
}
