// The fixed surroundings of every test program: Berlin time (daylight saving bites there), an
// English locale unless a test sets another, the offscreen Qt platform, and sanitizers that fail
// the run on a leak, on undefined behaviour or on a data race. Set here rather than by CTest so that
// a test program started by hand behaves exactly as under ctest.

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

// ThreadSanitizer (scripts/test-tsan): the first race ends the program with a failure. Qt and GLib are
// not built with it, so it cannot see some of their own synchronisation; tests/tsan.supp names the
// reports that causes inside them, and nothing of ours.
const char *__tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=" CHRONELL_TESTS_SOURCE_DIR
           "/tsan.supp";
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
