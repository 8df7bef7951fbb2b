// The four "Animation Settings" buttons: each opens its editor on a start
// point taken from the view's pose and its tab's record, asks for the film's
// folder and runs the view's film loop, which puts the view back as it was.
#pragma once

#include <QString>

struct FilmOutcome;
struct KeyPose;
struct PanelContext;
class DitheringTab;
class FocusContextTab;
class MagicLampTab;

class FilmLaunches {
public:
    FilmLaunches(PanelContext& context, const FocusContextTab& focusContext,
                 const DitheringTab& dithering, const MagicLampTab& magicLamp)
        : context_(context), focusContext_(focusContext), dithering_(dithering),
          magicLamp_(magicLamp)
    { }

    void depthOfField();
    void focusContext();
    void dithering();
    void magicLamp();

private:
    // The pose the view shows, not slider values not yet rendered.
    void startPose(KeyPose& start) const;
    // Starts in the last film's folder, else in the volume's.
    QString askFolder();
    void report(const FilmOutcome& outcome);
    // Runs the key-point editor; once accepted, asks for the folder and
    // renders the film of its points there.
    template <class Editor, class Film>
    void runEditor(Editor& editor, Film film);

    PanelContext& context_;
    const FocusContextTab& focusContext_;
    const DitheringTab& dithering_;
    const MagicLampTab& magicLamp_;
    QString lastFolder_;
};
