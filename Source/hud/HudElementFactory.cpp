/*
 * Fills the descriptor list that every element kind starts from. A derived factory's constructor
 * body runs after this one, so its descriptors are added behind these and its SetKindWord call
 * replaces "Element".
 */
#include "Source/hud/HudElementFactory.h"

#include <cfloat>

namespace HUD {

Element::Factory::Factory() {
    SetCategory(kCategoryElement);
    SetKindWord("Element");
    AddProperty("Position", kPropertyFloat3);
    // The last argument is the highest index, not a count: 3 covers four names, and BlendMode's 1
    // covers two.
    AddEnumProperty("PositionRelative", kRelativeModeNames, 3);
    AddProperty("Rotation", kPropertyFloat3);
    AddProperty("Scale", kPropertyFloat3);
    // These calls name no property, so they have to stay right behind Scale; components count from
    // 1.
    for (int c = 1; c <= 3; ++c) SetComponentRange(c, 0.0f, FLT_MAX, 0.1f);
    AddFloatProperty("ScaleUniform", 0.0f, FLT_MAX, 0.01f);
    AddIntProperty("ZOrder", 0, 255);
    AddFloatProperty("Alpha", 0.0f, 1.0f, 0.01f);
    AddProperty("Color", kPropertyColor);
    AddProperty("ColorChange", kPropertyColor);
    AddFloatProperty("ColorChangeRate", 0.0f, FLT_MAX, 0.001f);
    AddFloatProperty("ColorPulseRate", 0.0f, FLT_MAX, 0.001f);
    AddProperty("UseChangeColor", kPropertyBool);
    AddFloatProperty("FadeInTime", 0.0f, FLT_MAX, 0.01f);
    AddFloatProperty("FadeHoldTime", 0.0f, FLT_MAX, 0.01f);
    AddFloatProperty("FadeSustainTime", 0.0f, FLT_MAX, 0.01f);
    AddFloatProperty("FadeOutTime", 0.0f, FLT_MAX, 0.01f);
    AddEnumProperty("BlendMode", Element::kBlendModeNames, 1);
    AddIntProperty("Viewport", 0, 4);
    AddProperty("EventEnable", kPropertyEvent);
    AddProperty("EventDisable", kPropertyEvent);
    AddProperty("EventChanged", kPropertyEvent);
    AddProperty("EventColor", kPropertyEvent);
    AddProperty("EventPulseRate", kPropertyEvent);
    AddProperty("Scalable", kPropertyBool);
    AddFloatProperty("ScaleAll", 0.001f, FLT_MAX, 0.01f);
}

}  // namespace HUD
