/*
 * Checks that RuntimeLibrary sets a function pointer to a named symbol of a loaded shared library,
 * and leaves it null when the symbol or the library is missing. After a failure, error() names the
 * library and what went wrong; it stays empty after a successful bind.
 */
#include "util/RuntimeLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RuntimeLibraryTest, BindsFunctionsOfAnOpenedLibraryAndNamesWhatIsMissing)
{
    RuntimeLibrary c("libc.so.6");
    std::size_t (*length)(const char *) = nullptr;
    c.bind(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(c.error().isEmpty());

    void (*missing)() = nullptr;
    c.bind(missing, "no_such_function_here");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(c.error(), QStringLiteral("libc.so.6 has no function no_such_function_here"));

    // A library that cannot be loaded is reported only when bind is called; the message starts
    // with a fixed prefix, followed by text from the loader.
    RuntimeLibrary absent("libno-such-library.so.9");
    void (*anything)() = nullptr;
    absent.bind(anything, "strlen");
    EXPECT_EQ(anything, nullptr);
    EXPECT_TRUE(absent.error().startsWith(QStringLiteral("libno-such-library.so.9 could not be loaded: ")))
        << absent.error().toStdString();
}

} // namespace
