/*
 * Lists four CT windows in Hounsfield units and turns one of them into a GreyMapping in a given
 * volume's sample values through presets::ctSampleValue.
 */
#include "slices/model/WindowPresets.h"

namespace velmora::slices {

const std::vector<WindowPreset>& ctWindowPresets()
{
    static const std::vector<WindowPreset> presets = {
        {QStringLiteral("Lung"), 1500.0, -600.0},
        {QStringLiteral("Soft tissue"), 400.0, 40.0},
        {QStringLiteral("Bone"), 1800.0, 400.0},
        {QStringLiteral("Brain"), 80.0, 40.0},
    };
    return presets;
}

GreyMapping mappingFor(const WindowPreset& preset, const presets::PresetVolume& volume)
{
    // Both ends of the window are converted and the window is taken as their difference, so any
    // scaling in the conversion scales the width too. Example: Lung is -600 plus or minus 750,
    // giving ends of -1350 and 150 HU.
    const double low = presets::ctSampleValue(preset.levelHu - preset.windowHu / 2.0, volume);
    const double high = presets::ctSampleValue(preset.levelHu + preset.windowHu / 2.0, volume);
    return GreyMapping(high - low, presets::ctSampleValue(preset.levelHu, volume));
}

} // namespace velmora::slices
