// Writes a synthetic CT-like phantom volume as a raw file named by the
// volume naming rules, for tests, benchmarks and first runs.
#include "core/Version.h"
#include "core/files/OutputFile.h"
#include "core/files/TerminationSignals.h"
#include "transfer/files/GradientFunctionWriter.h"
#include "transfer/files/TransferFunctionWriter.h"
#include "volume/PhantomVolume.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* const Usage =
    "Usage: velmora-generate [options]\n"
    "Writes a CT-like phantom volume (air, skin, soft tissue, a bone shell, a\n"
    "dense off-centre sphere and a bar) as a raw file and prints its path.\n"
    "\n"
    "Options:\n"
    "  --size N              N x N x N samples (default 128)\n"
    "  --size-xyz X Y Z      X x Y x Z samples (instead of --size)\n"
    "  --bits 8|16           sample size (default 8): 8-bit files end in .raw,\n"
    "                        16-bit files (little-endian, 0..4095) in .dat\n"
    "  --spacing SX SY SZ    voxel spacing (default 1 1 1), written into the name\n"
    "  --output-dir DIR      folder for the file, created if missing (default .)\n"
    "  --companions          also write phantom.TFF (skin translucent, bone opaque)\n"
    "                        and phantom.GOF (surfaces stand out) beside the volume:\n"
    "                        the companion files the program loads with it\n"
    "  --help                show this help\n"
    "  --version             show the version and the licence\n"
    "\n"
    "Example: velmora-generate --size 256 --bits 16 --output-dir /tmp\n"
    "  writes /tmp/phantom_256x256x256.dat\n";

// Defaults for any option left out: a 128-cube of 8-bit samples with unit spacing, written into
// the current folder. parse fills it, and main reads it once.
struct Options {
    int dimensions[3] = {128, 128, 128};
    int bits = 8;
    double spacing[3] = {1.0, 1.0, 1.0};
    QString outputDir = ".";
    bool companions = false;
    bool help = false;
    bool version = false;
};

// Thrown by Arguments and parse, and caught only in main. main prints the message and exits with
// code 2.
class ArgumentError {
public:
    explicit ArgumentError(QString message) : message(std::move(message)) { }
    QString message;
};

// Walks the argument list; every take* reports a missing or malformed value.
class Arguments {
public:
    // Starts at 1 to skip the program name. Each argument is decoded with the locale's 8-bit
    // encoding.
    Arguments(int argc, char** argv)
    {
        for (int i = 1; i < argc; ++i)
            args_ << QString::fromLocal8Bit(argv[i]);
    }
    bool atEnd() const { return next_ >= args_.size(); }
    // The caller must check atEnd first; parse calls this only inside its while (!atEnd()) loop.
    QString takeOption() { return args_[next_++]; }

    QString takeText(const QString& option)
    {
        // "--size --bits 8" is a forgotten value, not a size called "--bits".
        if (atEnd() || args_[next_].startsWith("--"))
            throw ArgumentError(QString("%1 needs a value").arg(option));
        return args_[next_++];
    }
    // Base 10 only, so "0x40" is rejected. The range is not checked here: "-5" passes, because it
    // starts with one dash and not with "--".
    int takeInt(const QString& option)
    {
        const QString text = takeText(option);
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok)
            throw ArgumentError(QString("%1: '%2' is not an integer").arg(option, text));
        return value;
    }
    double takeDouble(const QString& option)
    {
        const QString text = takeText(option);
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            throw ArgumentError(QString("%1: '%2' is not a number").arg(option, text));
        return value;
    }

private:
    QStringList args_;
    int next_ = 0;
};

// Options may come in any order, and a repeated option keeps its last value: "--bits 8 --bits 16"
// gives 16. --help and --version do not stop the walk, so an unknown option after --help still
// fails.
Options parse(int argc, char** argv)
{
    Options options;
    Arguments args(argc, argv);
    bool sizeGiven = false;
    bool sizeXyzGiven = false;
    while (!args.atEnd()) {
        const QString option = args.takeOption();
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--size") {
            const int n = args.takeInt(option);
            options.dimensions[0] = options.dimensions[1] = options.dimensions[2] = n;
            sizeGiven = true;
        } else if (option == "--size-xyz") {
            // Takes X, Y and Z in that order. If Z is missing, X and Y are already stored, but the
            // exception throws the whole Options away.
            for (int& n : options.dimensions)
                n = args.takeInt(option);
            sizeXyzGiven = true;
        } else if (option == "--bits") {
            options.bits = args.takeInt(option);
        } else if (option == "--spacing") {
            for (double& s : options.spacing)
                s = args.takeDouble(option);
        } else if (option == "--companions") {
            options.companions = true;
        } else if (option == "--output-dir") {
            options.outputDir = args.takeText(option);
        } else {
            throw ArgumentError(QString("unknown option '%1' (see --help)").arg(option));
        }
    }
    // Checked after the loop, so "--size 64 --size 32" is accepted and the last size wins, while
    // mixing the two forms is always an error.
    if (sizeGiven && sizeXyzGiven)
        throw ArgumentError("give either --size or --size-xyz, not both");
    return options;
}

// Returns the exit code it is given, so callers can write "return fail(...)" in one step.
int fail(const QString& message, int code)
{
    std::fprintf(stderr, "velmora-generate: %s\n", message.toLocal8Bit().constData());
    return code;
}

// Both flanks get the same slope.
TransferFunction trapezoid(const char* name, const QColor& color, float opacity, float begin,
                           float width, int slope)
{
    TransferFunction element;
    element.name = QString::fromLatin1(name);
    element.color = color;
    element.opacity = opacity;
    element.begin = begin;
    element.width = width;
    element.slopeLeft = element.slopeRight = slope;
    return element;
}

// Transfer functions on the axis 0..256, which both sample sizes map onto:
// skin a faint flesh colour, bone nearly opaque ivory.
TransferFunctionList phantomTransferFunctions()
{
    // Each element's centre is the material value times 256. The skin trapezoid starts 6 below
    // that point and is 12 wide, so it is centred on skin. The bone one starts 8 below bone and
    // reaches 40 above it.
    const double fullScale = 256.0;
    TransferFunctionList list;
    list.append(trapezoid("skin", QColor(225, 160, 130), 0.12f,
                          static_cast<float>(PhantomVolume::Skin * fullScale) - 6.0f, 12.0f, 45));
    list.append(trapezoid("bone", QColor(255, 245, 220), 0.9f,
                          static_cast<float>(PhantomVolume::Bone * fullScale) - 8.0f, 48.0f, 20));
    return list;
}

// Flat regions faint, boundaries full: the surfaces of skin and bone stand out.
vtkSmartPointer<vtkPiecewiseFunction> phantomGradientOpacity()
{
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    // Opacity rises linearly from 0.3 at gradient 0 to 1.0 at 24; for example, a gradient of 12
    // gives 0.65.
    function->AddPoint(0.0, 0.3);
    function->AddPoint(24.0, 1.0);
    function->AddPoint(256.0, 1.0); // the end point, which the program appends itself
    return function;
}

// phantom.TFF and phantom.GOF in the directory (the companion base of every
// phantom volume name there).
bool writeCompanions(const QString& directory, QString* error)
{
    // Both companions share the base "phantom" in the output folder. If the .TFF write fails, the
    // .GOF is not attempted.
    const QString base = QDir(directory).filePath("phantom");
    if (!TransferFunctionWriter(base + ".TFF").write(phantomTransferFunctions())) {
        *error = QString("cannot write %1.TFF").arg(base);
        return false;
    }
    if (!GradientFunctionWriter(base + ".GOF").write(phantomGradientOpacity())) {
        *error = QString("cannot write %1.GOF").arg(base);
        return false;
    }
    return true;
}

// Writes in pieces of at most 1 << 30 bytes and moves past partial writes. An EINTR is retried. A
// write that returns 0 is reported as ENOSPC, so the caller still finds a reason in errno.
bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Writes the volume through a scratch file that replaces an existing file
// only once it is complete and on disk: a full disk or any other failed
// write leaves the old file as it was and says why.
QString writeVolume(const PhantomVolume& phantom, const QString& directory, QString* error)
{
    const QString path = QDir(directory).filePath(phantom.fileName());
    OutputFile output(path);
    QString reason;
    // On a failed prepare, reason holds the cause and the code drops through to the shared error
    // message.
    if (output.prepare({}, &reason)) {
        vtkSmartPointer<vtkImageData> volume = phantom.fileImage();
        // No O_CREAT: this opens the scratch file that prepare set up, and O_TRUNC empties
        // anything already in it.
        const int fd = ::open(output.scratchName().constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        // Short-circuit order: the write runs only if open succeeded, and fsync only if every byte
        // was written. So true means the data reached the disk.
        bool written = fd >= 0
            && writeAll(fd, static_cast<const char*>(volume->GetScalarPointer()),
                        phantom.fileBytes())
            && ::fsync(fd) == 0;
        // Saved at once, because close below may change errno. If open failed, this is open's
        // error.
        const int writeError = errno;
        // A close error counts only when everything before it succeeded; otherwise the earlier
        // error's reason is kept.
        if (fd >= 0 && ::close(fd) != 0 && written) {
            written = false;
            reason = OutputFile::reasonFor(errno);
        } else if (!written) {
            reason = OutputFile::reasonFor(writeError);
        }
        // The existing file is replaced only here, after a complete write and a good close.
        if (written && output.commit(&reason))
            return path;
    }
    *error = QString("cannot write %1: %2").arg(path, reason);
    return QString();
}

} // namespace

// Exit codes: 0 for a written volume, --help or --version; 2 for bad arguments or a volume
// PhantomVolume refuses; 1 for a folder or file that cannot be written.
int main(int argc, char** argv)
{
    velmora::TerminationSignals::install();
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const ArgumentError& error) {
        return fail(error.message, 2);
    }
    // --help wins when both --help and --version are given.
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (options.version) {
        velmora::version::print("velmora-generate");
        return 0;
    }

    PhantomVolume phantom(options.dimensions[0], options.dimensions[1], options.dimensions[2],
                          options.bits);
    // The spacing is set before isValid, so the check covers it as well.
    phantom.setSpacing(options.spacing[0], options.spacing[1], options.spacing[2]);
    QString error;
    if (!phantom.isValid(&error))
        return fail(error, 2);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(options.outputDir))
        return fail(QString("cannot create output directory %1").arg(options.outputDir), 1);

    const QString path = writeVolume(phantom, options.outputDir, &error);
    if (path.isEmpty())
        return fail(error, 1);
    // Companions are written only after the volume is in place. A companion failure exits with 1
    // and prints no path, although the volume stays on disk.
    if (options.companions && !writeCompanions(options.outputDir, &error))
        return fail(error, 1);
    // Only the path goes to stdout, so a script can capture it.
    std::printf("%s\n", path.toLocal8Bit().constData());
    return 0;
}
