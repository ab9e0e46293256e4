// The fixed surroundings of every test program: Berlin time (daylight saving bites there), an
// English locale unless a test sets another, the offscreen Qt platform, and sanitizers that fail
// the run on a leak or on undefined behaviour. Set here rather than by CTest so that a test program
// started by hand behaves exactly as under ctest.

#include <cstdlib>

extern "C" {

const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside system libraries that a test cannot free; our own code is never listed here.
const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n";
}

} // extern "C"

namespace {

const bool surroundingsFixed = [] {
    setenv("TZ", "Europe/Berlin", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LC_NUMERIC");
    unsetenv("LC_TIME");
    unsetenv("LC_MONETARY");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}();

} // namespace
