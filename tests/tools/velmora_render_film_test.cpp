// velmora-render --film: the options, then films of saved key points written
// by the built program, compared with the render view's own film, with a
// range of frames, and split over processes by mpirun.
#include "animation/keys/KeyPointFileWriter.h"
#include "render/pipeline/FilmFolder.h"
#include "render/view/VTKBox.h"
#include "tests/render/view/FilmFolderMount.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/FilmOptions.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/PhantomVolume.h"
#include "volume/RawVolumeReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>

using velmora::cli::FilmOptions;
using velmora::cli::takeFilmOptions;
using velmora::test::split;
using velmora::test::ToolRun;

namespace {

TEST(FilmOptions, AreTakenOutAndChecked)
{
    // --film, --output-dir and --frames are removed together with their values, and the other
    // words are left in order.
    QStringList arguments = split("--size 64 48 --film f.vkp --output-dir out --frames 2 5 v.raw");
    FilmOptions film;
    QString error;
    ASSERT_TRUE(takeFilmOptions(&arguments, &film, &error)) << error.toStdString();
    EXPECT_EQ(arguments, split("--size 64 48 v.raw"));
    EXPECT_EQ(film.keyPointFile, QStringLiteral("f.vkp"));
    EXPECT_EQ(film.outputDir, QStringLiteral("out"));
    ASSERT_TRUE(film.frames.has_value());
    EXPECT_EQ((*film.frames)[0], 2);
    EXPECT_EQ((*film.frames)[1], 5);

    // Each bad row gives the text the error must start with. error still holds the good case's
    // text, so every failing call has to overwrite it, or the prefix check would see stale text.
    const char* bad[][2] = {
        {"--film f.vkp v.raw", "--film needs --output-dir"},
        {"--output-dir out v.raw", "--output-dir and --frames apply only to --film"},
        {"--film f.vkp --output-dir out --frames 5 2 v.raw", "--frames expects FIRST not above"},
        {"--film f.vkp --output-dir out --frames -1 2 v.raw", "--frames expects whole numbers"},
        {"--film f.vkp --output-dir out --frames 1", "--frames expects FIRST LAST"},
    };
    for (const auto& c : bad) {
        QStringList args = split(c[0]);
        FilmOptions options;
        EXPECT_FALSE(takeFilmOptions(&args, &options, &error)) << c[0];
        EXPECT_TRUE(error.startsWith(QLatin1String(c[1]))) << c[0] << " -> " << error.toStdString();
    }
}

// Frames of the films, small enough to keep the tests quick.
constexpr int kWidth = 64;
// 64 x 48 frames keep every film render quick.
constexpr int kHeight = 48;

using FrameImage = vtkSmartPointer<vtkImageData>;

// Gives null for a missing or unreadable file; largestDifference then returns -1, which the
// callers' checks reject.
FrameImage readJpeg(const QString& path)
{
    vtkNew<vtkJPEGReader> reader;
    if (!reader->CanReadFile(QFile::encodeName(path).constData()))
        return nullptr;
    reader->SetFileName(QFile::encodeName(path).constData());
    reader->Update();
    return reader->GetOutput();
}

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int largestDifference(vtkImageData* a, vtkImageData* b)
{
    // A null image or a different size or channel count gives -1 rather than a comparison.
    if (!a || !b || a->GetNumberOfPoints() != b->GetNumberOfPoints()
        || a->GetNumberOfScalarComponents() != b->GetNumberOfScalarComponents())
        return -1;
    const auto* pa = static_cast<const unsigned char*>(a->GetScalarPointer());
    const auto* pb = static_cast<const unsigned char*>(b->GetScalarPointer());
    int largest = 0;
    // Bytes to compare: pixels times channels, for example 64 * 48 * 3 = 9216.
    const vtkIdType count = a->GetNumberOfPoints() * a->GetNumberOfScalarComponents();
    for (vtkIdType i = 0; i < count; ++i)
        largest = std::max(largest, std::abs(int(pa[i]) - int(pb[i])));
    return largest;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as the text <missing>, which then shows in the failure message.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::map<QString, QByteArray> folderFiles(const QString& folder)
{
    // Files keyed by name in sorted order, so two maps are equal only when both folders hold the
    // same names with the same bytes.
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = fileBytes(folder + "/" + name);
    return files;
}

std::vector<DithAnimPoint> ditheringFilm()
{
    // Three dithering key points. The frame counts of points 1 and 2, 3 and 2, make up the 5
    // frames the film tests expect.
    std::vector<DithAnimPoint> points(3);
    points[0].dithering.context = true;
    points[0].dithering.structure = true;
    points[1].dithering.distance = 0.5f;
    points[1].yRot = 60;
    points[1].frames = 3;
    // Point 2 starts as a copy of point 1, so it differs only in zoom, xRot and frames.
    points[2] = points[1];
    points[2].zoom = 1.5f;
    points[2].xRot = -30;
    points[2].frames = 2;
    return points;
}

std::vector<MLAnimPoint> lampFilm()
{
    // Two lamp key points with 5 frames between them, so this film has frames 0 to 4.
    std::vector<MLAnimPoint> points(2);
    points[0].lamp.direction[0] = 0.6f;
    points[0].lamp.direction[2] = 0.8f;
    points[0].lamp.angleDifference = 30;
    // A copy, so the second point differs only in lamp direction, rotation and frame count.
    points[1] = points[0];
    points[1].lamp.direction[0] = -0.6f;
    points[1].zRot = 90;
    points[1].yRot = 20;
    points[1].frames = 5;
    return points;
}

class VelmoraRenderFilm : public velmora::test::PhantomToolTest {
protected:
    QString keyFile(const velmora::keys::KeyPoints& points)
    {
        // Every call writes the same film.vkp, so a later call replaces the earlier key points.
        const QString path = scratch.path("film.vkp");
        // EXPECT, not ASSERT, because gtest's ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(KeyPointFileWriter(path).write(points));
        return path;
    }

    QString folder(const char* name)
    {
        // mkpath also succeeds on an existing folder, so calls with the same name, such as "out",
        // share one folder.
        QDir().mkpath(scratch.path(name));
        return scratch.path(name);
    }

    ToolRun run(const QStringList& arguments) const
    {
        // Frame size first, then the test's arguments; the program runs in the scratch folder.
        return velmora::test::runTool(
            "velmora-render",
            QStringList {"--size", QString::number(kWidth), QString::number(kHeight)} + arguments,
            scratch.path(QString()));
    }
};

// The render view set up as after opening the phantom without companion
// files: the program's default transfer functions, gradient and context curves.
class OpenedPhantom {
public:
    explicit OpenedPhantom(const QString& path)
    {
        // Must match the 32 x 24 x 20 phantom written in the fixture's SetUp, with spacing 1.
        const int dims[3] = {32, 24, 20};
        const float spacing[3] = {1, 1, 1};
        const RawVolumeReader reader(path, dims, spacing);
        // An empty list, so the built color and opacity functions are the defaults the program
        // uses without companion files.
        const TransferFunctionList none;
        // The view has the film's frame size, so its frames can be compared with the program's
        // pixel for pixel. It is shown and waited on until exposed before the scene is set up.
        view.resize(kWidth, kHeight);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setVolume(reader.getImage(), buildColorTransferFunction(none, reader.getScale()),
                       buildOpacityFunction(none, reader.getScale()));
        vtkNew<vtkPiecewiseFunction> gradient;
        velmora::curverules::fillGradientFunction(velmora::curverules::defaultGradientCurve(),
                                                  gradient, float(reader.getMaxValue()));
        view.setGradientOpacity(gradient);
        view.setView(0, 0, 0, 1.0, 1.0f, false);
        // The dithering context is drawn with the Focus+Context curves.
        const float maxValue = float(reader.getMaxValue());
        vtkNew<vtkPiecewiseFunction> context;
        velmora::curverules::fillContextFunction(velmora::curverules::defaultContextCurve(),
                                                 context, maxValue);
        const FocusContextSettings settings;
        view.setFocusContextSettings(
            buildContextColorFunction(settings.contextColor, maxValue), context,
            settings.coefficients.transferCoefficient, settings.coefficients.ksc,
            settings.coefficients.kss, settings.coefficients.kse,
            settings.coefficients.reductionOffset, settings.coefficients.reductionFactor);
    }
    VTKBox view;
};

TEST_F(VelmoraRenderFilm, WritesTheFramesNamesAndLogOfTheProgramsFilm)
{
    const std::vector<DithAnimPoint> points = ditheringFilm();
    const QString batch = folder("batch");
    // The program's film of the dithering key points, written into the batch folder.
    const ToolRun r = run({"--film", keyFile(points), "--output-dir", batch, volume});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("wrote 5 frames and animationSteps.txt")) << r.out.toStdString();

    const QString program = folder("program");
    OpenedPhantom opened(volume);
    // The render view writes its own film of the same three points, to serve as the reference.
    ASSERT_TRUE(opened.view.renderDithAnimation(points.data(), 3, program).ok);

    const QStringList names = QDir(program).entryList(QDir::Files);
    EXPECT_EQ(QDir(batch).entryList(QDir::Files), names);
    // Five frames plus animationSteps.txt.
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(fileBytes(batch + "/animationSteps.txt"), fileBytes(program + "/animationSteps.txt"));
    for (int m = 0; m < 5; ++m) {
        const QString name = velmora::film::frameFileName(m, 4);
        SCOPED_TRACE(name.toStdString());
        const FrameImage image = readJpeg(batch + "/" + name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetDimensions()[0], kWidth);
        EXPECT_EQ(image->GetDimensions()[1], kHeight);
        const int difference = largestDifference(image, readJpeg(program + "/" + name));
        EXPECT_GE(difference, 0);
        // Frames may differ by at most one level per channel; the first check rejects -1, a
        // missing or mis-sized frame.
        EXPECT_LE(difference, 1);
    }
    // The film moves: its first and last frames differ.
    EXPECT_GT(largestDifference(readJpeg(batch + "/pic0000.jpg"), readJpeg(batch + "/pic0004.jpg")),
              10);
}

TEST_F(VelmoraRenderFilm, FramesRendersARangeOfTheFilm)
{
    const QString whole = folder("whole");
    const QString part = folder("part");
    const QString keys = keyFile(lampFilm());
    ASSERT_EQ(run({"--film", keys, "--output-dir", whole, volume}).exitCode, 0);
    // Frames 1 to 3 of the same key points, into a separate folder.
    const ToolRun r = run({"--film", keys, "--output-dir", part, "--frames", "1", "3", volume});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("wrote 3 frames and animationSteps.txt")) << r.out.toStdString();
    // entryList sorts by name, so only the log and frames 1 to 3 are present, with no other frame.
    EXPECT_EQ(QDir(part).entryList(QDir::Files),
              QStringList({"animationSteps.txt", "pic0001.jpg", "pic0002.jpg", "pic0003.jpg"}));
    // Each frame of the range is byte for byte the frame of the whole film.
    for (const char* name : {"pic0001.jpg", "pic0002.jpg", "pic0003.jpg"})
        EXPECT_EQ(fileBytes(part + "/" + name), fileBytes(whole + "/" + name)) << name;
    // The log describes the whole film, so runs of parts into one folder
    // leave the complete log.
    EXPECT_EQ(fileBytes(part + "/animationSteps.txt"), fileBytes(whole + "/animationSteps.txt"));
    // Frame 0 rendered into the same folder must leave the log as it was.
    const ToolRun rest = run({"--film", keys, "--output-dir", part, "--frames", "0", "0", volume});
    ASSERT_EQ(rest.exitCode, 0) << rest.err.toStdString();
    EXPECT_EQ(fileBytes(part + "/animationSteps.txt"), fileBytes(whole + "/animationSteps.txt"));
    const QString single = folder("single");
    const ToolRun one = run({"--film", keys, "--output-dir", single, "--frames", "2", "2", volume});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    // One frame is reported in the singular.
    EXPECT_TRUE(one.out.contains("wrote 1 frame and animationSteps.txt")) << one.out.toStdString();
}

TEST_F(VelmoraRenderFilm, ProcessesUnderMpirunWriteExactlyTheFilesOfOneProcessAndStopTogether)
{
    const QString mpirun = QStandardPaths::findExecutable(QStringLiteral("mpirun"));
    // Without mpirun the test is skipped rather than failed.
    if (mpirun.isEmpty())
        GTEST_SKIP() << "mpirun is not installed (Debian package openmpi-bin)";
    // A depth-of-field film: three focal points, lens thickness going from 0 to 6 over 7 frames, 3
    // samples each.
    DOFKeys dof;
    dof.focalPoints = {{16, 12, 10}, {16, 12, 2}, {10, 8, 14}};
    dof.startThickness = 0;
    dof.endThickness = 6;
    dof.frames = 7;
    dof.samplePoints = 3;
    // A lamp film and a depth-of-field film, each rendered by one process and then by three.
    const velmora::keys::KeyPoints films[] = {lampFilm(), dof};
    for (const velmora::keys::KeyPoints& keys : films) {
        const QString one = folder("one");
        const QString three = folder("three");
        const QString file = keyFile(keys);
        // The single-process run gives the reference folder.
        ASSERT_EQ(run({"--film", file, "--output-dir", one, volume}).exitCode, 0);

        QProcess process;
        process.setWorkingDirectory(scratch.path(QString()));
        // --allow-run-as-root and --oversubscribe are mpirun options that let three ranks start as
        // root and on fewer cores than ranks.
        process.start(mpirun,
                      {"--allow-run-as-root", "--oversubscribe", "-np", "3",
                       QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"), "--size",
                       QString::number(kWidth), QString::number(kHeight), "--film", file,
                       "--output-dir", three, volume});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Rank 0 alone reports the whole film.
        EXPECT_EQ(out.count("velmora-render: wrote"), 1) << out.toStdString();
        // At least 6 files, so two empty folders cannot pass the comparison below.
        EXPECT_GE(QDir(three).entryList(QDir::Files).size(), 6);
        // Same names and same bytes as one process: the ranks together write each file and add no
        // extra file.
        EXPECT_EQ(folderFiles(three), folderFiles(one));
        // folder() reuses the names "one" and "three", so they are emptied before the next film.
        QDir(one).removeRecursively();
        QDir(three).removeRecursively();
    }

    // A disk that fills up: all processes stop, and rank 0 says how many
    // frames the film got.
    velmora::test::TmpfsMount small(scratch.path("small"), QStringLiteral("size=40k"));
    // Skips the disk-full part when the small tmpfs could not be mounted.
    VELMORA_SKIP_UNLESS_MOUNTED(small);
    // 60 frames of a 90 degree turn at 96 x 96, more than fit in 40k, so the disk fills partway
    // through the film.
    std::vector<FCAnimPoint> turning(2);
    turning[1].yRot = 90;
    turning[1].frames = 60;
    QProcess process;
    process.setWorkingDirectory(scratch.path(QString()));
    process.start(mpirun,
                  {"--allow-run-as-root", "--oversubscribe", "-np", "3",
                   QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"), "--size", "96", "96",
                   "--film", keyFile(turning), "--output-dir", scratch.path("small"), volume});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_NE(process.exitCode(), 0);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // The frames actually left on the full disk.
    const int frames =
        QDir(scratch.path("small")).entryList({QStringLiteral("pic*.jpg")}, QDir::Files).size();
    EXPECT_GT(frames, 0);
    EXPECT_LT(frames, 60);
    // The count in the message must equal the frames on disk, so rank 0 reports what the film
    // really got.
    EXPECT_TRUE(err.contains(QStringLiteral("the film stopped: %1 of 60 frames").arg(frames)))
        << err.toStdString();
    EXPECT_TRUE(err.contains("the disk is full")) << err.toStdString();
}

// Depth-of-field key points hold no pose: --rotate and --zoom turn and scale
// the volume of such a film.
TEST_F(VelmoraRenderFilm, DepthOfFieldFilmsTakeRotateAndZoom)
{
    // Two focal points over 2 frames; only frame 0 is rendered below.
    DOFKeys dof;
    dof.focalPoints = {{16, 12, 10}, {16, 12, 2}};
    dof.frames = 2;
    dof.samplePoints = 2;
    const QString keys = keyFile(dof);
    const QString plain = folder("plain");
    const QString turned = folder("turned");
    ASSERT_EQ(run({"--film", keys, "--output-dir", plain, "--frames", "0", "0", volume}).exitCode,
              0);
    const ToolRun r = run({"--film", keys, "--output-dir", turned, "--frames", "0", "0", "--rotate",
                           "0", "90", "0", "--zoom", "1.5", volume});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The rotated and zoomed frame must differ clearly from the plain one, so the options take
    // effect.
    EXPECT_GT(largestDifference(readJpeg(plain + "/pic000.jpg"), readJpeg(turned + "/pic000.jpg")),
              10);
}

TEST_F(VelmoraRenderFilm, FailuresPrintWhyAndRenderNothing)
{
    const QString keys = keyFile(lampFilm());
    // A key file holding only one line; its case expects a refusal with any message, hence the
    // empty fragment.
    QFile bad(scratch.path("bad.vkp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("MagicLamp 40\n");
    bad.close();
    // A read-only tmpfs; when it cannot be mounted, its case is skipped in the loop.
    velmora::test::TmpfsMount readOnly(scratch.path("readonly"), QStringLiteral("ro,size=64k"));
    const QString fifo = scratch.path("keys.fifo");
    // A FIFO with no writer; opening it to read could wait forever, so the program must refuse it
    // at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dithering = scratch.path("dithering.vkp");
    ASSERT_TRUE(KeyPointFileWriter(dithering).write(ditheringFilm()));
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"--film", keys, "--output-dir", scratch.path("missing"), volume}, "does not exist"},
        {{"--film", scratch.path("bad.vkp"), "--output-dir", folder("out"), volume}, ""},
        {{"--film", keys, "--output-dir", folder("out"), "--frames", "2", "5", volume},
         "the film has frames 0 to 4"},
        {{"--film", keys, "--output-dir", folder("out"), "--output", "x.png", volume},
         "leave out --output"},
        {{"--film", keys, "--output-dir", scratch.path("readonly"), volume}, "readonly"},
        {{"--film", scratch.path("absent.vkp"), "--output-dir", folder("out"), volume},
         "absent.vkp: The file cannot be opened."},
        // a FIFO nobody writes to is refused at once instead of waiting
        {{"--film", fifo, "--output-dir", folder("out"), volume},
         "keys.fifo: The file cannot be opened."},
        // the key points turn and scale the volume of these films
        {{"--film", keys, "--output-dir", folder("out"), "--rotate", "0", "30", "0", volume},
         "--rotate and --zoom apply only to depth-of-field films; the key points of this Magic "
         "Lamp film turn and scale the volume"},
        {{"--film", dithering, "--output-dir", folder("out"), "--zoom", "2", volume},
         "3D Dithering film"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The read-only case is skipped with a printed reason when the mount failed.
        if (c.arguments.contains(scratch.path("readonly")) && !readOnly.mounted()) {
            std::printf("skipped the read-only folder: %s\n",
                        readOnly.reason().toLocal8Bit().constData());
            continue;
        }
        const ToolRun r = run(c.arguments);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.exitCode, -1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // "out" is shared by several cases, so a file left by any of them fails this check for it
        // and for every case after it.
        EXPECT_TRUE(QDir(scratch.path("out")).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(scratch.path("readonly")).entryList(QDir::Files).isEmpty());
    }
}

} // namespace
