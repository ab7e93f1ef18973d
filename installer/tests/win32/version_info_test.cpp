// Every shipped file carries the build's one version (root CMakeLists.txt): what the
// file's properties and the list of installed programs show.
#include "installer/tests/win32/file_version.h"

#include "base/win32/program_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ShippedFile {
    const char* name;    // for the case's name
    const wchar_t* path; // from the folder of the programs (this test sits beside them)
};

const ShippedFile kShippedFiles[] = {
    {"Tremo", L"Tremo.exe"},
    {"Palvex", L"Palvex.exe"},
    {"lang", L"lang.dll"},
    {"installer", L"..\\OrselRGBSetup.exe"},
};

void PrintTo(const ShippedFile& f, std::ostream* os) { *os << f.name; }

class ShippedFileVersion : public testing::TestWithParam<ShippedFile> {};

TEST_P(ShippedFileVersion, IsTheBuildsVersion) {
    const std::wstring version = TREMO_VERSION_TEXT;
    const auto read = ReadFileVersion(ProgramFolder() + GetParam().path);
    ASSERT_TRUE(read.has_value()) << "no version information";
    EXPECT_EQ(read->fixedFile, version + L".0");
    EXPECT_EQ(read->fixedProduct, version + L".0");
    EXPECT_EQ(read->file, version);
    EXPECT_EQ(read->product, version);
    EXPECT_EQ(read->productName, L"Dravex Orsel RGB");
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedFileVersion, testing::ValuesIn(kShippedFiles),
                         [](const testing::TestParamInfo<ShippedFile>& info) { return info.param.name; });

} // namespace
