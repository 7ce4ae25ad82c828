#pragma once

// Defaults for the sanitizer runtimes of the test binaries (include from exactly one file of
// each binary: its main). Leak checking stays on for our code; the Firebird client keeps its
// character-set converters for the life of the process, which is not a leak of ours.
//
// intercept_tls_get_addr=0: GCC 12's runtime records every thread's dynamic TLS blocks through
// its __tls_get_addr interceptor and scans them at exit; with the engine's plugins, which use
// dynamic TLS on all their threads, that scan crashed LeakSanitizer's tracer ("Tracer caught
// signal 11") after tests that had passed, on some machines every time. Heap, stacks and static
// TLS are still scanned.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfbclient.so\nleak:libEngine12.so\nleak:libfbintl.so\n";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
