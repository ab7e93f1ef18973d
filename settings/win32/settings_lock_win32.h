// The settings lock under a name of the caller's choosing. The programs use the
// platform's lock (kSettingsLockName); tests that hold or abandon the lock on purpose
// take a name of their own, so test processes running beside them are not made to wait.
#pragma once

#include "settings/settings_lock.h"

#include <memory>
#include <string>

std::unique_ptr<SettingsLock> MakeNamedSettingsLock(const std::wstring& name);
