// The four "Animation Settings" buttons: each opens its editor on a start
// point taken from the view's pose and its tab's record, asks for the film's
// folder and runs the view's film loop, which puts the view back as it was.
//
// Beside the folder the user may ask for a video: once every frame is
// written, an MP4 of them ("film.mp4") goes into the folder too. A video
// that cannot be written is reported like a frame that cannot; the frames
// stay. A film that is cancelled or fails gets no video: what the user
// stopped is not turned into a film of its own.
//
// The key points of the last film of each kind are kept: the next editor of
// that kind starts with them, and sessions keep them. Another volume starts
// without any.
#pragma once

#include "animation/keys/KeyPoints.h"
#include "platform/DialogService.h"

#include <QString>

#include <vector>

struct FilmOutcome;
struct KeyPose;
struct PanelContext;
class DitheringTab;
class FocusContextTab;
class MagicLampTab;

class FilmLaunches {
public:
    FilmLaunches(PanelContext& context, const FocusContextTab& focusContext,
                 const DitheringTab& dithering, const MagicLampTab& magicLamp);

    void depthOfField();
    void focusContext();
    void dithering();
    void magicLamp();

    // The kept key-point lists, one per film kind at most.
    const std::vector<velmora::keys::KeyPoints>& keyPointLists() const { return kept_; }
    // Keeps these lists in place of all kept so far (a later list of a
    // kind replaces an earlier one).
    void setKeyPointLists(const std::vector<velmora::keys::KeyPoints>& lists);

private:
    // The kept list of this type of points; null when there is none.
    template <class Points>
    const Points* keptPoints() const;
    void keep(const velmora::keys::KeyPoints& points);
    // The pose the view shows, not slider values not yet rendered.
    void startPose(KeyPose& start) const;
    // Starts in the last film's folder, else in the volume's; the video
    // choice beside it starts as the last film left it. Empty, after a
    // warning, when the video was asked for and cannot be written there.
    QString askFolder();
    // The failure of the film, or its video when one was asked for.
    void finish(const FilmOutcome& outcome, const QString& folder, int frameDigits);
    void writeVideo(const QString& folder, int frames, int frameDigits);
    // The video's failure as a sentence; with the frames' folder when they stay.
    void warnVideo(QString error, const QString& framesFolder);
    // Runs the key-point editor; once accepted, asks for the folder and
    // renders the film of its points there.
    template <class Editor, class Film>
    void runEditor(Editor& editor, Film film);

    PanelContext& context_;
    const FocusContextTab& focusContext_;
    const DitheringTab& dithering_;
    const MagicLampTab& magicLamp_;
    QString lastFolder_;
    DirectoryChoice video_;
    std::vector<velmora::keys::KeyPoints> kept_;
};
