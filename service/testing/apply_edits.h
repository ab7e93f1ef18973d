// Test and benchmark support: one-field edits of a folder of settings, each with the
// feature reports an apply sends when the keyboard already holds the folder before the
// edit, and the pauses that apply takes. Shared by the apply tests (in process and
// through the platform's HID stack) and the apply benchmark.
#pragma once

#include "settings/settings_block.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ApplyEdit {
    const char* name;
    void (*apply)(SettingsBlock& settings);
    std::vector<uint8_t> commands; // command byte of every feature report, in order
    uint64_t pausesMs;
};

// The colour list with the four effect commands, then the closing profile command.
extern const std::vector<uint8_t> kLightingCommands;

// colour, effect, one macro, one remap, name only, performance, nothing, everything.
const std::vector<ApplyEdit>& ApplyEdits();

// The folder before the edit: factory settings, profile 1 active, one key remapped, so
// the key matrix is not the default one.
std::unique_ptr<SettingsBlock> ApplyEditBase();
