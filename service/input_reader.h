// The input-report reader: a thread that waits on an overlapped read of the event
// collection and hands every completed read to its host. It reads through a handle
// of its own (a duplicate the host gives it), so the window thread may close and
// reopen the device at any time: the device search signals the wake event when it
// opens a new read handle, and the reader then drops its pending read and starts
// over on the new one. Written against the HID platform, so tests run it on a fake.
#pragma once

#include "service/hid_platform.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class InputReaderHost {
public:
    virtual ~InputReaderHost() = default;
    // A handle of the reader's own on the event collection (the reader closes it) and
    // the report length; kInvalidHidHandle while there is none.
    virtual HidHandle TakeReadHandle(size_t& length) = 0;
    virtual bool DevicePresent() = 0;
    // One completed read of `transferred` bytes; the buffer is not cleared between reads.
    virtual void OnInputReport(const uint8_t* report, size_t transferred) = 0;
};

class InputReader {
public:
    // wakeEvent: the device state's ReadEvent, signalled by the search.
    InputReader(HidPlatform& platform, HidHandle wakeEvent, InputReaderHost& host);
    // Stops the thread, waiting as long as it takes.
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

    // Starts the thread; it reads nothing until released.
    bool Start();
    // Lets the reader read; later calls have no effect.
    void Release();
    // Asks the thread to end and waits up to limitMs (kNoLimit: as long as it takes).
    // True once it has ended. False when it is still running (its host is inside a
    // call that does not return): nothing the reader uses may then be freed.
    static constexpr uint32_t kNoLimit = UINT32_MAX;
    bool Stop(uint32_t limitMs);

private:
    void Run();
    void Loop();
    bool WaitForWakeOrStop(); // true when told to stop

    HidPlatform& platform_;
    HidHandle wake_;
    InputReaderHost& host_;
    HidHandle stop_ = kInvalidHidHandle;
    HidHandle completion_ = kInvalidHidHandle;
    std::atomic<bool> released_{false};
    std::vector<uint8_t> buffer_;
    std::thread thread_;
    std::mutex endLock_;
    std::condition_variable endChanged_;
    bool ended_ = false;
};
