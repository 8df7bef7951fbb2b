// The six numbers that blend focus and context: how strongly the context
// transfer function takes over (transfer coefficient), the weights of
// shading, silhouette and gradient in the context (k_sc, k_ss, k_se), and the
// opacity reduction away from the focus (offset and factor).
#pragma once

struct FocusContextCoefficients {
    float transferCoefficient = 2.0f;
    float ksc = 0.05f;
    float kss = 0.95f;
    float kse = 0.05f;
    float reductionOffset = 1.0f;
    float reductionFactor = 1.0f;

    bool operator==(const FocusContextCoefficients& other) const
    {
        return transferCoefficient == other.transferCoefficient && ksc == other.ksc
            && kss == other.kss && kse == other.kse && reductionOffset == other.reductionOffset
            && reductionFactor == other.reductionFactor;
    }
    bool operator!=(const FocusContextCoefficients& other) const { return !(*this == other); }
};
