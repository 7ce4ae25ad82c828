#pragma once

// Defaults for the sanitizer runtimes of the test binaries (include from exactly one file of
// each binary: its main). Leak checking stays on for our code; the Firebird client keeps its
// character-set converters for the life of the process, which is not a leak of ours.
//
// intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block whose address ends in
// 16 bytes past a page boundary for the header older glibc versions put before it, reads the two words before it as a
// range and crashes LeakSanitizer's tracer at exit ("Tracer caught signal 11"). The engine's
// plugins allocate dynamic TLS on every thread, so a passing test failed now and then.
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
