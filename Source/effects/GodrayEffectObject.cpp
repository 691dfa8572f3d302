/*
 * Ties one manager source to an effect instance: transform changes move the source, destruction
 * removes it, and both do nothing without a manager.
 */
#include "Source/effects/GodrayEffectObject.h"

#include "Source/effects/GodrayManager.h"

GodrayEffectObject::GodrayEffectObject(OvEffectClass* cls, uint32_t sourceId)
    : OvEffectObject(cls), sourceId_(sourceId) {}

GodrayEffectObject::~GodrayEffectObject() {
    if (GodrayManager* manager = GodrayManager::Get()) manager->RemoveSource(sourceId_);
}

void GodrayEffectObject::OnTransformChanged() {
    if (GodrayManager* manager = GodrayManager::Get()) manager->MoveSource(sourceId_, GetWorldMatrix().Row(3));
}
