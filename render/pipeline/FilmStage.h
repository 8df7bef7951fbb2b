// Where a film is rendered: the pipeline whose frames it draws, how a frame
// is written, and where progress goes. The render view writes what its
// window shows and reports to the panel; the command-line renderer writes the
// picture it cast in memory and reports nothing. Both run the same loops
// (FilmRenderer) over the same pipeline operations.
#pragma once

#include "render/pipeline/RenderProgress.h"

#include <QString>

#include <functional>

class RenderPipeline;

class FilmStage {
public:
    // Writes what the pipeline drew last as a JPEG file: empty on success,
    // else a one-line message.
    using FrameWriter = std::function<QString(const QString& path)>;

    FilmStage(RenderPipeline& pipeline, FrameWriter writeFrame, RenderProgress progress = {});

    RenderPipeline& pipeline() const { return pipeline_; }
    QString writeFrame(const QString& path) const;
    // Frame counts go to the progress's steps.
    const RenderProgress& progress() const { return progress_; }

private:
    RenderPipeline& pipeline_;
    FrameWriter writeFrame_;
    RenderProgress progress_;
};
