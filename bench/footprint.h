// SPDX-License-Identifier: MIT
// What calls cost the process's memory beside their time: the minor page faults they take (each
// a page that the process touches for the first time, handed over by the kernel), and how far the
// resident size peaks above where it stood before them. Linux's own counts: getrusage's faults,
// and the resident size's high-water mark in /proc/self/status, reset before the calls through
// /proc/self/clear_refs.
#ifndef FOOTPRINT_H
#define FOOTPRINT_H

#include <cstddef>

// Taken before the calls: the faults so far and the resident size, the high-water mark reset to
// it. Ends the process, saying why, when the system cannot reset the mark.
struct footprint_mark {
    long minor_faults;
    size_t resident_kib;
};
footprint_mark footprint_start();

// Since `start`: the minor faults taken, and how far the resident size peaked above its size then.
struct footprint {
    long minor_faults;
    size_t peak_rise_kib;
};
footprint footprint_since(const footprint_mark &start);

#endif
