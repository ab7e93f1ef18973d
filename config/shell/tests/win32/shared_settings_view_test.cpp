// The optional shared copy of the settings block as other software may leave it:
// no section, sections of many sizes, a mutex held, abandoned or missing. Only a
// view that holds a whole block, under a mutex had within its limit, is read or
// written; nothing else is touched.
#include "config/shell/tests/win32/shared_objects.h"
#include "config/shell/win32/shared_settings_view.h"
#include "settings/factory_defaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned char kTheirs = 0x5A; // what the section's owner wrote
constexpr unsigned char kOurs = 0x11;   // the block this program holds

std::unique_ptr<SettingsBlock> Filled(unsigned char value) {
    auto block = std::make_unique<SettingsBlock>();
    std::memset(block.get(), value, sizeof *block);
    return block;
}

TEST(SharedSettingsView, WithoutASectionThereIsNothingToUse) {
    SharedSettingsView view;
    EXPECT_EQ(view.OpenExisting(), SharedSettingsView::Open::kNone);
    EXPECT_FALSE(view.HasView());
    auto block = Filled(kOurs);
    EXPECT_FALSE(view.Read(*block));
    EXPECT_FALSE(view.Write(*block));
    EXPECT_TRUE(AllBytes(block.get(), sizeof *block, kOurs));
}

TEST(SharedSettingsView, OnlyASectionThatHoldsAWholeBlockIsUsed) {
    const size_t block = sizeof(SettingsBlock);
    const struct {
        size_t bytes;
        bool used;
        const char* what;
    } cases[] = {
        {4096, false, "one page"},
        {100000, false, "pages short of a block"},
        // The platform reports a view's size in whole pages (under Wine 8 the exact size
        // is not to be had either): a section a few bytes short of a block ends inside the
        // block's last page and is taken, its missing tail reading as zeros.
        {block - 576, true, "inside the block's last page"},
        {block, true, "one block"},
        {1u << 20, true, "larger than a block"},
    };
    for (const auto& c : cases) {
        SharedObjects shared(c.bytes);
        ASSERT_TRUE(shared.fresh && shared.view.get()) << c.what;
        std::memset(shared.view.get(), kTheirs, c.bytes);
        SharedSettingsView view;
        ASSERT_EQ(view.OpenExisting(), SharedSettingsView::Open::kView) << c.what;
        auto read = Filled(kOurs);
        EXPECT_EQ(view.Read(*read), c.used) << c.what;
        if (c.used) {
            const size_t theirs = c.bytes < block ? c.bytes : block;
            EXPECT_TRUE(AllBytes(read.get(), theirs, kTheirs)) << c.what;
            EXPECT_TRUE(AllBytes(reinterpret_cast<char*>(read.get()) + theirs, block - theirs, 0)) << c.what;
        } else {
            EXPECT_TRUE(AllBytes(read.get(), block, kOurs)) << c.what << ": read into";
        }
        EXPECT_EQ(view.Write(*Filled(kOurs)), c.used) << c.what;
        if (c.used) {
            EXPECT_TRUE(AllBytes(shared.view.get(), c.bytes < block ? c.bytes : block, kOurs)) << c.what;
        } else {
            EXPECT_TRUE(AllBytes(shared.view.get(), c.bytes, kTheirs)) << c.what << ": written";
        }
    }
}

TEST(SharedSettingsView, AMutexNotHadLeavesViewAndBlockAlone) {
    enum class Mutex { Held, Abandoned, None };
    const struct {
        Mutex mutex;
        const char* what;
    } cases[] = {
        {Mutex::Held, "held by its owner: the wait ends at its time limit"},
        {Mutex::Abandoned, "abandoned: the block in the view may be half written"},
        {Mutex::None, "no mutex: nothing guards the view"},
    };
    for (const auto& c : cases) {
        SharedObjects shared(sizeof(SettingsBlock), c.mutex != Mutex::None);
        ASSERT_TRUE(shared.fresh) << c.what;
        std::memset(shared.view.get(), kTheirs, sizeof(SettingsBlock));
        std::unique_ptr<MutexHolder> holder;
        if (c.mutex != Mutex::None)
            holder = std::make_unique<MutexHolder>(shared.mutex.get(), c.mutex == Mutex::Abandoned);
        SharedSettingsView view;
        ASSERT_EQ(view.OpenExisting(), SharedSettingsView::Open::kView) << c.what;
        auto block = Filled(kOurs);
        const DWORD start = GetTickCount();
        EXPECT_FALSE(view.Read(*block)) << c.what;
        std::printf("%s: Read returned after %lu ms\n", c.what,
                    static_cast<unsigned long>(GetTickCount() - start));
        EXPECT_TRUE(AllBytes(block.get(), sizeof *block, kOurs)) << c.what;
        if (c.mutex != Mutex::Abandoned) {
            EXPECT_FALSE(view.Write(*block)) << c.what;
        }
        EXPECT_TRUE(AllBytes(shared.view.get(), sizeof(SettingsBlock), kTheirs)) << c.what;
    }
}

TEST(SharedSettingsView, AWholeBlockUnderAFreeMutexIsReadAndWritten) {
    SharedObjects shared(sizeof(SettingsBlock));
    ResetAllProfiles(shared.Block());
    shared.Block().CurrentProfile = 2;
    shared.Block().profiles[3].iRGBBlue = 99;
    SharedSettingsView view;
    ASSERT_EQ(view.OpenExisting(), SharedSettingsView::Open::kView);
    auto block = Filled(0);
    ASSERT_TRUE(view.Read(*block));
    EXPECT_EQ(std::memcmp(block.get(), &shared.Block(), sizeof *block), 0);
    block->profiles[0].iRGBRed = 12;
    ASSERT_TRUE(view.Write(*block));
    EXPECT_EQ(shared.Block().profiles[0].iRGBRed, 12);
    EXPECT_EQ(shared.Block().profiles[3].iRGBBlue, 99);
    EXPECT_EQ(WaitForSingleObject(shared.mutex.get(), 0), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the mutex is let go after each copy";
    ReleaseMutex(shared.mutex.get());
    view.Close();
    EXPECT_FALSE(view.HasView());
    EXPECT_FALSE(view.Write(*block)) << "closed: nothing is written";
}

} // namespace
