// The renderer's shader classes, registered once before any level data is read.
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcDecalShader.h"
#include "Graphics/PC/shaders/pcFilterCopyShader.h"
#include "Graphics/PC/shaders/pcFlareShader.h"
#include "Graphics/PC/shaders/pcHDRShader.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/PC/shaders/pcLightBeamShader.h"
#include "Graphics/PC/shaders/pcNormalMapAdderShader.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/PC/shaders/pcOceanShader.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/PC/shaders/pcPerPixelDiffuseLightingShader.h"
#include "Graphics/PC/shaders/pcPerVertexDiffuseLightingShader.h"
#include "Graphics/PC/shaders/pcPreReflectionShader.h"
#include "Graphics/PC/shaders/pcRainShader.h"
#include "Graphics/PC/shaders/pcRefractionShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "Graphics/PC/shaders/pcSkyFogShader.h"
#include "Graphics/PC/shaders/pcSpecularLightingShader.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/PC/shaders/pcShadowQuadShader.h"
#include "Graphics/PC/shaders/pcStencilShadowShader.h"
#include "Graphics/PC/shaders/pcTerrainShader2.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "Graphics/PC/shaders/pcZPrepassShader.h"

// Runs the static Register of each shader class in one fixed sequence, which is how prototypes
// reach the registry that FindShaderPrototype and CreateShaderInstance search. The sequence
// matters beyond lookup: RegisterShaderPrototype appends each accepted prototype to an ordered
// list, and ResetShaderClasses and ReleaseShaderDefinitions walk that list from the front. A class
// left out here cannot be found by its type hash, so creating an instance of it yields null.
void RegisterShaderClasses() {
    // Each class adds its registration here: RegisterMyShaderClass();
    pcInterfaceShader::Register();
    // Position decides the index: a prototype accepted second is GetShaderPrototype(1), so
    // inserting a call higher up shifts the index of those after it.
    pcSkyFogShader::Register();
    pcSampleShader::Register();
    pcClearShader::Register();
    pcNormalShader::Register();
    pcZPrepassShader::Register();
    pcPerVertexDiffuseLightingShader::Register();
    pcPerPixelDiffuseLightingShader::Register();
    pcSpecularLightingShader::Register();
    pcTerrainShader::Register();
    // A separate class from pcTerrainShader, so it needs its own call and a type hash of its own;
    // with a hash already taken the earlier prototype would stay.
    pcTerrainShader2::Register();
    pcParticleShader::Register();
    pcRainShader::Register();
    pcFlareShader::Register();
    pcLightBeamShader::Register();
    pcWaterShader::Register();
    pcPreReflectionShader::Register();
    pcNormalMapAdderShader::Register();
    pcOceanShader::Register();
    pcRefractionShader::Register();
    pcDecalShader::Register();
    pcShieldShader::Register();
    pcFilterCopyShader::Register();
    pcHDRShader::Register();
    pcStencilShadowShader::Register();
    pcShadowQuadShader::Register();
}
