/*
 * Answers every query with a single sweep. Each range becomes a start event and an end event, and
 * each query becomes an Ask event. After sorting, the sweep keeps the elements whose ranges are
 * open at the current position. An Ask reads the highest of those, skipping the asking element.
 */
#include "transfer/model/LastCoveringElement.h"

#include <algorithm>
#include <set>

namespace velmora::lastcovering {

namespace {

// At one position the events run in this order, so that a closed end holds
// the position and an open end does not.
enum Phase { CloseOpenEnd, OpenClosedStart, Ask, CloseClosedEnd, OpenOpenStart };

struct Event {
    double position;
    Phase phase;
    int index; // the element for range events, the query's index for Ask
};

// [2,2] holds 2 but (2,2] does not; a NaN end fails both comparisons, so the range is dropped.
bool holdsAPosition(const Range& r)
{
    return (r.closedFrom && r.closedTo) ? r.from <= r.to : r.from < r.to;
}

std::vector<Event> events(const std::vector<Range>& ranges, const std::vector<Query>& queries)
{
    std::vector<Event> result;
    result.reserve(2 * ranges.size() + queries.size());
    for (const Range& r : ranges) {
        if (!holdsAPosition(r))
            continue;
        result.push_back({r.from, r.closedFrom ? OpenClosedStart : OpenOpenStart, r.element});
        result.push_back({r.to, r.closedTo ? CloseClosedEnd : CloseOpenEnd, r.element});
    }
    for (size_t q = 0; q < queries.size(); ++q)
        if (queries[q].position == queries[q].position) // NaN lies in no range
            result.push_back({queries[q].position, Ask, static_cast<int>(q)});
    // At position 5, a range open at 5 closes and a range closed at 5 opens before the Ask. A
    // range closed at 5 closes and a range open at 5 opens after it.
    std::sort(result.begin(), result.end(), [](const Event& a, const Event& b) {
        return a.position < b.position || (a.position == b.position && a.phase < b.phase);
    });
    return result;
}

// A multiset, because one element can have several ranges open at once.
int highestOtherThan(const std::multiset<int>& open, int asking)
{
    if (open.empty())
        return -1;
    if (*open.rbegin() != asking)
        return *open.rbegin();
    // With {1,3,3} open and 3 asking, lower_bound reaches the first 3 and the one before it gives
    // 1.
    const auto firstAsking = open.lower_bound(asking);
    return firstAsking == open.begin() ? -1 : *std::prev(firstAsking);
}

} // namespace

std::vector<int> lastOtherElement(const std::vector<Range>& ranges,
                                  const std::vector<Query>& queries)
{
    // A query that is never asked, such as one at NaN, keeps -1.
    std::vector<int> answers(queries.size(), -1);
    std::multiset<int> open;
    for (const Event& e : events(ranges, queries)) {
        switch (e.phase) {
        case OpenClosedStart:
        case OpenOpenStart:
            open.insert(e.index);
            break;
        case CloseOpenEnd:
        case CloseClosedEnd:
            // erase(find) removes a single copy, so another open range of the same element stays.
            // The start always sorts before its end, so find succeeds.
            open.erase(open.find(e.index));
            break;
        case Ask:
            answers[static_cast<size_t>(e.index)] =
                highestOtherThan(open, queries[static_cast<size_t>(e.index)].askingElement);
            break;
        }
    }
    return answers;
}

} // namespace velmora::lastcovering
