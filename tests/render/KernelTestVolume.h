// A tiny volume with hand-made classification and shading tables, small
// enough that the composite kernel's expected colours can be worked out by
// hand. Every voxel uses encoded normal 0 unless a test sets another, and
// normal 0 shades with diffuse 1 and specular 0, so a lit sample's colour is
// simply opacity times its transfer function colour.
#pragma once

#include "render/VolumeRayCastCompositeFunction.h"
#include "render/VolumeRayCastRecords.h"

#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkType.h>

#include <cstdint>
#include <string>
#include <vector>

template <typename T>
class KernelTestVolume {
public:
    static constexpr int kNormals = 4;

    KernelTestVolume(int nx, int ny, int nz, int arraySize)
        : dims{nx, ny, nz}, arraySize(arraySize),
          samples(static_cast<std::size_t>(nx) * ny * nz, 0),
          magnitudes(samples.size(), 0), normals(samples.size(), 0),
          opacity(arraySize, 0.0f), rgb(3 * static_cast<std::size_t>(arraySize), 1.0f),
          gradientOpacity(256, 1.0f)
    {
        for (int ch = 0; ch < 3; ++ch) {
            diffuse[ch].assign(kNormals, 1.0f);
            specular[ch].assign(kNormals, 0.0f);
        }
    }

    std::size_t index(int x, int y, int z) const
    {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(dims[0]) * (y + static_cast<std::size_t>(dims[1]) * z);
    }

    // Sets every voxel from f(x, y, z).
    template <typename F>
    void fill(F f)
    {
        for (int z = 0; z < dims[2]; ++z)
            for (int y = 0; y < dims[1]; ++y)
                for (int x = 0; x < dims[0]; ++x)
                    samples[index(x, y, z)] = static_cast<T>(f(x, y, z));
    }

    void setOpacity(float value)
    {
        opacity.assign(arraySize, value);
    }

    void setColor(float r, float g, float b)
    {
        for (int i = 0; i < arraySize; ++i) {
            rgb[3 * i] = r;
            rgb[3 * i + 1] = g;
            rgb[3 * i + 2] = b;
        }
    }

    VolumeRayCastStaticInfo info() const
    {
        VolumeRayCastStaticInfo s;
        s.ScalarDataPointer = samples.data();
        s.ScalarDataType = sizeof(T) == 1 ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT;
        for (int a = 0; a < 3; ++a)
            s.DataSize[a] = dims[a];
        s.DataIncrement[0] = 1;
        s.DataIncrement[1] = dims[0];
        s.DataIncrement[2] = dims[0] * dims[1];
        s.InterpolationType = 1;
        s.Shading = 1;
        s.ColorChannels = 3;
        s.CorrectedScalarOpacityArray = opacity.data();
        s.RGBArray = rgb.data();
        s.ArraySize = arraySize;
        s.GradientOpacityArray = gradientOpacity.data();
        s.GradientOpacityConstant = gradientOpacityConstant;
        s.GradientMagnitudes = magnitudes.data();
        s.EncodedNormals = normals.data();
        s.RedDiffuseShadingTable = diffuse[0].data();
        s.GreenDiffuseShadingTable = diffuse[1].data();
        s.BlueDiffuseShadingTable = diffuse[2].data();
        s.RedSpecularShadingTable = specular[0].data();
        s.GreenSpecularShadingTable = specular[1].data();
        s.BlueSpecularShadingTable = specular[2].data();
        return s;
    }

    int dims[3];
    int arraySize;
    std::vector<T> samples;
    std::vector<unsigned char> magnitudes;
    std::vector<unsigned short> normals;
    std::vector<float> opacity;
    std::vector<float> rgb;
    std::vector<float> gradientOpacity;
    float gradientOpacityConstant = 1.0f; // >= 0: the table is not used
    std::vector<float> diffuse[3];
    std::vector<float> specular[3];
};

struct Ray {
    float start[3];
    float increment[3];
    int steps;
};

// Prepares the kernel for the image as the mapper does, then casts one ray.
inline VolumeRayCastDynamicInfo castRay(VolumeRayCastCompositeFunction* kernel,
                                        VolumeRayCastStaticInfo* info, const Ray& ray)
{
    kernel->SpecificFunctionInitialize(nullptr, nullptr, info, nullptr);
    VolumeRayCastDynamicInfo d;
    for (int a = 0; a < 3; ++a) {
        d.TransformedStart[a] = ray.start[a];
        d.TransformedIncrement[a] = ray.increment[a];
    }
    d.NumberOfStepsToTake = ray.steps;
    kernel->CastRay(&d, info);
    return d;
}

// Casts a single sample at p, looking along +y (or along the given direction).
template <typename T>
VolumeRayCastDynamicInfo castSample(VolumeRayCastCompositeFunction* kernel,
                                    const KernelTestVolume<T>& volume, float x, float y, float z,
                                    const float direction[3] = nullptr)
{
    static const float alongY[3] = {0.0f, 1.0f, 0.0f};
    const float* v = direction ? direction : alongY;
    VolumeRayCastStaticInfo info = volume.info();
    return castRay(kernel, &info, Ray{{x, y, z}, {v[0], v[1], v[2]}, 1});
}

// Collects the texts of the warnings an object sends to its observers.
struct WarningCatcher {
    std::vector<std::string> messages;
    void onWarning(vtkObject*, unsigned long, void* text)
    {
        messages.emplace_back(static_cast<const char*>(text));
    }
    void watch(vtkObject* object)
    {
        object->AddObserver(vtkCommand::WarningEvent, this, &WarningCatcher::onWarning);
    }
};

// An 8-bit 8x8x8 volume whose values fall by 20 per voxel along one axis
// from 200, so the negative gradient points along that axis with length 20
// where central differences apply and 10 where the border rule makes them
// one-sided. Focus colour red at opacity 0.5 everywhere, context colour blue
// at context opacity q everywhere. Looking along +y at an x ramp, the
// silhouette term is S = 20 / 256 (t = 1).
struct MethodScene {
    explicit MethodScene(float q = 0.8f, int axis = 0)
    {
        volume.fill([axis](int x, int y, int z) {
            const int c[3] = {x, y, z};
            return 200 - 20 * c[axis];
        });
        volume.setOpacity(0.5f);
        volume.setColor(1.0f, 0.0f, 0.0f);
        contextColor->AddRGBPoint(0, 0, 0, 1);
        contextColor->AddRGBPoint(255, 0, 0, 1);
        contextOpacity->AddPoint(0, q);
        contextOpacity->AddPoint(255, q);
        kernel->SetContextFunctions(contextColor, contextOpacity);
    }

    VolumeRayCastDynamicInfo sample(float x, float y, float z, const float direction[3] = nullptr)
    {
        return castSample(kernel.GetPointer(), volume, x, y, z, direction);
    }

    static constexpr float kS = 20.0f / 256.0f;

    KernelTestVolume<unsigned char> volume{8, 8, 8, 256};
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    vtkNew<vtkColorTransferFunction> contextColor;
    vtkNew<vtkPiecewiseFunction> contextOpacity;
};
