#pragma once

// Ratios between benchmarks of the same program: every comparison with a Qt peer or a memcpy
// prints one closing line "ratio <what> <n> <value>". A ratio is the time of its first
// benchmark divided by the time of its second (medians when repetitions are asked for).

#include <string>

namespace orrery::bench {

void RegisterRatio(const std::string& what, long n, const std::string& first,
                   const std::string& second);

// Extra figures printed before the ratio lines ("measurements-per-change 500 12").
void RecordFigure(const std::string& what, long n, double value);

// A line printed before the figures, for what could not be measured ("ratio x skipped: ...").
void RecordNote(const std::string& text);

} // namespace orrery::bench
