// Where long work (a film, a depth-of-field picture) reports how far it got.
// Either part may be empty.
#pragma once

#include <QString>

#include <functional>

struct RenderProgress {
    std::function<void(const QString& text)> status;
    // done of total steps; (0, 0) when the work has ended.
    std::function<void(int done, int total)> steps;

    void showStatus(const QString& text) const
    {
        if (status)
            status(text);
    }
    void showSteps(int done, int total) const
    {
        if (steps)
            steps(done, total);
    }
};
