// For many positions at once: which element, other than the one asking, is
// the last in list order whose range holds the position. One sweep over the
// sorted ends answers them all, so a list of n elements costs n log n rather
// than one comparison of every element with every other.
#pragma once

#include <vector>

namespace velmora::lastcovering {

// A range of positions that belongs to one element. Each end is open or
// closed; a range that holds no position (or has a NaN end) is ignored.
struct Range {
    double from;
    double to;
    bool closedFrom;
    bool closedTo;
    int element;
};

struct Query {
    double position;
    int askingElement;
};

// For each query, in order: the highest element index other than the asking
// one among the ranges holding the position; -1 when there is none.
std::vector<int> lastOtherElement(const std::vector<Range>& ranges,
                                  const std::vector<Query>& queries);

} // namespace velmora::lastcovering
