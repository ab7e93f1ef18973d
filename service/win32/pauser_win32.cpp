#include <windows.h>

#include <mmsystem.h>

#include "service/win32/pauser_win32.h"

Win32Pauser::Win32Pauser(HANDLE cancel) : cancel_(cancel) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    frequency_ = f.QuadPart;
    periodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

Win32Pauser::~Win32Pauser() {
    if (periodSet_)
        timeEndPeriod(1);
}

int64_t Win32Pauser::NowUs() const {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart / frequency_ * 1000000 + t.QuadPart % frequency_ * 1000000 / frequency_;
}

void Win32Pauser::Pause(uint32_t ms) {
    const int64_t deadline = deadlines_.Next(NowUs(), ms);
    // Plain waits to the deadline: spinning or yielding near it would cost a whole
    // time slice whenever the processor is busy elsewhere; an overshoot is taken
    // off the next pause. The wait on the cancel event is the sleep itself.
    for (int64_t left = deadline - NowUs(); left > 0; left = deadline - NowUs()) {
        DWORD wait = static_cast<DWORD>((left + 999) / 1000);
        if (cancel_) {
            if (WaitForSingleObject(cancel_, wait) == WAIT_OBJECT_0)
                return;
        } else {
            Sleep(wait);
        }
    }
}

Win32ApplyPauses::Win32ApplyPauses() : cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Win32ApplyPauses::~Win32ApplyPauses() {
    if (cancel_)
        CloseHandle(cancel_);
}

std::unique_ptr<Pauser> Win32ApplyPauses::Begin() { return std::make_unique<Win32Pauser>(cancel_); }

void Win32ApplyPauses::Cancel() {
    if (cancel_)
        SetEvent(cancel_);
}

void Win32ApplyPauses::Reset() {
    if (cancel_)
        ResetEvent(cancel_);
}
