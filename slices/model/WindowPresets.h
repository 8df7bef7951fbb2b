// The common CT windows (lung, soft tissue, bone, brain), written in
// Hounsfield units and placed on a volume's own sample values by the rule the
// CT transfer function presets follow (presets::ctSampleValue): on a 16-bit
// volume of CT samples (HU + 1024) a window's level moves up by 1024.
#pragma once

#include "slices/model/GreyMapping.h"
#include "transfer/presets/TransferPresets.h"

#include <QString>

#include <vector>

namespace velmora::slices {

struct WindowPreset {
    QString name; // "Lung", "Soft tissue", "Bone", "Brain"
    double windowHu;
    double levelHu;
};

const std::vector<WindowPreset>& ctWindowPresets();

// The preset's window and level in the volume's sample values.
GreyMapping mappingFor(const WindowPreset& preset, const presets::PresetVolume& volume);

} // namespace velmora::slices
