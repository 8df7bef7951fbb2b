/*
 * Opens a session file and hands its device to SessionParser, which fills a freshly reset scene
 * and key-point lists. A refusal gets the file name put in front, and the parser's key-to-line
 * table is kept for lineMessage.
 */
#include "scene/files/SessionReader.h"

#include "core/text/TextFile.h"
#include "scene/files/SessionParser.h"

#include <QFileInfo>

SessionReader::SessionReader(const QString& fileName) : fileName_(fileName) { }

bool SessionReader::read()
{
    const QString folder = QFileInfo(fileName_).absolutePath();
    bool parsed = false;
    const bool opened = velmora::textfile::readFile(fileName_, [&](QIODevice& input) {
        // The callback returns true even on a refusal, so opened only tells whether the file
        // opened, and parsed carries the verdict.
        parsed = read(input, folder);
        return true;
    });
    if (!opened)
        error_ = QStringLiteral("cannot open the session %1").arg(fileName_);
    else if (!parsed)
        error_ = QFileInfo(fileName_).fileName() + QStringLiteral(", ") + error_;
    return opened && parsed;
}

bool SessionReader::read(QIODevice& input, const QString& sessionFolder)
{
    scene_ = Scene();
    keyPointLists_.clear();
    error_.clear();
    velmora::session::SessionParser parser(scene_, keyPointLists_, sessionFolder);
    const bool parsed = parser.parse(input, &error_);
    lines_ = parser.lines();
    return parsed;
}

QString SessionReader::lineMessage(const char* key, const QString& message) const
{
    return QStringLiteral("%1, line %2: %3")
        .arg(QFileInfo(fileName_).fileName())
        .arg(lines_.value(QByteArray(key)))
        .arg(message);
}
