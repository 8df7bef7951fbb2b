/*
 * Holds the pipeline, the frame writer and the progress sink for a film and forwards frame writes
 * to the writer. Without a writer, writeFrame returns a message naming the path instead.
 */
#include "render/pipeline/FilmStage.h"

#include <utility>

FilmStage::FilmStage(RenderPipeline& pipeline, FrameWriter writeFrame, RenderProgress progress)
    : pipeline_(pipeline), writeFrame_(std::move(writeFrame)), progress_(std::move(progress))
{ }

QString FilmStage::writeFrame(const QString& path) const
{
    return writeFrame_ ? writeFrame_(path)
                       : QStringLiteral("No frame writer: %1 was not written.").arg(path);
}
