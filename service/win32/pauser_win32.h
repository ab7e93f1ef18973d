// The protocol's pauses for real, on the deadlines of PauseDeadlines. While the
// object lives the system timer runs at 1 ms resolution: at the default 15.6 ms
// tick every 50 ms pause would last up to 62 ms, and an apply has 101 of them.
// Create one per apply so the finer timer is not kept for the service's life.
#pragma once

#include "service/pauser.h"

#include <windows.h>

class Win32Pauser : public Pauser {
public:
    // cancel: a manual-reset event; once it is set every pause ends at once.
    explicit Win32Pauser(HANDLE cancel = nullptr);
    ~Win32Pauser() override;
    Win32Pauser(const Win32Pauser&) = delete;
    Win32Pauser& operator=(const Win32Pauser&) = delete;
    void Pause(uint32_t ms) override;

private:
    int64_t NowUs() const;
    HANDLE cancel_;
    long long frequency_;
    bool periodSet_;
    PauseDeadlines deadlines_;
};

// The service's applies: one Win32Pauser each, all sharing one cancel event.
class Win32ApplyPauses : public ApplyPauses {
public:
    Win32ApplyPauses();
    ~Win32ApplyPauses() override;
    Win32ApplyPauses(const Win32ApplyPauses&) = delete;
    Win32ApplyPauses& operator=(const Win32ApplyPauses&) = delete;
    std::unique_ptr<Pauser> Begin() override;
    void Cancel() override;
    void Reset() override;

private:
    HANDLE cancel_;
};
