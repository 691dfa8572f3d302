// Stand-in for holograms until they are built: hologram classes make no objects, so no post or building shows one.
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"

// The description is ignored, so a caller has to be ready for null from every hologram class.
Entity* EntityHologramClass::CreateObject(const EntityDesc&) { return nullptr; }

bool EntityHologram::MyThread::Run(float) { return true; }
EntityHologram::EntityHologram(EntityHologramClass* cls, const EntityDesc&) : EntityEx(0, cls), RedSceneObject(this) {}
EntityHologram::~EntityHologram() = default;
void EntityHologram::Initialize() {}
bool EntityHologram::Update(float) { return true; }
// Only stores the matrix; nothing else is moved along with it.
void EntityHologram::SetMatrix(const Matrix4& matrix) { matrix_ = matrix; }
void EntityHologram::Hide() {}
void EntityHologram::Render(int, float, uint32_t) {}
void EntityHologram::SetIntensity(float value) { intensity_ = value; }
// The build calls just switch one flag: this one sets it, while EndBuild and CompleteBuild both
// clear it.
void EntityHologram::BeginBuild() { buildingUp_ = true; }
void EntityHologram::EndBuild() { buildingUp_ = false; }
void EntityHologram::CompleteBuild() { buildingUp_ = false; }
void EntityHologram::SetColor(uint32_t color) { color_ = color; }
// The cast relies on the constructor, which accepts no other kind of class.
const EntityHologramClass* EntityHologram::GetHologramClass() const { return static_cast<const EntityHologramClass*>(class_); }
// A constant 1 means no dimming, whatever the distance.
float EntityHologram::DistanceFade(float) const { return 1.0f; }
