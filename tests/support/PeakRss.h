// The process's peak resident memory, for the figures the hostile-input tests print.
#pragma once

#include <sys/resource.h>

inline long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
