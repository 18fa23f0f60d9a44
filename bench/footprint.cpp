// SPDX-License-Identifier: MIT
#include "footprint.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long minor_faults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A field of /proc/self/status given in KiB, named with its colon: "VmRSS:" or "VmHWM:".
size_t status_kib(const char *field) {
    FILE *status = fopen("/proc/self/status", "r");
    if (status == nullptr) {
        perror("footprint: /proc/self/status");
        exit(1);
    }
    const size_t field_length = strlen(field);
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, status) != nullptr) {
        if (strncmp(line, field, field_length) == 0) {
            kib = strtol(line + field_length, nullptr, 10);
        }
    }
    fclose(status);
    if (kib < 0) {
        fprintf(stderr, "footprint: no %s in /proc/self/status\n", field);
        exit(1);
    }
    return static_cast<size_t>(kib);
}

// The high-water mark of the resident size back at the resident size (Linux 4.0 and later).
void reset_peak() {
    FILE *clear = fopen("/proc/self/clear_refs", "w");
    bool reset = clear != nullptr && fputs("5", clear) >= 0;
    if (clear != nullptr) {
        reset = fclose(clear) == 0 && reset;
    }
    if (!reset) {
        perror("footprint: the resident size's peak cannot be reset through /proc/self/clear_refs");
        exit(1);
    }
}

} // namespace

footprint_mark footprint_start() {
    reset_peak();
    // Read after the reset, so that the mark and the size it starts from are of one moment.
    const size_t resident = status_kib("VmRSS:");
    return {minor_faults(), resident};
}

footprint footprint_since(const footprint_mark &start) {
    const long faults = minor_faults() - start.minor_faults;
    const size_t peak = status_kib("VmHWM:");
    return {faults, peak > start.resident_kib ? peak - start.resident_kib : 0};
}
