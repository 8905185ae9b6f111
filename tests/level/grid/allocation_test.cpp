// SPDX-License-Identifier: MIT
// How much memory the readers of outside input take for text far too big for what it stands
// for. A program of its own: it counts every allocation made through operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "level/grid/region.h"
#include "level/text/level_error.h"
#include "tests/support/error_of.h"

namespace {

bool counting = false;
std::size_t allocatedBytes = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) allocatedBytes += size;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace trellin {
namespace {

struct Outcome {
    std::string error;
    std::size_t allocated;
};

// What parsing `text` says and the bytes it allocates on the way.
template <typename Parse>
Outcome parsed(Parse parse, const std::string& text) {
    allocatedBytes = 0;
    counting = true;
    std::string error = errorOf<LevelError>([&] { parse(text); });
    counting = false;
    return {std::move(error), allocatedBytes};
}

TEST(PasteAllocation, TextTooBigForTheFieldIsRefusedWithoutCopyingItsParts) {
    constexpr std::size_t kSize = 4'000'000;
    std::string manyRows;
    for (std::size_t i = 0; manyRows.size() < kSize; ++i) manyRows += "1\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {std::string(kSize, '\n'), "Cannot paste: there are no cells to paste"},
        {std::string(kSize, ' ') + "\r\n\t", "Cannot paste: there are no cells to paste"},
        {std::string(kSize, ','),
         "Cannot paste: row 1 has 4000001 values, and the field has 20 "
         "columns"},
        {manyRows, "Cannot paste: the text has 2000000 rows, and the field has 20"},
        {"1\n" + std::string(kSize, '7'),
         "Cannot paste: \"77777777777777777777…\" in row 2, column 1 is not a whole number "
         "from -2147483648 to 2147483647"},
    };
    // A few messages' worth: the message, the exception's copy and the pieces it is built of.
    constexpr std::size_t kMessageAllowance = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const Outcome text = parsed(parseBlockText, c.text);
        EXPECT_EQ(text.error, c.error);
        EXPECT_LE(text.allocated, kMessageAllowance);
        const Outcome record = parsed(parseBlockRecord, "1,1\n" + c.text);
        EXPECT_EQ(record.error, c.error);
        EXPECT_LE(record.allocated, kMessageAllowance);
    }
    const Outcome sizeLine = parsed(parseBlockRecord, std::string(kSize, ',') + "\n1\n");
    EXPECT_EQ(sizeLine.error, "Cannot paste: the clipboard's cells are damaged");
    EXPECT_LE(sizeLine.allocated, kMessageAllowance);
}

}  // namespace
}  // namespace trellin
